#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

// `SecurityVerifyView`'s model: the entry of a six-digit security key. The safety notes are keys
// of the string tables (their Simplified Chinese texts): the view shows them in the language in
// use, and again in another when it changes. Once `maxDigits` digits
// are typed it checks them by itself through `verify` ("验证中…"): no answer means the key was
// taken — the success state shows, and `successDelay` later `onClose` runs —; a text is shown
// as the error, the entry shakes, and `shakeDuration` later it stops, empties the code, returns
// to the input state and asks for the focus again. The key lives here only while it is typed:
// it is never published (the view sees how many digits there are), never logged, and wiped
// once the check has it. Main thread.
class SecurityVerifyViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that asks for the key")
    Q_PROPERTY(QStringList safetyNotes READ safetyNotes CONSTANT FINAL)
    Q_PROPERTY(int maxDigits READ maxDigits CONSTANT FINAL)
    Q_PROPERTY(int codeLength READ codeLength NOTIFY stateChanged FINAL)
    Q_PROPERTY(int phase READ phase NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool shake READ shake NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
public:
    enum Phase { Input, Verifying, Success, Error };
    Q_ENUM(Phase)
    using Verify = std::function<QCoro::Task<std::optional<QString>>(QString)>;

    SecurityVerifyViewModel(QStringList safetyNotes, Verify verify, std::function<void()> onForgot,
                            std::function<void()> onClose, int maxDigits = 6, QObject *parent = nullptr);
    ~SecurityVerifyViewModel() override;

    QStringList safetyNotes() const { return m_safetyNotes; }
    int maxDigits() const { return m_maxDigits; }
    // All digits while the success state shows.
    int codeLength() const;
    int phase() const { return m_phase; }
    bool shake() const { return m_shake; }
    QString errorText() const { return m_errorText; }

    // A key typed in the entry: digits (any number character, full-width ones included) are
    // added while there is room and the entry takes input; Backspace takes the last one off.
    // Whether the key was used.
    Q_INVOKABLE bool keyPressed(int key, const QString &text);
    // Pasted text: its number characters fill the room left, in order; the rest is dropped. A
    // code made whole is checked once.
    Q_INVOKABLE void paste(const QString &text);
    // Pastes the clipboard's text.
    Q_INVOKABLE void pasteClipboard();
    Q_INVOKABLE void forgot();
    Q_INVOKABLE void close();

    std::chrono::milliseconds successDelay{450};
    std::chrono::milliseconds shakeDuration{400};

signals:
    void stateChanged();
    // The entry should take the keyboard focus.
    void focusRequested();

private:
    QCoro::Task<void> check();
    int digitCount() const;
    // Adds number characters while there is room; checks a code made whole.
    void append(const QString &text);
    void wipeCode();
    void endShake();

    QStringList m_safetyNotes;
    Verify m_verify;
    std::function<void()> m_onForgot;
    std::function<void()> m_onClose;
    int m_maxDigits;
    QString m_code;
    int m_phase = Input;
    bool m_shake = false;
    QString m_errorText;
    bool m_closed = false;
};

} // namespace quorvel
