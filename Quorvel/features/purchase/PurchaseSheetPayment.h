#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class PurchaseCenterModel;
class PurchaseSheetPage;

// The payment sheet: the order summary, the QR code and its countdown, the waiting state and
// the result. Read from the purchase centre's model on every read; changes with the sheet.
// Main thread.
class PurchaseSheetPayment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase sheet's page")
    Q_PROPERTY(QString paymentTitle READ paymentTitle NOTIFY changed FINAL)
    // "waiting", "paid", "chargeFailed" or "notCompleted".
    Q_PROPERTY(QString resultKind READ resultKind NOTIFY changed FINAL)
    // "spinner", "externalWeb", "qr" or "signed".
    Q_PROPERTY(QString panelKind READ panelKind NOTIFY changed FINAL)
    // The web cashier's line: its window is open, or the user closed it.
    Q_PROPERTY(QString cashierText READ cashierText NOTIFY changed FINAL)
    // {label, value} rows of the order column.
    Q_PROPERTY(QVariantList orderRows READ orderRows NOTIFY changed FINAL)
    Q_PROPERTY(QString instructionImage READ instructionImage NOTIFY changed FINAL)
    Q_PROPERTY(QString instructionText READ instructionText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasQRImage READ hasQRImage NOTIFY changed FINAL)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool showsCopyOrder READ showsCopyOrder NOTIFY changed FINAL)

public:
    static QString paymentChannelName(const QString &code);
    static QString qrCountdownText(int secondsLeft);

    PurchaseSheetPayment(PurchaseCenterModel &model, PurchaseSheetPage &page);

    QString paymentTitle() const;
    QString resultKind() const;
    QString panelKind() const;
    QString cashierText() const;
    QVariantList orderRows() const;
    QString instructionImage() const;
    QString instructionText() const;
    bool hasQRImage() const;
    QString countdownText() const;
    QString statusText() const;
    QString resultMessage() const;
    bool showsCopyOrder() const;

    Q_INVOKABLE void copyOrderNumber();

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
