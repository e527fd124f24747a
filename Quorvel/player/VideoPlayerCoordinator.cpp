/*
 * Runs one video player at a time: a model that plays and the window that shows it. Opening checks
 * membership, drops a probable second click, closes the previous player, then sets the model,
 * presents the window and starts playback, in that order. The player ends through close() or
 * through the user closing the window, and each path stops the model once. A disc that turns out
 * to hold audio is passed on to the audio player.
 */
#include "Quorvel/player/VideoPlayerCoordinator.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/player/AudioPlayerCoordinator.h"
#include "Quorvel/player/VideoPlayerModel.h"
#include "Quorvel/preview/ViewerWindowController.h"
#include "Quorvel/membership/MembershipGuideConfig.h"

#include <QFileInfo>

#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/defaults/UserDefaults.h"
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
    : QObject(parent), m_audioPlayerRef(&audioPlayer), m_audioPlayer(audioPlayer)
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

// Takes ownership of the new model through its parent but does not delete the old one; the callers
// stop it and schedule its deletion.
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
    // The window is let go first, so its close callback finds no match: one stop per model.
    QPointer<QQuickWindow> window = m_window;
    m_window = nullptr;
    if (VideoPlayerModel *model = m_model) {
        // The model is withdrawn before it is stopped, so whoever hears modelChanged no longer
        // finds it here. deleteLater() matters because close() can be reached from the model's own
        // callback.
        setModel(nullptr);
        model->stop();
        model->deleteLater();
    }
    if (window) {
        window->close();
        window->deleteLater();
    }
    setOpen(false);
}

void VideoPlayerCoordinator::windowDidClose(QQuickWindow *window)
{
    // Only the current window counts: a late signal from one already let go must not stop the
    // player that followed it.
    if (!window || window != m_window)
        return;
    m_window = nullptr;
    if (VideoPlayerModel *model = m_model) {
        setModel(nullptr);
        model->stop();
        model->deleteLater();
    }
    window->deleteLater();
    setOpen(false);
}

// Clears the way for a new player and returns its model, or null when the call looks like a double
// click. The model has no parent yet, so the caller must pass it to setModel() to have it owned.
VideoPlayerModel *VideoPlayerCoordinator::begin(AppEnvironment *env, bool disc)
{
    // Tested before close(), or the second click would tear down the player the first one has just
    // opened.
    if (shouldIgnoreRepeatedOpen())
        return nullptr;
    close();
    if (disc && m_audioPlayerRef)
        m_audioPlayerRef->close();
    const PlayMode mode = VideoPlayerModel::playMode(env->defaults().string(VideoPlayerModel::kPlayModeKey).value_or(QString()));
    return new VideoPlayerModel(env, mode, inhibitor, engineEnvironment);
}

void VideoPlayerCoordinator::open(AppEnvironment *env, const czk::FileItem &item, std::optional<czk::FileSort> listSort,
                                  std::optional<DetailShareContext> detailShare,
                                  std::optional<QList<czk::MediaListItem>> presetPlaylist,
                                  VideoPlayerModel::PlaylistProvider playlistProvider)
{
    if (!env)
        return;
    // Refused before begin(), so a running player goes on and the time of the last open stays as
    // it was.
    if (!env->isVIP()) {
        env->setMembershipGuide(MembershipGuideConfig::videoPlayback());
        return;
    }
    // Judged by the last suffix in any case: "Film.ISO" is a disc, "iso.mkv" is not.
    const bool disc = QFileInfo(item.name).suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0;
    VideoPlayerModel *model = begin(env, disc);
    if (!model)
        return;
    if (!disc)
        model->detailShare = std::move(detailShare);
    setModel(model);
    // Comes before the opening calls, since it also installs the callback through which the model
    // reports an audio disc.
    presentWindow(env, model, item.name);
    if (disc) {
        model->openDisc(item, listSort);
        return;
    }
    // The model gets its whole context before openVideo() starts the playback.
    model->currentFileId = item.id;
    model->isStarred = item.isStarred;
    model->currentItem = item;
    model->presetPlaylist = std::move(presetPlaylist);
    model->playlistProvider = std::move(playlistProvider);
    model->listSort = listSort;
    model->listCid = item.parentId;
    model->openVideo(item.pickCode.value_or(QString()), item.name, item.watchedSeconds, false);
}

void VideoPlayerCoordinator::openShared(AppEnvironment *env, const czk::ShareDetailFile &file, const QString &shareId)
{
    if (!env)
        return;
    if (!env->isVIP()) {
        env->setMembershipGuide(MembershipGuideConfig::videoPlayback());
        return;
    }
    // Passes false whatever the file's name, so the audio player is not closed here.
    VideoPlayerModel *model = begin(env, false);
    if (!model)
        return;
    setModel(model);
    presentWindow(env, model, file.name);
    model->openShared(file, shareId);
}

void VideoPlayerCoordinator::handOffAudioDisc(VideoPlayerModel *model, AppEnvironment *env, const czk::FileItem &item,
                                              const std::optional<czk::VideoPlayInfo> &playInfo)
{
    // A report from a model that has since been replaced is ignored, so it cannot close the newer
    // player.
    if (!model || model != m_model || !m_audioPlayerRef)
        return;
    // The video player is closed before the audio player opens the disc. The model calling in here
    // is only scheduled for deletion, so it still exists when this returns.
    close();
    AudioPlayerCoordinator *audio = m_audioPlayerRef;
    audio->openDisc(env, item, playInfo);
    // The full audio player shows in the main window.
    audio->restore();
}

bool VideoPlayerCoordinator::shouldIgnoreRepeatedOpen()
{
    const std::chrono::nanoseconds now = clock->monotonic();
    // Counts as a repeat only while a player is open, so reopening right after closing is not
    // swallowed.
    if (m_model && lastOpenAt && now - *lastOpenAt < kRepeatedOpenInterval) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastOpenAt).count();
        videoLog().info(QStringLiteral("忽略疑似双击第二击 open（距上次 ") + QString::number(elapsed)
                        + QStringLiteral("ms）"));
        return true;
    }
    // Set for accepted calls only: ignored clicks do not extend the interval, however fast they
    // follow one another.
    lastOpenAt = now;
    return false;
}

void VideoPlayerCoordinator::presentWindow(AppEnvironment *env, VideoPlayerModel *model, const QString &title)
{
    if (model) {
        // The callbacks hold weak pointers, as coordinator, model and window can each be gone by
        // the time one is called.
        const QPointer<VideoPlayerCoordinator> self(this);
        const QPointer<VideoPlayerModel> weakModel(model);
        const QPointer<AppEnvironment> weakEnv(env);
        model->onAudioDiscDetected = [self, weakModel, weakEnv](const czk::FileItem &item,
                                                                const std::optional<czk::VideoPlayInfo> &info) {
            if (self && weakModel)
                self->handOffAudioDisc(weakModel, weakEnv, item, info);
        };
    }
    if (m_window)
        delete m_window.data();
    m_window = ViewerWindowController::openWindow(title, QStringLiteral("视频播放器"), kPlayerSize);
    if (m_window) {
        const QPointer<VideoPlayerCoordinator> self(this);
        // Hiding the window by any means ends the player, and it passes through the match in
        // windowDidClose().
        connect(m_window, &QWindow::visibleChanged, this, [self, window = QPointer<QQuickWindow>(m_window)](bool shown) {
            if (!shown && self && window)
                self->windowDidClose(window);
        });
    }
    setOpen(true);
}

} // namespace quorvel
