/*
 * Holds one message and hides it after its time, using a coroutine that sleeps on the clock passed
 * in. Each show() cancels the wait before it, so only the newest one can take the text away.
 */
#include "Quorvel/features/player/window/PlayerToast.h"

#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace quorvel {

PlayerToast::PlayerToast(QObject *owner, double seconds, std::function<void()> changed)
    : m_owner(owner), m_seconds(seconds), m_changed(std::move(changed))
{
    QObject::connect(&UiLanguage::shared(), &UiLanguage::languageChanged, owner, [this] {
        if (m_text)
            m_changed();
    });
}

void PlayerToast::show(UiText text, std::shared_ptr<platform::Clock> clock)
{
    // The same text again restarts its time without a change.
    const bool changed = !m_text || m_text->text() != text.text();
    m_text = std::move(text);
    if (changed)
        m_changed();
    // The earlier coroutine holds a copy of the old token and sees it cancelled; the new wait
    // needs a fresh one.
    m_token.cancel();
    m_token = platform::CancelToken();
    // The lambda captures nothing: its parameters are kept in the coroutine's frame, while
    // captures would vanish with the lambda object at the first suspension.
    [](QPointer<QObject> owner, PlayerToast *toast, std::shared_ptr<platform::Clock> clock, double seconds,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(seconds, token);
        } catch (...) {
            platform::logCaught("PlayerToast：等待隐藏提示");
            co_return;
        }
        // The toast lives as long as its owner.
        if (owner && !token.isCancelled() && toast->m_text) {
            toast->m_text.reset();
            toast->m_changed();
        }
    }(m_owner, this, std::move(clock), m_seconds, m_token);
}

void PlayerToast::clear()
{
    if (!m_text)
        return;
    m_token.cancel();
    m_text.reset();
    m_changed();
}

} // namespace quorvel
