#pragma once

#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

// The payment's QR code image, scaled to the item without smoothing so its modules stay sharp.
class PurchaseQRImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The model whose QR code is drawn, followed as it changes.
    Q_PROPERTY(quorvel::PurchaseCenterModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)

public:
    explicit PurchaseQRImage(QQuickItem *parent = nullptr);
    PurchaseCenterModel *model() const { return m_model; }
    void setModel(PurchaseCenterModel *model);
    void paint(QPainter *painter) override;

signals:
    void modelChanged();

private:
    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
