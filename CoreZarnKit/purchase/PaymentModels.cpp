#include "CoreZarnKit/purchase/PaymentModels.h"

#include "CoreZarnKit/support/Blanks.h"

#include <charconv>
#include <cmath>

namespace czk {

bool Coupon::applies(const PurchaseProduct &product, const Money &price) const
{
    if (isExpired || isLocked)
        return false;
    if (price > Money() && price < minSpend)
        return false;
    if (allowedProductIDs.isEmpty())
        return true;
    for (const QString &entry : allowedProductIDs)
        if (entry.startsWith(QStringLiteral("all")))
            return true;
    return allowedProductIDs.contains(product.id);
}

bool Coupon::isEligibleProduct(const PurchaseProduct &product)
{
    return !product.isKorrinProduct() && !product.isAutoRenew() && product.id != QStringLiteral("11");
}

std::optional<Coupon> Coupon::best(const QList<Coupon> &coupons, const PurchaseProduct &product, const Money &price)
{
    if (!isEligibleProduct(product))
        return std::nullopt;
    std::optional<Coupon> chosen;
    for (const Coupon &c : coupons) {
        if (!c.applies(product, price))
            continue;
        if (!chosen || c.cashMoney > chosen->cashMoney)
            chosen = c;
    }
    return chosen;
}

QString toRaw(BankKind kind)
{
    return kind == BankKind::onlineBank ? QStringLiteral("pnr_new") : QStringLiteral("soopay_web");
}

std::optional<BankKind> bankKindFromRaw(const QString &raw)
{
    if (raw == u"pnr_new")
        return BankKind::onlineBank;
    if (raw == u"soopay_web")
        return BankKind::creditCard;
    return std::nullopt;
}

QString PaymentMethod::channelCode() const
{
    switch (kind) {
    case Kind::wechatQR:
        return QStringLiteral("weixin_ntv");
    case Kind::alipay:
        return QStringLiteral("alipay");
    case Kind::bank:
        return toRaw(bankKind);
    case Kind::korrin:
        return QStringLiteral("zarnkorrin");
    case Kind::balanceFull:
        return QStringLiteral("zarncash");
    }
    return {};
}

std::optional<QString> PaymentMethod::bankCode() const
{
    if (kind == Kind::bank)
        return bankCodeText;
    return std::nullopt;
}

QString giftSpaceTBText(double gigabytes)
{
    if (!std::isfinite(gigabytes) || gigabytes <= 0)
        return QStringLiteral("0");
    const double hundredths = std::floor(gigabytes / 1024.0 * 100.0);
    if (!std::isfinite(hundredths) || hundredths >= 9.0e15)
        return QString::number(hundredths / 100.0, 'g', 17);
    const auto x = static_cast<qint64>(hundredths);
    if (x % 100 == 0)
        return QString::number(x / 100);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x) / 100.0);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString VipGiveSpaceInfo::unusedGiveSpaceTBText() const { return giftSpaceTBText(unusedGiveSpaceGB); }
QString VipGiveSpaceInfo::usedGiveSpaceTBText() const { return giftSpaceTBText(usedGiveSpaceGB); }
QString VipGiveSpaceInfo::totalGiveSpaceTBText() const { return giftSpaceTBText(usedGiveSpaceGB + unusedGiveSpaceGB); }

namespace {
// The point in time moved by whole calendar months, the day of month kept where the new month
// has it (else its last day), the time of day kept.
QDateTime movedByMonths(const QDateTime &point, qint64 months)
{
    const QDate date = point.date();
    const QDate first = QDate(date.year(), date.month(), 1).addMonths(static_cast<int>(months));
    if (!first.isValid())
        return point;
    const QDate moved(first.year(), first.month(), std::min(date.day(), first.daysInMonth()));
    const QDateTime result(moved, point.time(), point.timeZone());
    return result.isValid() ? result : point;
}
} // namespace

VipGiveSpaceInfo::UnusedDuration VipGiveSpaceInfo::unusedDuration(const QDateTime &now, const QTimeZone &zone) const
{
    const qint64 s = unusedSeconds;
    if (s >= 1 && s <= 86399)
        return {UnusedDuration::Kind::lessThanOneDay, {}, 0};
    const QDateTime start = now.toTimeZone(zone);
    const QDateTime end = start.addSecs(s);
    qint64 n = 12LL * (end.date().year() - start.date().year()) + (end.date().month() - start.date().month());
    QDateTime c = movedByMonths(start, n);
    if (c > end) {
        --n;
        c = movedByMonths(start, n);
    }
    const qint64 whole = std::max<qint64>(n, 0);
    const qint64 started = c < end ? 1 : 0;
    if (whole > 0)
        return {UnusedDuration::Kind::months, {}, whole + started};
    if (s <= 0 && unusedMonths > 0)
        return {UnusedDuration::Kind::months, {}, unusedMonths};
    if (!unusedTimeText.isEmpty())
        return {UnusedDuration::Kind::text, unusedTimeText, 0};
    return {UnusedDuration::Kind::months, {}, 0};
}

std::optional<Money> parseDecimal(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QStringView trimmed = trimmedWhere(*text, [](QChar c) { return c == u' ' || c == u'\t'; });
    if (trimmed.isEmpty())
        return std::nullopt;
    // The longest number at the start: sign, digits with one point, an exponent with digits.
    qsizetype i = 0;
    const auto digitAt = [&](qsizetype k) { return k < trimmed.size() && trimmed[k] >= u'0' && trimmed[k] <= u'9'; };
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (digitAt(i))
        ++i, ++digits;
    if (i < trimmed.size() && trimmed[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (digitAt(j))
            ++j, ++fraction;
        if (digits + fraction > 0) {
            digits += fraction;
            i = j;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < trimmed.size() && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < trimmed.size() && (trimmed[j] == u'+' || trimmed[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (digitAt(j))
            ++j, ++expDigits;
        if (expDigits > 0)
            i = j;
    }
    QString number = trimmed.left(i).toString();
    if (number.endsWith(u'.'))
        number.chop(1);
    if (number.startsWith(u'.') || number.startsWith(QStringLiteral("+.")) || number.startsWith(QStringLiteral("-.")))
        number.insert(number.indexOf(u'.'), u'0');
    return Money::fromString(number.toStdString());
}

Money roundToCents(const Money &amount)
{
    return amount.rounded(2, Money::Rounding::tiesAwayFromZero);
}

QString formatYuan(const Money &amount)
{
    if (!amount.isFinite())
        return QStringLiteral("0");
    return amount.rounded(2, Money::Rounding::tiesToEven).toPlainString();
}

QString formatYuanFixed2(const Money &amount)
{
    if (!amount.isFinite())
        return QStringLiteral("0.00");
    return roundToCents(amount).toPlainString(2);
}

QString formatYuanWan(const Money &amount)
{
    if (!amount.isFinite())
        return QStringLiteral("0");
    if (amount < Money::fromInt(10000))
        return formatYuan(amount);
    const Money wan = amount.dividedBy(Money::fromInt(10000)).value_or(Money()).rounded(1, Money::Rounding::tiesAwayFromZero);
    return wan.toPlainString(1) + QStringLiteral("万");
}

} // namespace czk
