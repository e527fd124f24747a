/*
 * Gives each non-empty source an engine of its own and connects that engine's picture to the view.
 * Source and view may be set in either order, because both start and setView end up in attach,
 * which links whatever exists by then. Changing the source tears the old engine down before a new
 * one is made.
 */
#include "Quorvel/features/photo/PhotoLivePlayer.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "Quorvel/foundation/playback/FFVideoView.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

PhotoLivePlayer::PhotoLivePlayer(QObject *parent) : QObject(parent) {}

PhotoLivePlayer::~PhotoLivePlayer()
{
    stop();
}

void PhotoLivePlayer::setSource(const QUrl &source)
{
    if (!setIfChanged(m_source, source))
        return;
    emit sourceChanged();
    stop();
    if (!source.isEmpty())
        start();
}

void PhotoLivePlayer::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    // The old view lets go of the engine's layer first, so two views never show the same one.
    if (auto *old = qobject_cast<FFVideoView *>(m_view))
        old->attach(nullptr, nullptr);
    m_view = view;
    emit viewChanged();
    attach();
}

void PhotoLivePlayer::attach()
{
    auto *video = qobject_cast<FFVideoView *>(m_view);
    if (!video)
        return;
    if (m_engine)
        video->attach(m_engine->displayLayer(), nullptr);
    else
        video->attach(nullptr, nullptr);
}

void PhotoLivePlayer::start()
{
    m_engine = std::make_unique<czk::FFmpegPlayerEngine>();
    QPointer<PhotoLivePlayer> self(this);
    // Set before open and play, so that no early state is missed. The guarded pointer covers a
    // state that arrives after the player is gone.
    m_engine->onStateChanged = [self](const czk::EngineState &state) {
        if (!self)
            return;
        using Kind = czk::EngineState::Kind;
        if (state.kind == Kind::playing && !self->m_playing) {
            self->m_playing = true;
            emit self->playingChanged();
        }
        // The clip plays once: its end, or a clip that cannot play, ends the player.
        if (state.kind == Kind::ended || state.kind == Kind::failed)
            emit self->ended();
    };
    attach();
    m_engine->open(m_source.toLocalFile(), {}, 0);
    m_engine->play();
}

void PhotoLivePlayer::stop()
{
    if (m_engine) {
        // The order matters: playback stops, the view drops the layer it got from the engine, and
        // only then is the engine destroyed.
        m_engine->stop();
        if (auto *video = qobject_cast<FFVideoView *>(m_view))
            video->attach(nullptr, nullptr);
        m_engine.reset();
    }
    if (m_playing) {
        m_playing = false;
        emit playingChanged();
    }
}

} // namespace quorvel
