/*
 * Shows one toast at a time and clears it after a wait. Each show() replaces the message and
 * starts its own wait; earlier waits are not cancelled but compare texts when they end. If B
 * replaces A, A's wait finds B's text and leaves it, and B's own wait clears it.
 */
#include "Quorvel/features/reader/model/EbookReaderToast.h"

#include "Quorvel/features/reader/EbookReaderModel.h"

namespace quorvel {

EbookReaderToast::EbookReaderToast(EbookReaderModel &reader, std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime)
    : m_reader(reader), m_clock(std::move(clock)), m_lifetime(std::move(lifetime))
{
}

void EbookReaderToast::show(UiText message, EbookToastKind kind)
{
    m_message = message;
    m_kind = kind;
    emit m_reader.toastChanged();
    clearLater(QPointer(&m_reader), std::move(message));
}

QCoro::Task<void> EbookReaderToast::clearLater(QPointer<EbookReaderModel> self, UiText message)
{
    // Copied before the wait, so the clock stays alive even if the reader goes meanwhile.
    const std::shared_ptr<platform::Clock> clock = self->toast().m_clock;
    const platform::CancelToken lifetime = self->toast().m_lifetime;
    try {
        co_await clock->sleep(EbookReaderModel::kToastSeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // An interrupted wait counts as finished.
    }
    // A toast of the same text shown since keeps this wait's end.
    if (!self)
        co_return;
    EbookReaderToast &toast = self->toast();
    if (!toast.m_message || toast.m_message->text() != message.text())
        co_return;
    toast.m_message.reset();
    emit self->toastChanged();
}

} // namespace quorvel
