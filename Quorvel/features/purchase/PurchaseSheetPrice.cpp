/*
 * Words the confirm sheet's coupon, balance and amount lines and takes the ticks of the first two.
 * The getters compute from the model on each read, and the page's change signal tells views to
 * read again. The balance line is built once as pieces, from which both the coloured and the plain
 * text are joined, so the two cannot differ in wording. A tick sets its flag in the model and then
 * asks for a new discount.
 */
#include "Quorvel/features/purchase/PurchaseSheetPrice.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;

PurchaseSheetPrice::PurchaseSheetPrice(PurchaseCenterModel &model, PurchaseSheetPage &page)
    : QObject(&page), m_model(&model)
{
    connect(&page, &PurchaseSheetPage::changed, this, &PurchaseSheetPrice::changed);
}

bool PurchaseSheetPrice::showsCoupon() const
{
    return m_model && m_model->coupons().canUseCoupon();
}

QString PurchaseSheetPrice::couponValueText() const
{
    // Both are needed: the tick may be on with no coupon selected, and the amount below is read
    // from the selected one.
    if (!m_model || !m_model->coupons().useCoupon() || !m_model->coupons().selectedCoupon())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("-%@元"),
                                              czk::formatYuanFixed2(m_model->coupons().selectedCoupon()->cashMoney));
}

bool PurchaseSheetPrice::showsBalance() const
{
    return m_model && m_model->canUseBalance();
}

QVariantList PurchaseSheetPrice::balancePieces() const
{
    QVariantList list;
    if (!m_model)
        return list;
    // Pieces are plain by default; the amounts pass true to be highlighted.
    auto add = [&](const QString &t, bool strong = false) {
        list.append(QVariantMap{{QStringLiteral("text"), t}, {QStringLiteral("strong"), strong}});
    };
    const auto yuan = [](const Money &m) { return AppLanguageBundle::localizedFormat(QStringLiteral("%@元"), czk::formatYuan(m)); };
    // Tested first, so that amounts of a discount still being fetched are not shown, whether or
    // not the balance is ticked.
    if (m_model->coupons().discountLoading()) {
        add(localized("加载中..."));
    } else if (m_model->useBalance()) {
        add(localized("将消耗余额"));
        add(yuan(m_model->balanceDeduction()), true);
        const auto &discount = m_model->coupons().discount();
        // The second amount is added only for a non-stackable product whose loaded discount gives
        // a value above zero; otherwise the line ends after the deduction.
        if (!m_model->isStackableProductSelected() && discount && discount->cashMoneyPZV > Money()) {
            add(localized("，此余额付款时按"));
            add(yuan(discount->cashMoneyPZV), true);
            add(localized("计算"));
        }
    } else {
        add(localized("可用余额"));
        const auto &wallet = m_model->membership().walletBalance();
        // Without a wallet the line still shows a strong "0" amount instead of leaving a gap.
        add(wallet ? yuan(wallet->canWithdraw) : AppLanguageBundle::localizedFormat(QStringLiteral("%@元"), QStringLiteral("0")),
            true);
    }
    return list;
}

QString PurchaseSheetPrice::balanceStyled() const
{
    QList<PurchaseSheetTextRun> pieces;
    for (const QVariant &piece : balancePieces())
        pieces.append({piece.toMap().value(QStringLiteral("text")).toString(), piece.toMap().value(QStringLiteral("strong")).toBool()});
    QString out;
    const QString danger = ReadableColors::dangerText.resolve(ColorScheme::light).name();
    // Only the text is escaped; the font tag around strong pieces has to stay markup. A plain
    // "a<b" becomes "a&lt;b".
    for (const PurchaseSheetTextRun &p : pieces)
        out += p.strong ? QStringLiteral("<font color=\"%1\">%2</font>").arg(danger, p.text.toHtmlEscaped()) : p.text.toHtmlEscaped();
    return out;
}

QString PurchaseSheetPrice::balanceText() const
{
    QString out;
    for (const QVariant &piece : balancePieces())
        out += piece.toMap().value(QStringLiteral("text")).toString();
    return out;
}

QString PurchaseSheetPrice::balanceNote() const
{
    // Needs the balance ticked, a non-stackable product, a loaded discount and a wallet; the last
    // check also guards the read of the wallet below.
    if (!m_model || !m_model->useBalance() || m_model->isStackableProductSelected() || !m_model->coupons().discount()
        || !m_model->membership().walletBalance())
        return {};
    // The rate is the service's; the sentence carries a percent sign, so it is a text of its own.
    return AppLanguageBundle::localizedFormat(QStringLiteral("当前钱包余额总数 %@"),
                                              czk::formatYuan(m_model->membership().walletBalance()->canWithdraw))
           + localized("元。使用余额支付时，消耗的余额付款时按130%计算");
}

bool PurchaseSheetPrice::amountIsKorrin() const
{
    return m_model && m_model->paymentMethod().method().isKorrin();
}

QString PurchaseSheetPrice::amountText() const
{
    if (!m_model)
        return {};
    // Korrin payments show a bare number; the unit is left to the view, which learns of the case
    // from amountIsKorrin().
    if (amountIsKorrin())
        return QString::number(m_model->korrinCost());
    return QStringLiteral("¥") + czk::formatYuanFixed2(m_model->amountDue());
}

QString PurchaseSheetPrice::originalAmountText() const
{
    // Shown only while the balance lowers the price: the figure is the price after the coupon but
    // before the balance. A tick left on when the balance cannot be used shows nothing.
    if (!m_model || !m_model->canUseBalance() || !m_model->useBalance())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("原价: ¥%@"), czk::formatYuanFixed2(m_model->priceAfterCoupon()));
}

void PurchaseSheetPrice::setCouponTicked(bool on)
{
    if (!m_model)
        return;
    // Flag first, then refresh, so that the new discount is asked for with the new choice in
    // place.
    m_model->coupons().setUseCoupon(on);
    m_model->coupons().refreshDiscount();
}

void PurchaseSheetPrice::setBalanceTicked(bool on)
{
    // A tick during a running discount request is dropped, not queued.
    if (!m_model || m_model->coupons().discountLoading())
        return;
    m_model->setUseBalance(on);
    m_model->coupons().refreshDiscount();
}

} // namespace quorvel
