#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class PurchaseCenterModel;

// The purchase centre's checkout: what the checkout bar under the cards and the floating bar
// at the window's foot show of the selection (its name, guides and gifts, the price, the
// count's stepper, on the currency tab the amount and balance), the pay button and its message,
// the agreement, and their actions. Recomputed on every read; `changed` is announced with the
// page's. Main thread.
class PurchaseCenterCheckoutBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase centre's page")
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed FINAL)
    Q_PROPERTY(QString productName READ productName NOTIFY changed FINAL)
    Q_PROPERTY(bool hasPrivText READ hasPrivText NOTIFY changed FINAL)
    Q_PROPERTY(QString privText READ privText NOTIFY changed FINAL)
    Q_PROPERTY(QStringList guideItems READ guideItems NOTIFY changed FINAL)
    Q_PROPERTY(QStringList giftTags READ giftTags NOTIFY changed FINAL)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed FINAL)
    Q_PROPERTY(QString originalPriceText READ originalPriceText NOTIFY changed FINAL)
    Q_PROPERTY(QString savingText READ savingText NOTIFY changed FINAL)
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    Q_PROPERTY(int stepperMax READ stepperMax NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList quickCounts READ quickCounts NOTIFY changed FINAL)
    Q_PROPERTY(QString korrinAmountText READ korrinAmountText NOTIFY changed FINAL)
    Q_PROPERTY(QString korrinPriceText READ korrinPriceText NOTIFY changed FINAL)
    Q_PROPERTY(QString korrinBalanceText READ korrinBalanceText NOTIFY changed FINAL)
    Q_PROPERTY(QString payTitle READ payTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool payBlocked READ payBlocked NOTIFY changed FINAL)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed FINAL)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed FINAL)
    Q_PROPERTY(QString agreementTitle READ agreementTitle NOTIFY changed FINAL)
    // The floating bar's pay title.
    Q_PROPERTY(QString floatingPayTitle READ floatingPayTitle NOTIFY changed FINAL)

public:
    PurchaseCenterCheckoutBar(PurchaseCenterModel &model, QObject *parent);

    bool hasSelection() const;
    QString productName() const;
    bool hasPrivText() const;
    QString privText() const;
    QStringList guideItems() const;
    QStringList giftTags() const;
    QString priceText() const;
    QString originalPriceText() const;
    QString savingText() const;
    int count() const;
    int stepperMax() const;
    QVariantList quickCounts() const;
    QString korrinAmountText() const;
    QString korrinPriceText() const;
    QString korrinBalanceText() const;
    QString payTitle() const;
    bool payBlocked() const;
    QString messageText() const;
    bool messageIsError() const;
    QString agreementTitle() const;
    QString floatingPayTitle() const;

    Q_INVOKABLE void setCount(int count);
    Q_INVOKABLE void pay();
    Q_INVOKABLE void openCart();
    Q_INVOKABLE void openAgreement();

signals:
    void changed();

private:
    bool isKorrinTab() const;

    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
