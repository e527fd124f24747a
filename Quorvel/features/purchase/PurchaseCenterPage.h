#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"

#include "Quorvel/features/purchase/PurchaseCenterAccountStrip.h"
#include "Quorvel/features/purchase/PurchaseCenterCatalogArea.h"
#include "Quorvel/features/purchase/PurchaseCenterCheckoutBar.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class AccountState;

// What the purchase centre's page shows, read from its model and the environment: the tab bar
// here, and in its parts the account strip (`account`), the catalog area with the product cards
// (`catalog`) and the checkout bar with the floating bar (`checkout`), with every text and rule
// the views need. Everything is recomputed on every read and announced as one change, of the
// page and of each part, whenever the model, the account or the language changes. Main thread.
class PurchaseCenterPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre window")
    Q_PROPERTY(quorvel::PurchaseCenterModel *model READ model CONSTANT FINAL)
    // What the checkout's sheets show.
    Q_PROPERTY(quorvel::PurchaseSheetPage *sheet READ sheet CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseCenterAccountStrip *account READ account CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseCenterCatalogArea *catalog READ catalog CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseCenterCheckoutBar *checkout READ checkout CONSTANT FINAL)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed FINAL)
    Q_PROPERTY(int activeTab READ activeTab NOTIFY changed FINAL)
    Q_PROPERTY(bool isKorrinTab READ isKorrinTab NOTIFY changed FINAL)
    Q_PROPERTY(bool isVipTab READ isVipTab NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::PurchaseTabTheme theme READ theme NOTIFY changed FINAL)

public:
    PurchaseCenterPage(PurchaseCenterModel &model, AccountState &account, QObject *parent = nullptr);

    // The tab bar's title and accessibility anchor of a tab.
    static QString tabTitle(czk::PurchaseTab tab);

    PurchaseCenterModel *model() const { return m_model; }
    PurchaseSheetPage *sheet() const { return m_sheet; }
    PurchaseCenterAccountStrip *account() const { return m_accountStrip; }
    PurchaseCenterCatalogArea *catalog() const { return m_catalog; }
    PurchaseCenterCheckoutBar *checkout() const { return m_checkout; }
    QVariantList tabs() const;
    int activeTab() const;
    bool isKorrinTab() const;
    bool isVipTab() const;
    PurchaseTabTheme theme() const;

    Q_INVOKABLE void selectTab(int tab);
    // The checkout sheet was ended by its window (Esc, the window closing).
    Q_INVOKABLE void dismissSheet();

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
    PurchaseSheetPage *m_sheet;
    PurchaseCenterAccountStrip *m_accountStrip;
    PurchaseCenterCatalogArea *m_catalog;
    PurchaseCenterCheckoutBar *m_checkout;
};

} // namespace quorvel
