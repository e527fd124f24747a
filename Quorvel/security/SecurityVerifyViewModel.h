#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The six-digit key entry's state: the digits typed, its phase and the error shown. When the
// last digit is typed it verifies by itself ("验证中…"): no answer is success, and 0.45 s later
// it asks to close; an answer is the error text, shown while the entry shakes for 0.4 s, after
// which the digits are cleared and the entry takes input again. Main thread.
class SecurityVerifyViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that asks for the key")
    Q_PROPERTY(QString code READ code NOTIFY stateChanged FINAL)
    Q_PROPERTY(int phase READ phaseValue NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool shake READ shake NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    Q_PROPERTY(int maxDigits READ maxDigits CONSTANT FINAL)
    Q_PROPERTY(QStringList safetyNotes READ safetyNotes CONSTANT FINAL)
public:
    enum Phase { Input, Verifying, Success, Error };
    Q_ENUM(Phase)
    static constexpr double kSuccessDelay = 0.45;
    static constexpr double kShakeDuration = 0.4;

    using Verify = std::function<QCoro::Task<std::optional<QString>>(QString code)>;

    SecurityVerifyViewModel(Verify verify, std::shared_ptr<platform::Clock> clock, QStringList safetyNotes = {},
                            int maxDigits = 6, QObject *parent = nullptr);
    ~SecurityVerifyViewModel() override;

    QString code() const { return m_code; }
    Phase phase() const { return m_phase; }
    int phaseValue() const { return int(m_phase); }
    bool shake() const { return m_shake; }
    QString errorText() const { return m_errorText; }
    int maxDigits() const { return m_maxDigits; }
    QStringList safetyNotes() const { return m_safetyNotes; }

    // What the entry field holds: its digits are kept, up to maxDigits, while input is taken.
    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE void forgot() { emit forgotRequested(); }
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void stateChanged();
    void closeRequested();
    void forgotRequested();
    // The entry should take the keyboard focus again.
    void refocusRequested();

private:
    QCoro::Task<void> runVerify(QString code);

    Verify m_verify;
    std::shared_ptr<platform::Clock> m_clock;
    QStringList m_safetyNotes;
    int m_maxDigits = 6;
    QString m_code;
    Phase m_phase = Input;
    bool m_shake = false;
    QString m_errorText;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
