/*
 * Collects a numeric code character by character and has it verified as soon as it is complete.
 * Typed and pasted text meet in append(), which starts check() once the count reaches m_maxDigits.
 * check() moves the phase from Input to Verifying and then to Success or Error; a timer follows
 * with close() or with endShake(), which returns to Input. The phase and m_closed decide together
 * whether input is taken, and stateChanged announces phase, code length, shake and error text
 * alike.
 */
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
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

namespace {
// A text of one character that is a number by its Unicode properties.
bool isOneNumber(const QString &text)
{
    // Counting code points rather than UTF-16 units lets a number character stored as a surrogate
    // pair pass as one character.
    const QList<uint> characters = text.toUcs4();
    return characters.size() == 1 && QChar::isNumber(char32_t(characters.front()));
}
} // namespace

int SecurityVerifyViewModel::codeLength() const
{
    // check() moves the code out of m_code before it waits, so the real count is 0 by then; the
    // full length is reported to keep the entry looking filled.
    return m_phase == Verifying || m_phase == Success ? m_maxDigits : digitCount();
}

int SecurityVerifyViewModel::digitCount() const
{
    return int(m_code.toUcs4().size());
}

bool SecurityVerifyViewModel::keyPressed(int key, const QString &text)
{
    // Keys the entry would normally use still count as used here, though they change nothing.
    if (m_phase == Verifying || m_phase == Success || m_closed)
        return key == Qt::Key_Backspace || isOneNumber(text);
    if (key == Qt::Key_Backspace) {
        if (!m_code.isEmpty()) {
            // A character outside the basic plane takes two UTF-16 units; chopping only one would
            // leave half a surrogate pair behind.
            m_code.chop(m_code.size() >= 2 && m_code.back().isLowSurrogate() ? 2 : 1);
            emit stateChanged();
        }
        return true;
    }
    if (!isOneNumber(text))
        return false;
    // Digits typed during the shake are swallowed; input resumes when endShake() sets the phase
    // back to Input.
    if (m_phase == Error)
        return true;
    append(text);
    return true;
}

void SecurityVerifyViewModel::paste(const QString &text)
{
    if (m_phase != Input || m_closed)
        return;
    append(text);
}

void SecurityVerifyViewModel::pasteClipboard()
{
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        paste(clipboard->text());
}

void SecurityVerifyViewModel::append(const QString &text)
{
    const int before = digitCount();
    int count = before;
    // With 4 of 6 digits held, pasting "1-234" adds 1, skips the dash, adds 2 and stops at 6,
    // dropping the rest.
    for (const uint c : text.toUcs4()) {
        if (count >= m_maxDigits)
            break;
        if (!QChar::isNumber(char32_t(c)))
            continue;
        const char32_t character = c;
        m_code += QString::fromUcs4(&character, 1);
        ++count;
    }
    // Text that added nothing must neither signal a change nor start a check.
    if (count == before)
        return;
    emit stateChanged();
    if (count == m_maxDigits) {
        // The coroutine runs on after its task object is dropped, so nobody has to wait for it
        // here.
        auto task = check();
        Q_UNUSED(task);
    }
}

QCoro::Task<void> SecurityVerifyViewModel::check()
{
    // The model may be destroyed while the check is awaited; members may be touched afterwards
    // only if this pointer is still set.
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
        // With this model as the timer's context, the call is dropped if the model is destroyed
        // first.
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
    // m_errorText is left in place, so the message outlasts the shake until the next check()
    // clears it.
    m_shake = false;
    wipeCode();
    m_phase = Input;
    emit stateChanged();
    emit focusRequested();
}

void SecurityVerifyViewModel::wipeCode()
{
    // Clearing alone would let go of the characters without overwriting them.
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
    // Set before the callback runs, so a nested call or the success timer firing after an earlier
    // close returns at once and m_onClose runs at most once.
    m_closed = true;
    wipeCode();
    if (m_onClose)
        m_onClose();
}

} // namespace quorvel
