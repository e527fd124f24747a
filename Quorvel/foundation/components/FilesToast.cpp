/*
 * Holds one toast at a time and takes it away after a delay. show() sets the message, replaces the
 * timer's token and starts a coroutine that sleeps on the new token and then clears the message.
 * Setting and clearing both go through setCurrent(), which announces them.
 */
#include "Quorvel/foundation/components/FilesToast.h"

#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace quorvel {

FilesToast::FilesToast(std::function<std::shared_ptr<platform::Clock>()> clock, platform::CancelToken lifetime,
                       QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_lifetime(std::move(lifetime))
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_current)
            emit changed();
    });
}

void FilesToast::setCurrent(std::optional<ToastMessage> toast)
{
    m_current = std::move(toast);
    emit changed();
}

void FilesToast::show(UiText text, bool isError)
{
    setCurrent(ToastMessage{std::move(text), isError});
    m_timer.cancel();
    m_timer = m_lifetime.child();
    const double duration = isError ? ToastMessage::kErrorDuration : ToastMessage::kDuration;
    // The lambda captures nothing: its arguments live in the coroutine frame, which outlasts the
    // lambda object.
    auto task = [](QPointer<FilesToast> self, std::shared_ptr<platform::Clock> clock, double duration,
                   platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(duration, token);
        } catch (...) {
            platform::logCaught("FilesToast：等待隐藏提示");
            co_return;
        }
        // The object may be gone after the wait, and show() cancels this token when a newer toast
        // takes over, which must stay.
        if (self && !token.isCancelled())
            self->setCurrent(std::nullopt);
    }(QPointer<FilesToast>(this), m_clock(), duration, m_timer);
    Q_UNUSED(task);
}

} // namespace quorvel
