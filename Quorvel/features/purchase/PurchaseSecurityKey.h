#pragma once

#include "CoreZarnKit/purchase/CashKeyService.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

// The security key prompt of a payment: a payment that needs the key asks for it and waits;
// the prompt checks what is typed (the balance's key with the service first) and hands it to
// that payment once, or none when it is cancelled or the checkout goes. The typed key lives
// only in the tasks that verify and hand it over: it is never published, stored or logged.
// A part of the payment (`payment.key` in QML). Main thread.
class PurchaseSecurityKey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre's payment")
    // The prompt is shown while this is set; `promptKind` tells for which payment.
    Q_PROPERTY(bool prompt READ hasPrompt NOTIFY promptChanged FINAL)
    Q_PROPERTY(quorvel::PurchaseCenterModel::KeyPromptKind promptKind READ promptKindValue NOTIFY promptChanged FINAL)
    Q_PROPERTY(QString promptError READ promptErrorText NOTIFY promptErrorChanged FINAL)
    Q_PROPERTY(bool verifying READ verifying NOTIFY verifyingChanged FINAL)
public:
    using Kind = PurchaseCenterModel::KeyPromptKind;

    PurchaseSecurityKey(std::shared_ptr<czk::CashKeyService> cashKeys, QObject *parent);
    ~PurchaseSecurityKey() override;

    const std::optional<Kind> &prompt() const { return m_prompt; }
    const std::optional<QString> &promptError() const { return m_promptError; }
    bool verifying() const { return m_verifying; }
    bool hasPrompt() const { return m_prompt.has_value(); }
    Kind promptKindValue() const { return m_prompt.value_or(Kind::balance); }
    QString promptErrorText() const { return m_promptError.value_or(QString()); }

    // Shows the prompt and waits for its key: nothing when it is cancelled, another payment
    // asks, or the wait ends. The answer comes on a later turn of the event loop.
    QCoro::Task<std::optional<QString>> ask(Kind kind);
    // A six-digit key closes the prompt and goes to the waiting payment (the balance's key once
    // the service accepted it); anything else, or no prompt, shows the error.
    Q_INVOKABLE void submit(const QString &key);
    Q_INVOKABLE void cancel();
    // The prompt goes; a payment still waiting keeps waiting.
    void hide() { setPrompt(std::nullopt); }
    // The waiting payment gets no key and the prompt closes (the checkout left).
    void endWait();
    // The waiting payment gets no key; the prompt stays as it is (its model is going).
    void abandon() { resume(std::nullopt); }

    // Exactly six characters, each a decimal digit of some script.
    static bool isSixDigitKey(const QString &key);
    // The key's digits by value, in ASCII ("１２３４５６" → "123456"); empty unless isSixDigitKey.
    static QString keyValue(const QString &key);
    // The number characters of a typed or pasted text, in order, at most six.
    Q_INVOKABLE static QString keyDigits(const QString &text);
    // The service's page where the key is set or reset, on the main site of `hosts`.
    static QUrl keySettingsURL(const czk::ServiceHosts &hosts);

signals:
    void promptChanged();
    void promptErrorChanged();
    void verifyingChanged();

private:
    // The suspended payment waiting for the key: resumed exactly once.
    class Wait;

    void setPrompt(std::optional<Kind> value);
    void setPromptError(std::optional<QString> value);
    void setVerifying(bool value);
    void resume(std::optional<QString> key);
    static QCoro::Task<void> runVerification(QPointer<PurchaseSecurityKey> self, Kind kind, QString key);

    std::shared_ptr<czk::CashKeyService> m_cashKeys;
    std::optional<Kind> m_prompt;
    std::optional<QString> m_promptError;
    bool m_verifying = false;
    std::shared_ptr<Wait> m_pending;
};

} // namespace quorvel
