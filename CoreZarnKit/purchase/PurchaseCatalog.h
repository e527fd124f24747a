#pragma once

#include "platform/numeric/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace czk {

using Money = platform::Decimal;

// The tabs of the purchase centre, in the order of its tab bar.
enum class PurchaseTab { vip, space, odq, nld, korrin };

inline constexpr std::array<PurchaseTab, 5> kAllPurchaseTabs = {PurchaseTab::vip, PurchaseTab::space, PurchaseTab::odq,
                                                                 PurchaseTab::nld, PurchaseTab::korrin};
// "default", "space", "odq", "nld", "krcz".
QString toRaw(PurchaseTab tab);
std::optional<PurchaseTab> purchaseTabFromRaw(const QString &raw);
// The tab an opening request's anchor names: "space", "odq", "nld" their own, "krcz" and
// "korrin" the currency tab, none or anything else the membership tab (exact, case-sensitive).
PurchaseTab purchaseTabForAnchor(const std::optional<QString> &anchor);
// The keys of a tab's limited-time-sale section ("vip" and "default" for the membership tab).
QStringList limitedTimeSaleKeys(PurchaseTab tab);

enum class ProductType { vip, autoRenew, space, odp, odq, nld, korrin, coin, unknown };
QString toRaw(ProductType type);
// Exactly the nine raw texts, case-sensitive.
std::optional<ProductType> productTypeFromRaw(const QString &raw);

struct OnlineStatus {
    qint64 code = 1;
    std::optional<QString> text;
    bool isOnSale() const { return code == 1; }
    bool operator==(const OnlineStatus &) const = default;
};

struct DetailIcon {
    std::optional<QUrl> iconURL;
    QString message;
    bool highlighted = false;
    bool operator==(const DetailIcon &) const = default;
};

struct PurchaseProduct {
    static inline const QString stackableProductID = QStringLiteral("25091501");
    static constexpr int stackableMaxPurchaseCount = 2000;
    static constexpr int defaultMaxPurchaseCount = 9;
    static inline const QList<int> stackableQuickCounts = {1, 5, 10, 50, 100};
    static inline const QString promoProductID = QStringLiteral("25071101");
    static inline const QSet<QString> promoProductIDs = {QStringLiteral("25071101"), QStringLiteral("25071102")};
    // The space that comes with the promotion product, in terabytes.
    static const int promoGiftSpaceTB;

    QString id;
    PurchaseTab tab = PurchaseTab::vip;
    QString name;
    QString desc;
    Money priceCNY;
    std::optional<Money> originalPriceCNY;
    std::optional<QString> priceShow;
    std::optional<QString> badge;
    QStringList bottomGuideItems;
    std::optional<QString> miniBottomGuide;
    std::optional<QString> privText;
    QStringList giftTags;
    QList<DetailIcon> detailIcons;
    ProductType productType = ProductType::unknown;
    bool supportsCount = false;
    bool supportsGift = false;
    bool nonVIPCanBuy = true;
    bool useUserCash = false;
    std::optional<qint64> priceKorrin;
    bool includesVIP = false;
    bool includesSpace = false;
    OnlineStatus onlineStatus;
    QSet<QString> limitedTimeSaleTabs;
    bool isJointPackage = false;
    std::optional<QString> coBranded;
    std::optional<QUrl> externalBuyURL;

    bool operator==(const PurchaseProduct &) const = default;

    bool isKorrinProduct() const { return productType == ProductType::korrin || productType == ProductType::coin; }
    bool isAutoRenew() const { return productType == ProductType::autoRenew; }
    bool isXiaomiCoBranded() const { return coBranded == QStringLiteral("xiaomi"); }
    std::optional<Money> discountRatio() const;
    std::optional<Money> savedAmount() const;
    int maxPurchaseCount() const;
    // Korrin units for `count` units (a count below 1 counts as 1).
    qint64 korrinCost(qint64 count) const;
    bool isLimitedTimeSale(PurchaseTab tab) const;
};

struct PurchaseCatalog {
    QMap<PurchaseTab, QList<PurchaseProduct>> byTab;
    QDateTime fetchedAt;
    std::optional<PurchaseProduct> korrinProduct;

    bool operator==(const PurchaseCatalog &) const = default;

    QList<PurchaseProduct> products(PurchaseTab tab) const { return byTab.value(tab); }
    QList<PurchaseProduct> limitedTimeSaleProducts(PurchaseTab tab) const;
    QList<PurchaseProduct> regularProducts(PurchaseTab tab) const;
    // The regular products followed by the limited-time-sale ones.
    QList<PurchaseProduct> displayProducts(PurchaseTab tab) const;
    std::optional<PurchaseProduct> defaultProduct(PurchaseTab tab) const;
    // The first product of that id in tab order; the currency product is not searched.
    std::optional<PurchaseProduct> product(const QString &id) const;
};

// A product text the service sends as HTML as plain text: line-break tags become a line feed
// (kept) or a blank, tags go, white space around line feeds collapses, six entities are
// replaced and the ends trimmed.
QString htmlToPlainText(const QString &html, bool keepLineBreaks);
// The six entities a product text may carry, replaced literally.
QString replacedHtmlEntities(QString text);

} // namespace czk
