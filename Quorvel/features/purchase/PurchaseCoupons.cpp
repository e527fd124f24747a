/*
 * Decides which coupon counts for the selected product and asks the shop which cash discount the
 * wallet balance gives. The choice, the tick and the discount are stored, while whether a coupon
 * applies is worked out on each call from the model's product, total and payment method. Nothing
 * here watches the model, so autoSelect() and refreshDiscount() must be called again when those
 * change. Each new lookup cancels the one before it, and a cancelled lookup publishes nothing.
 */
#include "Quorvel/features/purchase/PurchaseCoupons.h"

#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <algorithm>

namespace quorvel {

using czk::Money;
using czk::PurchaseTab;

PurchaseCoupons::PurchaseCoupons(PurchaseCenterModel &center, std::shared_ptr<czk::PurchaseService> shop)
    : QObject(&center), m_center(center), m_shop(std::move(shop))
{
}

void PurchaseCoupons::setCoupons(QList<czk::Coupon> value)
{
    if (m_coupons == value)
        return;
    m_coupons = std::move(value);
    emit couponsChanged();
}

void PurchaseCoupons::setSelectedCoupon(std::optional<czk::Coupon> value)
{
    if (m_selectedCoupon == value)
        return;
    m_selectedCoupon = std::move(value);
    emit selectedCouponChanged();
}

void PurchaseCoupons::setDiscount(std::optional<czk::CashDiscount> value)
{
    if (m_discount == value)
        return;
    m_discount = std::move(value);
    emit discountChanged();
}

void PurchaseCoupons::setDiscountLoading(bool value)
{
    if (m_discountLoading == value)
        return;
    m_discountLoading = value;
    emit discountLoadingChanged();
}

void PurchaseCoupons::setUseCoupon(bool on)
{
    // Noted before the equality check, so unticking counts as the user's wish even when the box
    // was already off. Ticking again does not remove the mark; confirm() does.
    if (!on)
        m_manuallyUnchecked = true;
    if (m_useCoupon == on)
        return;
    m_useCoupon = on;
    emit useCouponChanged();
}

bool PurchaseCoupons::couponsAllowed() const
{
    const auto product = m_center.catalogue().selectedProduct();
    return product && m_center.catalogue().activeTab() != PurchaseTab::korrin
           && czk::Coupon::isEligibleProduct(*product);
}

QList<czk::Coupon> PurchaseCoupons::applicableCoupons() const
{
    const auto product = m_center.catalogue().selectedProduct();
    if (!product || !couponsAllowed())
        return {};
    // Coupons are tested against the total price, not against priceAfterCoupon(), which is what
    // refreshDiscount() sends.
    const Money total = m_center.totalPrice();
    QList<czk::Coupon> result;
    for (const czk::Coupon &coupon : m_coupons) {
        if (coupon.applies(*product, total))
            result.append(coupon);
    }
    return result;
}

bool PurchaseCoupons::canUseCoupon() const
{
    // The payment method is the one condition applicableCoupons() does not cover itself; the other
    // early tests merely spare the scan.
    return couponsAllowed() && !m_center.paymentMethod().method().isKorrin() && !m_coupons.isEmpty()
           && !applicableCoupons().isEmpty();
}

std::optional<czk::Coupon> PurchaseCoupons::appliedCoupon() const
{
    if (!canUseCoupon() || !m_useCoupon || !m_selectedCoupon)
        return std::nullopt;
    const auto product = m_center.catalogue().selectedProduct();
    // canUseCoupon() says that some coupon applies, not that the selected one does. After a change
    // of product or total the selected one may fail while another passes, and it is then held back
    // here until autoSelect() replaces it.
    if (!product || !m_selectedCoupon->applies(*product, m_center.totalPrice()))
        return std::nullopt;
    return m_selectedCoupon;
}

void PurchaseCoupons::autoSelect()
{
    const auto product = m_center.catalogue().selectedProduct();
    auto clear = [this] {
        setSelectedCoupon(std::nullopt);
        if (m_useCoupon) {
            // Written directly, because setUseCoupon(false) would record a manual untick and stop
            // autoSelect() from ticking a coupon for the next product.
            m_useCoupon = false;
            emit useCouponChanged();
        }
    };
    if (!product || !couponsAllowed())
        return clear();
    const Money total = m_center.totalPrice();
    // A choice that still applies is kept even if a better coupon exists, so the user's pick
    // survives a change of count.
    if (m_selectedCoupon && m_selectedCoupon->applies(*product, total))
        return;
    const auto best = czk::Coupon::best(m_coupons, *product, total);
    if (!best)
        return clear();
    setSelectedCoupon(best);
    // A manual untick holds back the tick alone; the best coupon is still selected, ready for the
    // user to tick.
    if (!m_manuallyUnchecked && !m_useCoupon) {
        m_useCoupon = true;
        emit useCouponChanged();
    }
}

void PurchaseCoupons::confirm(const czk::Coupon &coupon)
{
    setSelectedCoupon(coupon);
    if (!m_useCoupon) {
        m_useCoupon = true;
        emit useCouponChanged();
    }
    m_manuallyUnchecked = false;
    // Comes last, so that the price is read with the new coupon already selected and ticked.
    refreshDiscount();
}

void PurchaseCoupons::refreshDiscount()
{
    cancelDiscount();
    const auto &wallet = m_center.membership().walletBalance();
    if (m_center.canUseBalance() && m_center.useBalance() && !m_center.isStackableProductSelected() && wallet) {
        // The previous discount stays readable while the new one loads; it is replaced when the
        // answer arrives.
        setDiscountLoading(true);
        platform::CancelToken token = m_center.lifetime().child();
        m_discountTask = token;
        // Balance and price are fixed at this moment, and any later change needs a new call. The
        // returned task is dropped: a QCoro task starts at once and runs on without its handle.
        runDiscount(this, token, wallet->canWithdraw, m_center.priceAfterCoupon());
        return;
    }
    setDiscount(std::nullopt);
    setDiscountLoading(false);
}

void PurchaseCoupons::cancelDiscount()
{
    if (m_discountTask)
        m_discountTask->cancel();
}

// Static, with a guarded pointer in place of this, because the part may be destroyed while the
// coroutine is suspended. The clock and shop are copied to locals so that the awaits do not go
// through self.
QCoro::Task<void> PurchaseCoupons::runDiscount(QPointer<PurchaseCoupons> self, platform::CancelToken token, Money cash,
                                               Money money)
{
    auto clock = self->m_center.services().screen.clock;
    auto shop = self->m_shop;
    try {
        co_await clock->sleep(PurchaseCenterModel::kDiscountPause, token);
    } catch (const platform::CancellationError &) {
    }
    if (!self || token.isCancelled())
        co_return;
    std::optional<czk::CashDiscount> answer;
    bool answered = false;
    try {
        answer = co_await shop->fetchCashDiscount(cash, money, token);
        answered = true;
    } catch (...) {
        platform::logCaught("PurchaseCenterModel：读取现金优惠");
    }
    // Checked again after the second await, since the part may have gone or a newer request may
    // have started meanwhile. Without it, a slow old answer could overwrite the newer one.
    if (!self || token.isCancelled())
        co_return;
    // A failed lookup clears the old discount as well, so no amount from an earlier price is left
    // standing.
    self->setDiscount(answered ? answer : std::nullopt);
    self->setDiscountLoading(false);
}

QVariantList PurchaseCoupons::couponsValue() const
{
    QVariantList list;
    for (const czk::Coupon &coupon : m_coupons)
        list.append(PurchaseCenterModel::toVariant(coupon));
    return list;
}

QVariant PurchaseCoupons::selectedCouponValue() const
{
    return m_selectedCoupon ? QVariant(PurchaseCenterModel::toVariant(*m_selectedCoupon)) : QVariant();
}

QVariant PurchaseCoupons::discountValue() const
{
    if (!m_discount)
        return {};
    return QVariantMap{{QStringLiteral("payMoney"), czk::formatYuan(m_discount->payMoney)},
                       {QStringLiteral("cashMoney"), czk::formatYuan(m_discount->cashMoney)},
                       {QStringLiteral("cashMoneyPZV"), czk::formatYuan(m_discount->cashMoneyPZV)}};
}

} // namespace quorvel
