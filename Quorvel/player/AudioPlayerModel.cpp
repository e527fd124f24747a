#include "Quorvel/player/AudioPlayerModel.h"

#include <QPointer>

namespace quorvel {

namespace {
QPointer<AudioPlayerModel> &currentModel()
{
    static QPointer<AudioPlayerModel> model;
    return model;
}
} // namespace

AudioPlayerModel *AudioPlayerModel::current()
{
    return currentModel();
}

AudioPlayerModel::AudioPlayerModel(QObject *parent) : QObject(parent)
{
    currentModel() = this;
}

AudioPlayerModel::~AudioPlayerModel()
{
    if (currentModel() == this)
        currentModel() = nullptr;
}

} // namespace quorvel
