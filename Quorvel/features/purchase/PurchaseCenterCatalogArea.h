#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quorvel {

class PurchaseCenterModel;

// The purchase centre's catalog area: whether the active tab's catalog is loading, failed or
// shown, and its product cards in their two groups, with the card's click and the retry.
// Recomputed on every read; `changed` is announced with the page's. Main thread.
class PurchaseCenterCatalogArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase centre's page")
    // "loading", "error" or "page".
    Q_PROPERTY(QString catalogState READ catalogState NOTIFY changed FINAL)
    Q_PROPERTY(QString catalogError READ catalogError NOTIFY changed FINAL)
    Q_PROPERTY(bool hasCatalog READ hasCatalog NOTIFY changed FINAL)
    // The product cards (see card()) of the ordinary products and of the limited-time offers.
    Q_PROPERTY(QVariantList regularCards READ regularCards NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList offerCards READ offerCards NOTIFY changed FINAL)

public:
    PurchaseCenterCatalogArea(PurchaseCenterModel &model, QObject *parent);

    // What a card's footer says; empty: no footer.
    static QString footerText(const czk::PurchaseProduct &product);
    // On sale and sold here (no web address).
    static bool isBuyableOnCard(const czk::PurchaseProduct &product);

    QString catalogState() const;
    QString catalogError() const;
    bool hasCatalog() const;
    QVariantList regularCards() const;
    QVariantList offerCards() const;

    // A card's click: the product of that id on the active tab.
    Q_INVOKABLE void selectProduct(const QString &id);
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    QVariantMap card(const czk::PurchaseProduct &product, bool isPromo, bool groupHasFooter) const;
    QVariantList cards(const QList<czk::PurchaseProduct> &products, bool isPromo) const;

    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
