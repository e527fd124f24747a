/*
 * Opens, replaces, minimises and closes the one audio player model. The open calls first pass the
 * repeated-open check, then build a playlist and a starting index and hand both to start(), which
 * releases the old model before it makes the next. m_model and m_minimized are set before
 * stateChanged is emitted, so a listener that reads them back finds the new values.
 */
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"

#include "Quorvel/features/player/video/FreedMemory.h"

namespace quorvel {

AudioPlayerCoordinator::AudioPlayerCoordinator(czk::PlayerEngineFactory engines, QObject *parent)
    : QObject(parent), m_engines(std::move(engines))
{
}

AudioPlayerCoordinator::~AudioPlayerCoordinator()
{
    m_miniWindow.close();
}

void AudioPlayerCoordinator::present(AudioPlayerModel *model)
{
    m_model = model;
    m_minimized = false;
    emit stateChanged();
}

// Accepting an open records its time, so this is called once per open. A dropped one leaves
// lastOpenAt alone: after an open at 10.0 s, one at 10.3 s is dropped and one at 10.6 s is
// accepted. Without a model nothing is dropped.
bool AudioPlayerCoordinator::shouldIgnoreRepeatedOpen()
{
    const std::chrono::nanoseconds now = clock->monotonic();
    if (m_model && lastOpenAt && now - *lastOpenAt < kRepeatedOpenInterval)
        return true;
    lastOpenAt = now;
    return false;
}

void AudioPlayerCoordinator::start(std::optional<ScreenServices> services, QList<czk::FileItem> playlist, qsizetype index,
                                   std::optional<QString> shareId, bool isDisc, std::optional<czk::VideoPlayInfo> playInfo)
{
    release(m_model);
    auto *model = new AudioPlayerModel(std::move(services), std::move(playlist), index, m_engines, std::move(shareId), isDisc,
                                       std::move(playInfo), this);
    m_model = model;
    m_minimized = false;
    m_miniWindow.orderOut();
    // Emitted before loading starts, so that listeners already hold the new model when it begins
    // to report its own state.
    emit stateChanged();
    model->loadCurrent();
}

void AudioPlayerCoordinator::open(ScreenServices services, const czk::FileItem &item, const QList<czk::FileItem> &tracks)
{
    if (shouldIgnoreRepeatedOpen())
        return;
    qsizetype index = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == item.id) {
            index = i;
            break;
        }
    }
    start(std::move(services), tracks, index, std::nullopt, false, std::nullopt);
}

void AudioPlayerCoordinator::openDisc(std::optional<ScreenServices> services, const czk::FileItem &item, std::optional<czk::VideoPlayInfo> playInfo)
{
    if (shouldIgnoreRepeatedOpen())
        return;
    start(std::move(services), {item}, 0, std::nullopt, true, std::move(playInfo));
}

void AudioPlayerCoordinator::openShared(ScreenServices services, const QList<czk::ShareDetailFile> &files,
                                        const czk::ShareDetailFile &startFile, const QString &shareId)
{
    if (shouldIgnoreRepeatedOpen())
        return;
    QList<czk::FileItem> playlist;
    qsizetype index = -1;
    for (const czk::ShareDetailFile &file : files) {
        if (file.isFolder)
            continue;
        // The index counts playlist entries, not `files`: in folder, a, b a click on b gives 1,
        // because the folder was skipped. The first match wins, and -1 for no match becomes 0
        // below.
        if (index < 0 && file.fid == startFile.fid)
            index = playlist.size();
        playlist << czk::fileItem(file);
    }
    start(std::move(services), std::move(playlist), std::max<qsizetype>(index, 0), shareId, false, std::nullopt);
}

void AudioPlayerCoordinator::release(AudioPlayerModel *model)
{
    if (!model)
        return;
    model->stop();
    // A model given to present() with another parent is stopped but not deleted. deleteLater()
    // waits for the event loop, so calls still running in the model can finish.
    if (model->parent() == this)
        model->deleteLater();
    returnFreedMemorySoon(this);
}

void AudioPlayerCoordinator::close()
{
    m_miniWindow.close();
    // m_model turns null by itself when its model is destroyed, so a leftover m_minimized still
    // has to be reset and announced.
    if (!m_model && !m_minimized)
        return;
    release(m_model);
    m_model = nullptr;
    m_minimized = false;
    emit stateChanged();
}

void AudioPlayerCoordinator::minimize()
{
    if (!m_model)
        return;
    m_minimized = true;
    emit stateChanged();
    const QPointer<AudioPlayerCoordinator> self(this);
    const bool shown = m_miniWindow.show(
        m_model,
        [self] {
            if (self)
                self->restore();
        },
        [self] {
            if (self)
                self->close();
        });
    // Without a panel the full player stays: a player hidden everywhere could not be stopped.
    if (!shown && self) {
        m_miniWindow.orderOut();
        m_minimized = false;
        emit stateChanged();
    }
}

void AudioPlayerCoordinator::restore()
{
    if (m_minimized) {
        m_minimized = false;
        emit stateChanged();
    }
    m_miniWindow.orderOut();
    if (showMainWindow)
        showMainWindow();
}

} // namespace quorvel
