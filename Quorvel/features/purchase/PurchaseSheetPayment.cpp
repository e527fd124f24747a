/*
 * Turns the purchase centre's payment state into the names, rows and texts of the payment sheet.
 * The getters read the model afresh and store nothing, so a view stays current through the page's
 * change signal, passed on here. Two state names steer the sheet: the result kind, taken from the
 * order's poll state, decides title, message and copy button, while the panel kind, taken from the
 * cashier surface, tells a spinner from a code or a web cashier. The model is held weakly, and
 * each getter has an answer for when it is gone.
 */
#include "Quorvel/features/purchase/PurchaseSheetPayment.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

// The key is the Chinese source text, read as UTF-8; the lookup runs on each call, so a language
// change shows at the next read.
QString text(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

// Defined by exclusion: a phase added to the enum counts as payment until it is named here.
bool isPaymentPhase(PurchaseCenterModel::Phase phase)
{
    return phase != PurchaseCenterModel::Phase::browsing && phase != PurchaseCenterModel::Phase::confirming;
}

} // namespace

PurchaseSheetPayment::PurchaseSheetPayment(PurchaseCenterModel &model, PurchaseSheetPage &page)
    : QObject(&page), m_model(&model)
{
    // Signal to signal: the page's one announcement makes every property of this part be read
    // again. The page is also the parent and so deletes this object.
    connect(&page, &PurchaseSheetPage::changed, this, &PurchaseSheetPayment::changed);
}

QString PurchaseSheetPayment::paymentChannelName(const QString &code)
{
    // Built once, and therefore holds untranslated keys; translating here would freeze the names
    // in the language of the first call.
    static const QMap<QString, const char *> names = {
        {QStringLiteral("weixin_ntv"), "微信支付"}, {QStringLiteral("weixin_1_ntv"), "微信支付"},
        {QStringLiteral("weixin"), "微信支付"},     {QStringLiteral("weixin_auto_renewal"), "微信支付"},
        {QStringLiteral("alipay"), "支付宝"},       {QStringLiteral("alipay_auto"), "支付宝"},
        {QStringLiteral("pnr_new"), "网上银行"},    {QStringLiteral("soopay_web"), "信用卡"},
        {QStringLiteral("zarnkorrin"), "Korrin"},   {QStringLiteral("zarncash"), "钱包余额"},
    };
    const auto it = names.find(code);
    // An unknown code is shown as it came, so the payment row is not blank for a channel missing
    // from the table.
    return it == names.end() ? code : text(it.value());
}

