#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <optional>
#include <variant>

namespace czk {

struct Coupon {
    QString id;
    QString name;
    Money cashMoney;
    Money minSpend;
    std::optional<QDateTime> validEnd;
    bool isExpired = false;
    bool isLocked = false;
    std::optional<QString> description;
    QStringList allowedProductIDs;

    bool operator==(const Coupon &) const = default;

    bool applies(const PurchaseProduct &product, const Money &price) const;
    static bool isEligibleProduct(const PurchaseProduct &product);
    // The applicable coupon of the largest value (the earliest among equals).
    static std::optional<Coupon> best(const QList<Coupon> &coupons, const PurchaseProduct &product, const Money &price);
};

struct TargetAccount {
    QString userId;
    std::optional<QString> name;
    std::optional<QUrl> avatarURL;
    qint64 vipMark = 0;
    bool isUnregisteredMobile = false;
    bool operator==(const TargetAccount &) const = default;
};

enum class BankKind { onlineBank, creditCard };
QString toRaw(BankKind kind); // "pnr_new", "soopay_web"
std::optional<BankKind> bankKindFromRaw(const QString &raw);

struct PaymentMethod {
    enum class Kind { wechatQR, alipay, bank, korrin, balanceFull };
    Kind kind = Kind::wechatQR;
    // For a bank only.
    QString bankCodeText;
    BankKind bankKind = BankKind::onlineBank;

    static PaymentMethod wechatQR() { return {Kind::wechatQR, {}, BankKind::onlineBank}; }
    static PaymentMethod alipay() { return {Kind::alipay, {}, BankKind::onlineBank}; }
    static PaymentMethod bank(QString code, BankKind kind) { return {Kind::bank, std::move(code), kind}; }
    static PaymentMethod korrin() { return {Kind::korrin, {}, BankKind::onlineBank}; }
    static PaymentMethod balanceFull() { return {Kind::balanceFull, {}, BankKind::onlineBank}; }

    bool operator==(const PaymentMethod &other) const
    {
        return kind == other.kind && (kind != Kind::bank || (bankCodeText == other.bankCodeText && bankKind == other.bankKind));
    }

    QString channelCode() const;
    std::optional<QString> bankCode() const;
    bool isAlipayOrBank() const { return kind == Kind::alipay || kind == Kind::bank; }
    bool paysFromAccount() const { return kind == Kind::korrin || kind == Kind::balanceFull; }
    bool isKorrin() const { return kind == Kind::korrin; }
};

struct WalletBalance {
    Money canWithdraw;
    Money total;
    bool operator==(const WalletBalance &) const = default;
};

struct CashDiscount {
    Money payMoney;
    Money cashMoney;
    Money cashMoneyPZV;
    bool operator==(const CashDiscount &) const = default;
};

struct SpaceLimit {
    double maxLimitGB = 0;
    double usedGB = 0;
    bool operator==(const SpaceLimit &) const = default;
};

struct VipGiveSpaceInfo {
    qint64 unusedSeconds = 0;
    qint64 unusedMonths = 0;
    QString unusedTimeText;
    double unusedGiveSpaceGB = 0;
    qint64 usedMonths = 0;
    double usedGiveSpaceGB = 0;
    bool operator==(const VipGiveSpaceInfo &) const = default;

    struct UnusedDuration {
        enum class Kind { text, months, lessThanOneDay };
        Kind kind = Kind::months;
        QString text;
        qint64 months = 0;
        bool operator==(const UnusedDuration &) const = default;
    };

    bool hasGiveSpace() const { return unusedGiveSpaceGB > 0 || usedGiveSpaceGB > 0; }
    QString unusedGiveSpaceTBText() const;
    QString usedGiveSpaceTBText() const;
    QString totalGiveSpaceTBText() const;
    // The remaining membership time as shown, counted in the calendar of `zone` from `now`.
    UnusedDuration unusedDuration(const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
};

// Gigabytes as the terabyte text of the gift space ("0", "1", "1.5", "0.97").
QString giftSpaceTBText(double gigabytes);

// The amount at the start of a text (blanks and tabs trimmed; sign, digits, a point, an
// exponent; the rest ignored); none without one.
std::optional<Money> parseDecimal(const std::optional<QString> &text);
// Two decimal places, halves away from zero.
Money roundToCents(const Money &amount);
// At most two fraction digits (halves to even), trailing zeros dropped, no grouping.
QString formatYuan(const Money &amount);
// Rounded to cents (halves away from zero) and printed with exactly two fraction digits.
QString formatYuanFixed2(const Money &amount);
// From 10000 on: tens of thousands with one fraction digit and "万".
QString formatYuanWan(const Money &amount);

} // namespace czk
