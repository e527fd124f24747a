#include "Quorvel/player/VideoPlayerModel.h"

#include "Quorvel/app/AppEnvironment.h"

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

PlayMode VideoPlayerModel::playMode(const QString &raw)
{
    if (raw == QLatin1String("singleLoop"))
        return PlayMode::singleLoop;
    if (raw == QLatin1String("listLoop"))
        return PlayMode::listLoop;
    if (raw == QLatin1String("singleOnce"))
        return PlayMode::singleOnce;
    return PlayMode::listSequential;
}

VideoPlayerModel::VideoPlayerModel(QObject *parent) : QObject(parent)
{
    currentModel() = this;
}

VideoPlayerModel::VideoPlayerModel(AppEnvironment *env, PlayMode mode, QObject *parent)
    : QObject(parent), m_env(env), m_mode(mode)
{
    currentModel() = this;
}

VideoPlayerModel::~VideoPlayerModel()
{
    if (currentModel() == this)
        currentModel() = nullptr;
}

AppEnvironment *VideoPlayerModel::env() const
{
    return m_env;
}

QCoro::Task<void> VideoPlayerModel::reportPlayHistory()
{
    co_return;
}

void VideoPlayerModel::openVideo(const QString &pickCode, const QString &name, qint64 startSeconds, bool fromShare)
{
    m_openedVideo = VideoOpen{pickCode, name, startSeconds, fromShare};
}

void VideoPlayerModel::openDisc(const czk::FileItem &item, const czk::FileSort &sort)
{
    listSort = sort;
    m_openedDisc = item;
}

} // namespace quorvel
