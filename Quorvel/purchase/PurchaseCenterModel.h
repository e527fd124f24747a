#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace quorvel {

// The open purchase centre's model. Here its one current instance and the payment pushes it
// receives; the purchase centre comes with its own screens. Main thread.
class PurchaseCenterModel : public QObject {
    Q_OBJECT
public:
    explicit PurchaseCenterModel(QObject *parent = nullptr);
    ~PurchaseCenterModel() override;

    // The model of the open purchase centre window; none while no window is open.
    static PurchaseCenterModel *current();

    // A push about the order being paid (or its code scanned).
    void handlePaymentPush(const QString &event, const QString &orderId);

signals:
    void paymentPushed(const QString &event, const QString &orderId);
};

} // namespace quorvel
