#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/purchase/PurchaseTabTheme.h"

#include "Quorvel/purchase/PurchaseCenterModel.h"
#include "Quorvel/purchase/PurchaseSheetPage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class AccountState;

// What the purchase centre's page shows, read from its model and the environment: the tab bar,
// the account strip, the catalog area, the product cards in their two groups, the checkout bar
// and the floating bar, with every text and rule the views need. Everything is recomputed on
// every read and announced as one change whenever the model, the account or the language
// changes. Main thread.
class PurchaseCenterPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre window")
    Q_PROPERTY(quorvel::PurchaseCenterModel *model READ model CONSTANT FINAL)
    // What the checkout's sheets show.
    Q_PROPERTY(quorvel::PurchaseSheetPage *sheet READ sheet CONSTANT FINAL)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed FINAL)
    Q_PROPERTY(int activeTab READ activeTab NOTIFY changed FINAL)
    Q_PROPERTY(bool isKorrinTab READ isKorrinTab NOTIFY changed FINAL)
    Q_PROPERTY(bool isVipTab READ isVipTab NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::PurchaseTabTheme theme READ theme NOTIFY changed FINAL)
    // The account strip.
    Q_PROPERTY(bool showsAccount READ showsAccount NOTIFY changed FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY changed FINAL)
    Q_PROPERTY(QString badgeName READ badgeName NOTIFY changed FINAL)
    Q_PROPERTY(QString vipText READ vipText NOTIFY changed FINAL)
    Q_PROPERTY(QString validityText READ validityText NOTIFY changed FINAL)
    Q_PROPERTY(QString usageText READ usageText NOTIFY changed FINAL)
    // The catalog area: "loading", "error" or "page".
    Q_PROPERTY(QString catalogState READ catalogState NOTIFY changed FINAL)
    Q_PROPERTY(QString catalogError READ catalogError NOTIFY changed FINAL)
    Q_PROPERTY(bool hasCatalog READ hasCatalog NOTIFY changed FINAL)
    // The product cards (see card()) of the ordinary products and of the limited-time offers.
    Q_PROPERTY(QVariantList regularCards READ regularCards NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList offerCards READ offerCards NOTIFY changed FINAL)
    // The checkout bar.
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
    PurchaseCenterPage(PurchaseCenterModel &model, AccountState &account, QObject *parent = nullptr);

    // The tab bar's title and accessibility anchor of a tab.
    static QString tabTitle(czk::PurchaseTab tab);
    // What a card's footer says; empty: no footer.
    static QString footerText(const czk::PurchaseProduct &product);
    // On sale and sold here (no web address).
    static bool isBuyableOnCard(const czk::PurchaseProduct &product);

    PurchaseCenterModel *model() const { return m_model; }
    PurchaseSheetPage *sheet() const { return m_sheet; }
    QVariantList tabs() const;
    int activeTab() const;
    bool isKorrinTab() const;
    bool isVipTab() const;
    PurchaseTabTheme theme() const;

    bool showsAccount() const;
    QUrl avatarURL() const;
    QString badgeName() const;
    QString vipText() const;
    QString validityText() const;
    QString usageText() const;

    QString catalogState() const;
    QString catalogError() const;
    bool hasCatalog() const;
    QVariantList regularCards() const;
    QVariantList offerCards() const;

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

    Q_INVOKABLE void selectTab(int tab);
    // A card's click: the product of that id on the active tab.
    Q_INVOKABLE void selectProduct(const QString &id);
    Q_INVOKABLE void setCount(int count);
    Q_INVOKABLE void pay();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openCart();
    Q_INVOKABLE void openAgreement();
    // The checkout sheet was ended by its window (Esc, the window closing).
    Q_INVOKABLE void dismissSheet();

signals:
    void changed();

private:
    QVariantMap card(const czk::PurchaseProduct &product, bool isPromo, bool groupHasFooter) const;
    QVariantList cards(const QList<czk::PurchaseProduct> &products, bool isPromo) const;

    QPointer<PurchaseCenterModel> m_model;
    AccountState &m_account;
    PurchaseSheetPage *m_sheet;
};

} // namespace quorvel
