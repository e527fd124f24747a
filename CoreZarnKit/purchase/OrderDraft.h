#pragma once

#include "CoreZarnKit/purchase/PaymentModels.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace czk {

// The encrypted proof that the user confirmed paying from the wallet balance.
struct CashKeyPayload {
    QString encrypted;
    qint64 requestTime = 0;
    bool operator==(const CashKeyPayload &) const = default;
};

struct BalanceUse {
    Money deduction;
    CashKeyPayload cashKey;
    bool operator==(const BalanceUse &) const = default;
};

struct SafepayForm {
    QString payID;
    // Lowercase MD5 hex of the secure-payment password; none when none is required.
    std::optional<QString> passwordMD5;
    bool operator==(const SafepayForm &) const = default;
    QMap<QString, QString> formItems() const;
};

struct OrderDraft {
    OrderDraft(PurchaseProduct product, qint64 count, QString targetUserId, PaymentMethod method,
               std::optional<QString> couponID = std::nullopt, std::optional<BalanceUse> balance = std::nullopt,
               std::optional<SafepayForm> safepay = std::nullopt);

    PurchaseProduct product;
    qint64 count = 1;
    QString targetUserId;
    PaymentMethod method;
    std::optional<QString> couponID;
    std::optional<BalanceUse> balance;
    std::optional<SafepayForm> safepay;

    bool operator==(const OrderDraft &) const = default;
    // The pre-order form.
    QMap<QString, QString> formItems(const QString &orderKey) const;
};

struct PreOrder {
    qint64 appId = 1;
    qint64 orderId = 0;
    QString amountCNY;
    QString subject;
    qint64 timeoutSeconds = 1800;
    QString payment;
    QUrl submitURL;
    QMap<QString, QString> submitForm;
    bool isDirectDeduct = false;
    bool operator==(const PreOrder &) const = default;
};

struct WeChatQRPayload {
    QUrl qrcodeURL;
    std::optional<QUrl> statusURL;
    std::optional<QString> bizPayURL;
    std::optional<qint64> payOrderId;
    bool operator==(const WeChatQRPayload &) const = default;
};

// What the cashier shows after a submit.
struct CashierSurface {
    struct WeChatQR {
        WeChatQRPayload payload;
        bool operator==(const WeChatQR &) const = default;
    };
    struct ExternalWeb {
        QUrl url;
        QMap<QString, QString> form;
        bool operator==(const ExternalWeb &) const = default;
    };
    struct RenewalQR {
        QByteArray image;
        bool alipay = false;
        bool operator==(const RenewalQR &) const = default;
    };
    struct DirectDone {
        bool operator==(const DirectDone &) const = default;
    };
    std::variant<WeChatQR, ExternalWeb, RenewalQR, DirectDone> value;
    bool operator==(const CashierSurface &) const = default;
};

struct OrderPollState {
    enum class Kind { failed, waiting, paid, chargeFailed, expired, notFound, cancelled };
    Kind kind = Kind::waiting;
    // The user text of `failed`.
    QString message;
    bool operator==(const OrderPollState &) const = default;
    static OrderPollState failed(QString text) { return {Kind::failed, std::move(text)}; }
};

namespace OrderKeyGenerator {
// MD5 of the time's "%.20f" text (seconds since 1970), as 32 lowercase hex digits.
QString makeKey(const QDateTime &at);
QString md5Hex(const QString &text);
} // namespace OrderKeyGenerator

namespace WeChatQRSource {
inline constexpr int skippedPrefixLength = 32;
inline const QString bizPayURLPrefix = QStringLiteral("weixin://wxpay/bizpayurl");
// The WeChat Pay content hidden hex-encoded in the QR address's "data" item, after 32 characters.
std::optional<QString> bizPayURL(const QUrl &qrcodeURL);
} // namespace WeChatQRSource

} // namespace czk
