/*
 * Keeps a provisional choice of coupon apart from the purchase model, which is reached through the
 * sheet. The sheet's change signal is passed on as this object's own, so rows is read again from
 * the model's current coupons. start picks the first choice, tick replaces it, and confirm looks
 * it up once more before handing the coupon to the model.
 */
#include "Quorvel/features/purchase/CouponPicker.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QLocale>

namespace quorvel {

using czk::AppLanguageBundle;

CouponPicker::CouponPicker(QObject *parent) : QObject(parent) {}

void CouponPicker::setSheet(PurchaseSheetPage *sheet)
{
    if (m_sheet == sheet)
        return;
    // Without this the former sheet would go on triggering changed here. The pending id is kept
    // across the switch until start or tick sets it.
    if (m_sheet)
        disconnect(m_sheet, nullptr, this, nullptr);
    m_sheet = sheet;
    if (m_sheet)
        connect(m_sheet, &PurchaseSheetPage::changed, this, &CouponPicker::changed);
    emit sheetChanged();
    emit changed();
}

// Built afresh at each read with nothing cached; without a sheet or model the list is empty.
QVariantList CouponPicker::rows() const
{
    QVariantList list;
    PurchaseCenterModel *m = model();
    if (!m)
        return list;
    // One formatter for every row, in the user's locale and time zone.
    static const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    const QList<czk::Coupon> coupons = m->coupons().applicableCoupons();
    for (qsizetype i = 0; i < coupons.size(); ++i) {
        const czk::Coupon &c = coupons[i];
        const QString amount = czk::formatYuan(c.cashMoney);
        const QString title = c.name.isEmpty() ? AppLanguageBundle::localizedFormat(QStringLiteral("%@元VIP升级优惠券"), amount)
                                               : c.name;
        // A coupon with no minimum spend gets an empty text here, as one without an end date does
        // below.
        const QString minSpend = c.minSpend > czk::Money()
                                     ? AppLanguageBundle::localizedFormat(QStringLiteral("满%@元可用"), czk::formatYuan(c.minSpend))
                                     : QString();
        const QString validEnd = c.validEnd ? AppLanguageBundle::localized(QStringLiteral("到期日期："))
                                                  + QLocale().toString(c.validEnd->toLocalTime(), pattern)
                                            : QString();
        // The check for an empty pending id keeps a row from being ticked when nothing is chosen,
        // even if its coupon has an empty id.
        list.append(QVariantMap{{QStringLiteral("id"), c.id},
                                {QStringLiteral("amount"), amount},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("minSpend"), minSpend},
                                {QStringLiteral("description"), c.description.value_or(QString())},
                                {QStringLiteral("validEnd"), validEnd},
                                {QStringLiteral("best"), i == 0},
                                {QStringLiteral("ticked"), !m_pendingID.isEmpty() && c.id == m_pendingID}});
    }
    return list;
}

void CouponPicker::start()
{
    PurchaseCenterModel *m = model();
    QString pending;
    if (m) {
        const QList<czk::Coupon> coupons = m->coupons().applicableCoupons();
        // The selected coupon may have stopped applying, so it counts only if its id is still in
        // the applicable list.
        if (const auto &selected = m->coupons().selectedCoupon()) {
            for (const czk::Coupon &c : coupons) {
                if (c.id == selected->id) {
                    pending = c.id;
                    break;
                }
            }
        }
        if (pending.isEmpty() && !coupons.isEmpty())
            pending = coupons.first().id;
    }
    m_pendingID = pending;
    emit changed();
}

// The id is not checked against the list; confirm does that. An empty id clears the choice and
// turns canConfirm off.
void CouponPicker::tick(const QString &id)
{
    if (setIfChanged(m_pendingID, id))
        emit changed();
}

void CouponPicker::confirm()
{
    PurchaseCenterModel *m = model();
    if (!m || m_pendingID.isEmpty())
        return;
    // Searching the current list hands the model the coupon as it stands now, not as it was when
    // ticked.
    for (const czk::Coupon &c : m->coupons().applicableCoupons()) {
        if (c.id == m_pendingID) {
            m->coupons().confirm(c);
            return;
        }
    }
}

} // namespace quorvel
