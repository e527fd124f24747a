/*
 * Keeps one sheet in step with the model's request for a subtitle file. update() compares what is
 * wanted with the shown flag and either cancels the token or starts the coroutine, which loads a
 * picker model, awaits the sheet's answer and writes the outcome back to the model's subtitles.
 */
#include "Quorvel/features/player/window/VideoWindowSubtitlePicker.h"

#include "Quorvel/features/player/panels/SubtitleFilePickerModel.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "Quorvel/foundation/ui/SheetHost.h"

namespace quorvel {

void VideoWindowSubtitlePicker::update()
{
    VideoPlayerModel *model = m_state.model();
    // The model's request alone is not enough: without a host window the sheet has nothing to sit
    // on, so the request waits for a later update().
    const bool wanted = model && model->subtitles()->showAddSubtitlePicker() && m_state.hostWindow();
    if (wanted == m_shown)
        return;
    if (!wanted) {
        m_token.cancel();
        m_shown = false;
        return;
    }
    m_shown = true;
    m_token = platform::CancelToken();
    run(QPointer<VideoPlayerWindowState>(&m_state), this, m_token);
}

// The picker lives as long as the window state: `self` is read only while `state` is there.
QCoro::Task<void> VideoWindowSubtitlePicker::run(QPointer<VideoPlayerWindowState> state, VideoWindowSubtitlePicker *self,
                                                 platform::CancelToken token)
{
    const std::optional<PlayerServices> services = state->model() ? state->model()->services() : std::nullopt;
    if (!services) {
        self->m_shown = false;
        state->model()->subtitles()->setShowAddSubtitlePicker(false);
        co_return;
    }
    // The picker lives in the coroutine's frame, so the pointer handed to the sheet stays valid
    // across the await.
    SubtitleFilePickerModel picker(services->screen.api);
    picker.load();
    SheetHost *sheets = SheetHost::of(state->hostWindow());
    const std::optional<bool> confirmed =
        co_await sheets->ask<bool>(QUrl(QStringLiteral("qrc:/Quorvel/features/player/panels/SubtitleFilePickerSheet.qml")),
                                   {{QStringLiteral("picker"), QVariant::fromValue(&picker)}}, token,
                                   SheetHost::Presentation::automatic, {}, ColorScheme::light);
    if (!state)
        co_return;
    self->m_shown = false;
    // A cancel comes from update() or the destructor and not from the user's answer, so the
    // request is left as it is.
    if (token.isCancelled() || !state->model())
        co_return;
    if (confirmed && picker.chosen())
        state->model()->subtitles()->addCloudSubtitle(*picker.chosen());
    else
        state->model()->subtitles()->setShowAddSubtitlePicker(false);
}

} // namespace quorvel
