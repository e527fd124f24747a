#include "Quorvel/security/SecurityVerifyViewModel.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace quorvel {

SecurityVerifyViewModel::SecurityVerifyViewModel(QStringList safetyNotes, Verify verify,
                                                 std::function<void()> onForgot, std::function<void()> onClose,
                                                 int maxDigits, QObject *parent)
    : QObject(parent), m_safetyNotes(std::move(safetyNotes)), m_verify(std::move(verify)),
      m_onForgot(std::move(onForgot)), m_onClose(std::move(onClose)), m_maxDigits(maxDigits)
{
}

SecurityVerifyViewModel::~SecurityVerifyViewModel()
{
    wipeCode();
}

int SecurityVerifyViewModel::codeLength() const
{
    return m_phase == Verifying || m_phase == Success ? m_maxDigits : int(m_code.size());
}

bool SecurityVerifyViewModel::keyPressed(int key, const QString &text)
{
    if (m_phase == Verifying || m_phase == Success || m_closed)
        return key == Qt::Key_Backspace || (text.size() == 1 && text.at(0).isDigit());
    if (key == Qt::Key_Backspace) {
        if (!m_code.isEmpty()) {
            m_code.chop(1);
            emit stateChanged();
        }
        return true;
    }
    if (text.size() != 1 || text.at(0) < u'0' || text.at(0) > u'9')
        return false;
    if (m_phase == Error)
        return true;
    if (m_code.size() >= m_maxDigits)
        return true;
    m_code += text;
    emit stateChanged();
    if (m_code.size() == m_maxDigits) {
        auto task = check();
        Q_UNUSED(task);
    }
    return true;
}

QCoro::Task<void> SecurityVerifyViewModel::check()
{
    QPointer<SecurityVerifyViewModel> self(this);
    m_phase = Verifying;
    m_errorText.clear();
    emit stateChanged();
    // The key goes to the check; nothing of it stays here.
    QString key = std::exchange(m_code, QString());
    const std::optional<QString> failure = m_verify ? co_await m_verify(std::move(key)) : std::optional<QString>();
    if (!self)
        co_return;
    if (!failure) {
        m_phase = Success;
        emit stateChanged();
        QTimer::singleShot(successDelay, this, [this] { close(); });
        co_return;
    }
    m_phase = Error;
    m_errorText = *failure;
    m_shake = true;
    emit stateChanged();
    QTimer::singleShot(shakeDuration, this, [this] { endShake(); });
}

void SecurityVerifyViewModel::endShake()
{
    m_shake = false;
    wipeCode();
    m_phase = Input;
    emit stateChanged();
    emit focusRequested();
}

void SecurityVerifyViewModel::wipeCode()
{
    m_code.fill(u'0');
    m_code.clear();
}

void SecurityVerifyViewModel::forgot()
{
    if (m_onForgot)
        m_onForgot();
}

void SecurityVerifyViewModel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    wipeCode();
    if (m_onClose)
        m_onClose();
}

} // namespace quorvel