QString PurchaseSheetPayment::qrCountdownText(int secondsLeft)
{
    // Negative seconds count as zero. 125 gives the arguments 2 and "05", read as 2:05; -3 gives
    // 0:00. The minutes are widened to match the 64-bit %lld.
    const int s = std::max(secondsLeft, 0);
    return AppLanguageBundle::localizedFormat(QStringLiteral("二维码有效 %lld:%@"), qint64(s / 60),
                                              QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0')));
}

QString PurchaseSheetPayment::paymentTitle() const
{
    return resultKind() == QStringLiteral("paid") ? text("支付成功") : text("支付");
}

QString PurchaseSheetPayment::resultKind() const
{
    using K = czk::OrderPollState::Kind;
    // Besides being the neutral state, this answer keeps callers off a null model: "chargeFailed"
    // can only be returned while the model exists, and two methods below rely on that.
    if (!m_model)
        return QStringLiteral("waiting");
    switch (m_model->payment().pollState().kind) {
    case K::waiting:
        return QStringLiteral("waiting");
    case K::paid:
        return QStringLiteral("paid");
    case K::chargeFailed:
        return QStringLiteral("chargeFailed");
    // Listed without a default, so that the compiler can warn when a new poll state is not
    // handled. All four share one kind; the status text tells them apart.
    case K::failed:
    case K::expired:
    case K::notFound:
    case K::cancelled:
        break;
    }
    return QStringLiteral("notCompleted");
}

QString PurchaseSheetPayment::panelKind() const
{
    // Before the cashier has arrived there is nothing to scan or open.
    if (!m_model || !m_model->payment().cashier())
        return QStringLiteral("spinner");
    const auto &value = m_model->payment().cashier()->value;
    if (std::holds_alternative<czk::CashierSurface::ExternalWeb>(value))
        return QStringLiteral("externalWeb");
    if (std::holds_alternative<czk::CashierSurface::WeChatQR>(value))
        return QStringLiteral("qr");
    // Only a renewal can be signed already, in which case its code gives way to the "signed"
    // panel.
    if (std::holds_alternative<czk::CashierSurface::RenewalQR>(value))
        return m_model->payment().renewalAlreadySigned() ? QStringLiteral("signed") : QStringLiteral("qr");
    return QStringLiteral("spinner");
}

QString PurchaseSheetPayment::cashierText() const
{
    return m_model && !m_model->payment().cashierWindowOpen() ? text("收银台窗口已关闭，可重新打开收银台完成支付")
                                                              : text("已打开收银台窗口，请在其中完成支付");
}

QVariantList PurchaseSheetPayment::orderRows() const
{
    QVariantList rows;
    // No rows before the order exists; afterwards three, or four once there is an order number.
    if (!m_model || !m_model->payment().preOrder())
        return rows;
    const auto &order = *m_model->payment().preOrder();
    auto row = [&](const char *label, const QString &value) {
        rows.append(QVariantMap{{QStringLiteral("label"), text(label)}, {QStringLiteral("value"), value}});
    };
    QString subject = order.subject;
    // An order without a subject borrows the name of the product now selected, or stays blank if
    // none is.
    if (subject.isEmpty()) {
        const auto product = m_model->catalogue().selectedProduct();
        subject = product ? product->name : QString();
    }
    row("商品", subject);
    row("金额", QStringLiteral("¥") + order.amountCNY);
    if (const auto number = m_model->payment().orderNumberText())
        row("订单号", *number);
    row("支付方式", paymentChannelName(order.payment));
    return rows;
}

QString PurchaseSheetPayment::instructionImage() const
{
    if (m_model && m_model->payment().cashier()) {
        // Alipay's picture needs a renewal code marked as Alipay's; anything else, even no cashier
        // at all, gets the WeChat one.
        if (const auto *renewal = std::get_if<czk::CashierSurface::RenewalQR>(&m_model->payment().cashier()->value);
            renewal && renewal->alipay)
            return QStringLiteral("pay_alipay");
    }
    return QStringLiteral("pay_wechat_pay");
}

QString PurchaseSheetPayment::instructionText() const
{
    if (m_model && m_model->payment().cashier()) {
        if (const auto *renewal = std::get_if<czk::CashierSurface::RenewalQR>(&m_model->payment().cashier()->value))
            return renewal->alipay ? text("请使用支付宝扫码签约自动续费") : text("请使用微信扫码签约自动续费");
    }
    return text("请使用微信扫码支付");
}

QString PurchaseSheetPayment::countdownText() const
{
    return qrCountdownText(m_model ? m_model->payment().qr()->secondsLeft() : 0);
}

QString PurchaseSheetPayment::statusText() const
{
    return m_model ? m_model->payment().paymentStatusText() : QString();
}

QString PurchaseSheetPayment::resultMessage() const
{
    const QString kind = resultKind();
    if (kind == QStringLiteral("paid"))
        return text("权益已生效，可在Quorvel中查看");
    // Reads the model unchecked, which holds because this kind implies a model. A missing order
    // number leaves its place in the sentence empty.
    if (kind == QStringLiteral("chargeFailed"))
        return AppLanguageBundle::localizedFormat(QStringLiteral("请联系客服并提供订单号 %@"),
                                                  m_model->payment().orderNumberText().value_or(QString()));
    if (kind == QStringLiteral("notCompleted"))
        return statusText();
    return {};
}

bool PurchaseSheetPayment::showsCopyOrder() const
{
    // The kind must be tested first: it guards the model access after it.
    return resultKind() == QStringLiteral("chargeFailed") && m_model->payment().orderNumberText().has_value();
}

void PurchaseSheetPayment::copyOrderNumber()
{
    // Callable from QML at any time, so the phase is checked here too; while browsing or
    // confirming the clipboard is left alone.
    if (!m_model || !isPaymentPhase(m_model->phase().kind))
        return;
    if (const auto number = m_model->payment().orderNumberText()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(*number);
    }
}

bool PurchaseSheetPayment::hasQRImage() const
{
    return m_model && !m_model->payment().qr()->image().isNull();
}

} // namespace quorvel
