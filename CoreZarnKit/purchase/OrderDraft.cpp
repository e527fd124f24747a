#include "CoreZarnKit/purchase/OrderDraft.h"

#include "CoreZarnKit/support/HexDigit.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <charconv>

namespace czk {

QMap<QString, QString> SafepayForm::formItems() const
{
    QMap<QString, QString> form{{QStringLiteral("safepay[pay_id]"), payID}};
    if (passwordMD5) {
        form.insert(QStringLiteral("safepay[is_safepassword]"), QStringLiteral("1"));
        form.insert(QStringLiteral("safepay[safepassword]"), *passwordMD5);
    }
    return form;
}

OrderDraft::OrderDraft(PurchaseProduct product_, qint64 count_, QString targetUserId_, PaymentMethod method_,
                       std::optional<QString> couponID_, std::optional<BalanceUse> balance_, std::optional<SafepayForm> safepay_)
    : product(std::move(product_)), count(std::max<qint64>(count_, 1)), targetUserId(std::move(targetUserId_)), method(std::move(method_)),
      couponID(std::move(couponID_)), balance(std::move(balance_)), safepay(std::move(safepay_))
{
}

QMap<QString, QString> OrderDraft::formItems(const QString &orderKey) const
{
    QMap<QString, QString> form{
        {QStringLiteral("c"), product.id},
        {QStringLiteral("payment"), method.channelCode()},
        {QStringLiteral("count"), QString::number(count)},
        {QStringLiteral("to"), targetUserId},
        {QStringLiteral("discount_id"), QStringLiteral("-1")},
        {QStringLiteral("order_key"), orderKey},
        {QStringLiteral("pay_user_cash_money"), balance ? formatYuanFixed2(balance->deduction) : QStringLiteral("0")},
    };
    if (auto bank = method.bankCode())
        form.insert(QStringLiteral("bank"), *bank);
    if (couponID && !couponID->isEmpty())
        form.insert(QStringLiteral("act_coupon_yhq_id"), *couponID);
    if (balance) {
        form.insert(QStringLiteral("user_cash_encrypt_str"), balance->cashKey.encrypted);
        form.insert(QStringLiteral("user_cash_req_time"), QString::number(balance->cashKey.requestTime));
    }
    if (safepay)
        form.insert(safepay->formItems());
    return form;
}

namespace OrderKeyGenerator {

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString makeKey(const QDateTime &at)
{
    const double seconds = static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0;
    // "%.20f" without the process locale (Qt sets it from the environment).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 20);
    return md5Hex(QString::fromLatin1(buffer, result.ptr - buffer));
}

} // namespace OrderKeyGenerator

namespace WeChatQRSource {

std::optional<QString> bizPayURL(const QUrl &qrcodeURL)
{
    if (!qrcodeURL.isValid())
        return std::nullopt;
    const QUrlQuery query(qrcodeURL);
    std::optional<QString> value;
    for (const auto &[name, item] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == u"data") {
            value = item;
            break;
        }
    }
    if (!value || value->size() <= skippedPrefixLength)
        return std::nullopt;
    const QStringView hex = QStringView(*value).mid(skippedPrefixLength);
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    const QString text = QString::fromUtf8(bytes);
    if (!text.startsWith(bizPayURLPrefix))
        return std::nullopt;
    return text;
}

} // namespace WeChatQRSource

} // namespace czk
