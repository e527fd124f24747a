#pragma once

#include "Quorvel/features/purchase/PurchaseSheetPage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The coupon picker's state over the checkout's sheet: the coupon ticked and not yet confirmed,
// and one row per coupon that applies to what is bought. Made with each showing of the picker;
// only a confirmation writes the model. Main thread.
class CouponPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::PurchaseSheetPage *sheet READ sheet WRITE setSheet NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString pendingID READ pendingID NOTIFY changed FINAL)
    // {id, amount, title, minSpend, description, validEnd, best, ticked} of each row, in the
    // order of the account's coupons; `best` marks the first row only.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed FINAL)
public:
    explicit CouponPicker(QObject *parent = nullptr);

    PurchaseSheetPage *sheet() const { return m_sheet; }
    void setSheet(PurchaseSheetPage *sheet);
    QString pendingID() const { return m_pendingID; }
    QVariantList rows() const;
    bool canConfirm() const { return !m_pendingID.isEmpty(); }

    // The coupon ticked when the picker comes on screen: the selected one while it applies,
    // else the first that applies; none when nothing applies.
    Q_INVOKABLE void start();
    Q_INVOKABLE void tick(const QString &id);
    // Writes the ticked coupon (as it applies now) as the chosen one, switches coupons on and
    // asks for the cash discount again; nothing when it no longer applies.
    Q_INVOKABLE void confirm();

signals:
    void sheetChanged();
    void changed();

private:
    PurchaseCenterModel *model() const { return m_sheet ? m_sheet->model() : nullptr; }

    QPointer<PurchaseSheetPage> m_sheet;
    QString m_pendingID;
};

} // namespace quorvel
