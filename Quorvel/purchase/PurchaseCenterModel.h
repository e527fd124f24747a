#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

// The open purchase centre's model. Here its one current instance, the payment pushes it
// receives and the security key prompt of payments that need the key; the purchase centre
// comes with its own screens. Main thread.
class PurchaseCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre")
    // The prompt is shown while this is set; `keyPromptKind` tells for which payment.
    Q_PROPERTY(bool keyPrompt READ hasKeyPrompt NOTIFY keyPromptChanged FINAL)
    Q_PROPERTY(KeyPromptKind keyPromptKind READ keyPromptKind NOTIFY keyPromptChanged FINAL)
    Q_PROPERTY(QString keyPromptError READ keyPromptError NOTIFY keyPromptChanged FINAL)
    Q_PROPERTY(bool keyVerifying READ keyVerifying NOTIFY keyPromptChanged FINAL)
public:
    enum class KeyPromptKind { balance, korrin };
    Q_ENUM(KeyPromptKind)
    // The service's check of a wallet-balance key; throws (an APIError for a refusal) when
    // the key is not taken.
    using VerifyBalanceKey = std::function<QCoro::Task<void>(QString key)>;

    explicit PurchaseCenterModel(VerifyBalanceKey verifyBalanceKey = {}, QObject *parent = nullptr);
    ~PurchaseCenterModel() override;

    // The model of the open purchase centre window; none while no window is open.
    static PurchaseCenterModel *current();

    // A push about the order being paid (or its code scanned).
    void handlePaymentPush(const QString &event, const QString &orderId);

    bool hasKeyPrompt() const { return m_keyPrompt.has_value(); }
    KeyPromptKind keyPromptKind() const { return m_keyPrompt.value_or(KeyPromptKind::balance); }
    QString keyPromptError() const { return m_keyPromptError; }
    bool keyVerifying() const { return m_keyVerifying; }

    // Opens the prompt for that payment (its error cleared) and waits: the key handed over,
    // or none when the prompt was cancelled (or another prompt took its place).
    QCoro::Task<std::optional<QString>> promptKey(KeyPromptKind kind);
    // A key typed in the open prompt: six number characters are handled (a balance key is
    // checked by the service first); anything else, or no prompt, shows "请输入 6 位数字安全密钥".
    // An error already shown stays until the next prompt.
    Q_INVOKABLE void submitSecurityKey(const QString &key);
    // Closes the prompt; its waiter gets no key.
    Q_INVOKABLE void cancelKeyPrompt();

    // Exactly six characters, each a number by its Unicode properties.
    static bool isSixDigitKey(const QString &key);
    // The number characters of a typed or pasted text, in order, at most six.
    Q_INVOKABLE static QString keyDigits(const QString &text);
    // The service's page where the security key is set.
    Q_INVOKABLE static QUrl keySettingsURL();

signals:
    void paymentPushed(const QString &event, const QString &orderId);
    void keyPromptChanged();
    // The end of prompt `prompt`: the key when one was handed over.
    void keyAnswered(quint64 prompt, const QString &key, bool given);

private:
    QCoro::Task<void> handleKey(QString key);
    void answer(const QString &key, bool given);
    void setKeyPromptError(const QString &error);

    VerifyBalanceKey m_verifyBalanceKey;
    std::optional<KeyPromptKind> m_keyPrompt;
    QString m_keyPromptError;
    bool m_keyVerifying = false;
    bool m_waiting = false;
    quint64 m_prompt = 0;
};

} // namespace quorvel
