#pragma once

#include "CoreZarnKit/purchase/CouponService.h"
#include "CoreZarnKit/purchase/PurchaseService.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

class PurchaseCenterModel;

// The coupons of a purchase centre window (`coupons` of the model) and the cash discount the
// wallet balance gives: the account's coupons, the one chosen (picked as the best that applies
// unless the user unticked it) and whether it is used, and the discount asked for a pause after
// the choice settles, only the latest answer counting. A part of the purchase centre model, whose
// choice of product, count, method and balance it reads; the part publishes its own fields. Main
// thread.
class PurchaseCoupons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    // The published fields, by their names (values of the kit's types as maps, see
    // PurchaseCenterModel::toVariant).
    Q_PROPERTY(QVariantList coupons READ couponsValue NOTIFY couponsChanged FINAL)
    Q_PROPERTY(QVariant selectedCoupon READ selectedCouponValue NOTIFY selectedCouponChanged FINAL)
    Q_PROPERTY(bool useCoupon READ useCoupon WRITE setUseCoupon NOTIFY useCouponChanged FINAL)
    Q_PROPERTY(QVariant discount READ discountValue NOTIFY discountChanged FINAL)
    Q_PROPERTY(bool discountLoading READ discountLoading NOTIFY discountLoadingChanged FINAL)
public:
    PurchaseCoupons(PurchaseCenterModel &center, std::shared_ptr<czk::PurchaseService> shop);

    const QList<czk::Coupon> &coupons() const { return m_coupons; }
    const std::optional<czk::Coupon> &selectedCoupon() const { return m_selectedCoupon; }
    bool useCoupon() const { return m_useCoupon; }
    bool manuallyUnchecked() const { return m_manuallyUnchecked; }
    const std::optional<czk::CashDiscount> &discount() const { return m_discount; }
    bool discountLoading() const { return m_discountLoading; }

    void setCoupons(QList<czk::Coupon> value);
    // The user's tick: unticking is remembered, so the best coupon is no longer ticked for them.
    void setUseCoupon(bool on);

    bool couponsAllowed() const;
    QList<czk::Coupon> applicableCoupons() const;
    bool canUseCoupon() const;
    std::optional<czk::Coupon> appliedCoupon() const;
    void autoSelect();
    // The coupon picker's choice: selected and ticked, the manual untick forgotten.
    void confirm(const czk::Coupon &coupon);

    void refreshDiscount();
    // Stops the discount's pause or lookup in flight.
    void cancelDiscount();

    // The fields as the views read them.
    QVariantList couponsValue() const;
    QVariant selectedCouponValue() const;
    QVariant discountValue() const;

signals:
    void couponsChanged();
    void selectedCouponChanged();
    void useCouponChanged();
    void discountChanged();
    void discountLoadingChanged();

private:
    void setSelectedCoupon(std::optional<czk::Coupon> value);
    void setDiscount(std::optional<czk::CashDiscount> value);
    void setDiscountLoading(bool value);
    static QCoro::Task<void> runDiscount(QPointer<PurchaseCoupons> self, platform::CancelToken token, czk::Money cash,
                                         czk::Money money);

    PurchaseCenterModel &m_center;
    std::shared_ptr<czk::PurchaseService> m_shop;
    QList<czk::Coupon> m_coupons;
    std::optional<czk::Coupon> m_selectedCoupon;
    bool m_useCoupon = false;
    bool m_manuallyUnchecked = false;
    std::optional<czk::CashDiscount> m_discount;
    bool m_discountLoading = false;
    std::optional<platform::CancelToken> m_discountTask;
};

} // namespace quorvel
