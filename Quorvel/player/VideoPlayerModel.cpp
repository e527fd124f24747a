#include "Quorvel/player/VideoPlayerModel.h"

#include <QPointer>

namespace quorvel {

namespace {
QPointer<VideoPlayerModel> &currentModel()
{
    static QPointer<VideoPlayerModel> model;
    return model;
}
} // namespace

VideoPlayerModel *VideoPlayerModel::current()
{
    return currentModel();
}

VideoPlayerModel::VideoPlayerModel(QObject *parent) : QObject(parent)
{
    currentModel() = this;
}

VideoPlayerModel::~VideoPlayerModel()
{
    if (currentModel() == this)
        currentModel() = nullptr;
}

} // namespace quorvel
