/*
 * Turns a signal into an awaited answer: present() publishes the page and suspends on finished,
 * which finish() emits for an answer, a close or a cancellation alike. The m_presented flag admits
 * one prompt at a time and lets the first ending win.
 */
#include "Quorvel/security/SecurityVerificationPanel.h"

#include "platform/async/ThreadContext.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace quorvel {

SecurityVerificationPanel::SecurityVerificationPanel(QObject *parent) : QObject(parent) {}

QCoro::Task<std::optional<QString>> SecurityVerificationPanel::present(QUrl url, platform::CancelToken token)
{
    if (m_presented)
        co_return std::nullopt;
    m_presented = true;
    m_url = url;
    emit presentedChanged();
    // A cancelled token closes the panel at the next turn of the loop (not from inside cancel()).
    QPointer<SecurityVerificationPanel> self(this);
    const platform::CancelToken::Registration closing = token.onCancel([self] {
        platform::postTo(self.data(), [self] {
            if (self)
                self->close();
        });
    });
    const auto [answered, result] = co_await qCoro(this, &SecurityVerificationPanel::finished);
    // An empty string passed to answer() is still a result; a close gives nullopt.
    if (!answered)
        co_return std::nullopt;
    co_return result;
}

void SecurityVerificationPanel::answer(const QString &result)
{
    finish(true, result);
}

void SecurityVerificationPanel::close()
{
    finish(false, QString());
}

void SecurityVerificationPanel::finish(bool answered, const QString &result)
{
    if (!m_presented)
        return;
    // Cleared before the signals, so a second answer or close, even from a slot, returns above.
    m_presented = false;
    m_url.clear();
    emit presentedChanged();
    emit finished(answered, result);
}

} // namespace quorvel
