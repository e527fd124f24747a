/*
 * Runs code entry as a cycle of phases: Input, Verifying, then Success or Error, with Error
 * leading back to Input. A full code set through setText() starts the check by itself, and the
 * verifier answers nothing for success or the error text to show. The waits may outlast the model,
 * so the coroutine holds its own clock and token and checks a weak pointer before touching members
 * again.
 */
#include "Quorvel/security/SecurityVerifyViewModel.h"

#include <QPointer>

namespace quorvel {

SecurityVerifyViewModel::SecurityVerifyViewModel(Verify verify, std::shared_ptr<platform::Clock> clock,
                                                 QStringList safetyNotes, int maxDigits, QObject *parent)
    : QObject(parent), m_verify(std::move(verify)), m_clock(std::move(clock)), m_safetyNotes(std::move(safetyNotes)),
      m_maxDigits(maxDigits)
{
}

SecurityVerifyViewModel::~SecurityVerifyViewModel()
{
    m_lifetime.cancel();
}

void SecurityVerifyViewModel::setText(const QString &text)
{
    if (m_phase != Input)
        return;
    // With a maximum of 6, "12a3 4567" becomes "123456": other characters and surplus digits are
    // dropped.
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < m_maxDigits)
            digits += c;
    }
    if (digits == m_code)
        return;
    m_code = digits;
    emit stateChanged();
    if (m_code.size() == m_maxDigits) {
        auto task = runVerify(m_code);
        Q_UNUSED(task);
    }
}

QCoro::Task<void> SecurityVerifyViewModel::runVerify(QString code)
{
    QPointer<SecurityVerifyViewModel> self(this);
    const platform::CancelToken lifetime = m_lifetime;
    const std::shared_ptr<platform::Clock> clock = m_clock;
    m_phase = Verifying;
    m_errorText.clear();
    emit stateChanged();
    std::optional<QString> answer;
    if (m_verify)
        answer = co_await m_verify(code);
    if (!self)
        co_return;
    if (!answer) {
        m_phase = Success;
        emit stateChanged();
        try {
            co_await clock->sleep(kSuccessDelay, lifetime);
        } catch (...) {
            co_return;
        }
        if (self)
            emit closeRequested();
        co_return;
    }
    m_phase = Error;
    m_errorText = *answer;
    m_shake = true;
    emit stateChanged();
    try {
        co_await clock->sleep(kShakeDuration, lifetime);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_shake = false;
    // Emptied before input reopens; otherwise entering the same code again would equal m_code in
    // setText() and start no check.
    m_code.clear();
    m_phase = Input;
    emit stateChanged();
    emit refocusRequested();
}

} // namespace quorvel
