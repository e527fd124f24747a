#include "Quorvel/player/VideoPlayerCoordinator.h"

#include "Quorvel/player/VideoPlayerModel.h"
#include "Quorvel/preview/ViewerWindowController.h"

#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/log/Logger.h"

namespace quorvel {

namespace {
const platform::Logger &videoLog()
{
    static const platform::Logger log(czk::KitLog::kSubsystem, QStringLiteral("video"));
    return log;
}
constexpr QSize kPlayerSize{1100, 700};
} // namespace

VideoPlayerCoordinator::VideoPlayerCoordinator(AudioPlayerCoordinator &audioPlayer, QObject *parent)
    : QObject(parent), m_audioPlayer(audioPlayer)
{
}

VideoPlayerCoordinator::~VideoPlayerCoordinator()
{
    if (m_window)
        delete m_window.data();
    if (m_model)
        delete m_model.data();
}

void VideoPlayerCoordinator::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    emit isOpenChanged();
}

VideoPlayerModel *VideoPlayerCoordinator::model() const
{
    return m_model;
}

void VideoPlayerCoordinator::setModel(VideoPlayerModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    if (model)
        model->setParent(this);
    emit modelChanged();
}

void VideoPlayerCoordinator::close()
{
    if (VideoPlayerModel *model = m_model) {
        setModel(nullptr);
        model->stop();
        model->deleteLater();
    }
    if (QQuickWindow *window = m_window) {
        m_window = nullptr;
        window->close();
        window->deleteLater();
    }
    setOpen(false);
}

bool VideoPlayerCoordinator::shouldIgnoreRepeatedOpen()
{
    const std::chrono::nanoseconds now = clock->monotonic();
    if (m_model && lastOpenAt && now - *lastOpenAt < kRepeatedOpenInterval) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastOpenAt).count();
        videoLog().info(QStringLiteral("忽略疑似双击第二击 open（距上次 ") + QString::number(elapsed)
                        + QStringLiteral("ms）"));
        return true;
    }
    lastOpenAt = now;
    return false;
}

void VideoPlayerCoordinator::presentWindow(AppEnvironment *env, VideoPlayerModel *model, const QString &title)
{
    Q_UNUSED(env);
    Q_UNUSED(model);
    if (m_window) {
        delete m_window.data();
    }
    m_window = ViewerWindowController::openWindow(title, QStringLiteral("视频播放器"), kPlayerSize);
    if (m_window) {
        connect(m_window, &QWindow::visibleChanged, this, [this, window = QPointer<QQuickWindow>(m_window)](bool shown) {
            if (!shown && window == m_window)
                close();
        });
    }
    setOpen(true);
}

} // namespace quorvel
