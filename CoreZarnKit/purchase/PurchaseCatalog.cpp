/*
 * Maps tabs and product types to their raw texts, works out prices and limits of a product, and
 * selects the products a tab shows. The catalogue's lists build on one another:
 * limitedTimeSaleProducts picks the sale items, regularProducts takes what they leave,
 * displayProducts joins both, and defaultProduct chooses from the joined list. They are built anew
 * on each call and leave the catalogue unchanged. The functions at the end turn HTML product text
 * into plain text.
 */
#include "CoreZarnKit/purchase/PurchaseCatalog.h"

#include "CoreZarnKit/support/KitDefaults.h"

#include <QRegularExpression>

namespace czk {

const int PurchaseProduct::promoGiftSpaceTB = ShopFigures::kLargeFigure;

namespace {
struct TabName {
    PurchaseTab tab;
    const char16_t *raw;
};
// Both directions of the lookup read this table, so a new tab needs one row here; without it toRaw
// gives an empty text. The raw text can differ from the enumerator's name, as with "default" and
// "krcz".
constexpr TabName kTabNames[] = {{PurchaseTab::vip, u"default"}, {PurchaseTab::space, u"space"}, {PurchaseTab::odq, u"odq"},
                                 {PurchaseTab::nld, u"nld"},     {PurchaseTab::korrin, u"krcz"}};
struct TypeName {
    ProductType type;
    const char16_t *raw;
};
constexpr TypeName kTypeNames[] = {{ProductType::vip, u"vip"},     {ProductType::autoRenew, u"auto_renew"}, {ProductType::space, u"space"},
                                   {ProductType::odp, u"odp"},     {ProductType::odq, u"odq"},               {ProductType::nld, u"nld"},
                                   {ProductType::korrin, u"korrin"}, {ProductType::coin, u"coin"},           {ProductType::unknown, u"unknown"}};

// The Unicode option widens \s beyond ASCII, so that white space such as the ideographic space is
// matched around line feeds too.
QRegularExpression unicodeExpression(const QString &pattern, QRegularExpression::PatternOptions options = {})
{
    return QRegularExpression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
}
} // namespace

QString toRaw(PurchaseTab tab)
{
    for (const auto &n : kTabNames)
        if (n.tab == tab)
            return QString::fromUtf16(n.raw);
    return {};
}

std::optional<PurchaseTab> purchaseTabFromRaw(const QString &raw)
{
    for (const auto &n : kTabNames)
        if (raw == QString::fromUtf16(n.raw))
            return n.tab;
    return std::nullopt;
}

PurchaseTab purchaseTabForAnchor(const std::optional<QString> &anchor)
{
    if (!anchor)
        return PurchaseTab::vip;
    if (*anchor == u"space")
        return PurchaseTab::space;
    if (*anchor == u"odq")
        return PurchaseTab::odq;
    if (*anchor == u"nld")
        return PurchaseTab::nld;
    if (*anchor == u"krcz" || *anchor == u"korrin")
        return PurchaseTab::korrin;
    return PurchaseTab::vip;
}

QStringList limitedTimeSaleKeys(PurchaseTab tab)
{
    if (tab == PurchaseTab::vip)
        return {QStringLiteral("vip"), QStringLiteral("default")};
    return {toRaw(tab)};
}

QString toRaw(ProductType type)
{
    for (const auto &n : kTypeNames)
        if (n.type == type)
            return QString::fromUtf16(n.raw);
    return {};
}

std::optional<ProductType> productTypeFromRaw(const QString &raw)
{
    for (const auto &n : kTypeNames)
        if (raw == QString::fromUtf16(n.raw))
            return n.type;
    return std::nullopt;
}

std::optional<Money> PurchaseProduct::discountRatio() const
{
    // Only a real reduction has a ratio, and a positive original price also rules out dividing by
    // zero. An original of 200 and a price of 150 give 0.75; equal prices give none.
    if (!originalPriceCNY || !(*originalPriceCNY > Money()) || !(*originalPriceCNY > priceCNY))
        return std::nullopt;
    return priceCNY.dividedBy(*originalPriceCNY);
}

std::optional<Money> PurchaseProduct::savedAmount() const
{
    if (!originalPriceCNY || !(*originalPriceCNY > priceCNY))
        return std::nullopt;
    return *originalPriceCNY - priceCNY;
}

int PurchaseProduct::maxPurchaseCount() const
{
    // Tested first, so this product gets its own limit whatever supportsCount says. For others
    // without count support the result is 0, not 1.
    if (id == stackableProductID)
        return stackableMaxPurchaseCount;
    return supportsCount ? defaultMaxPurchaseCount : 0;
}

qint64 PurchaseProduct::korrinCost(qint64 count) const
{
    qint64 unit = 0;
    // A Korrin price set on the product wins, even if it is 0. Otherwise the unit cost is derived
    // at 100 per yuan: a price of 12.5 gives 1250, and a count of 3 costs 3750.
    if (priceKorrin) {
        unit = *priceKorrin;
    } else {
        const Money cents = (priceCNY * Money::fromInt(100)).rounded(2, Money::Rounding::tiesAwayFromZero);
        unit = cents.wholePart().value_or(0);
    }
    const qint64 units = count < 1 ? 1 : count;
    qint64 cost = 0;
    // On overflow the cost sticks at the limit instead of wrapping round to a small or negative
    // number. units is at least 1, so the sign of unit alone decides which limit.
    if (__builtin_mul_overflow(unit, units, &cost))
        return unit < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return cost;
}

bool PurchaseProduct::isLimitedTimeSale(PurchaseTab tab) const
{
    // One matching key is enough, so a membership product marked with either "vip" or "default" is
    // on sale.
    for (const QString &key : limitedTimeSaleKeys(tab))
        if (limitedTimeSaleTabs.contains(key))
            return true;
    return false;
}

QList<PurchaseProduct> PurchaseCatalog::limitedTimeSaleProducts(PurchaseTab tab) const
{
    QList<PurchaseProduct> result;
    // The currency tab has no sale section, so regularProducts removes nothing from it on that
    // account.
    if (tab == PurchaseTab::korrin)
        return result;
    for (const auto &p : products(tab))
        if (!p.isJointPackage && !p.isKorrinProduct() && p.isLimitedTimeSale(tab))
            result << p;
    return result;
}

QList<PurchaseProduct> PurchaseCatalog::regularProducts(PurchaseTab tab) const
{
    // Matching is by id, so a second entry with the id of a sale product is left out as well, even
    // if it is not marked for sale itself.
    QSet<QString> sale;
    for (const auto &p : limitedTimeSaleProducts(tab))
        sale.insert(p.id);
    QList<PurchaseProduct> result;
    for (const auto &p : products(tab))
        if (!p.isJointPackage && !p.isKorrinProduct() && !sale.contains(p.id))
            result << p;
    return result;
}

QList<PurchaseProduct> PurchaseCatalog::displayProducts(PurchaseTab tab) const
{
    return regularProducts(tab) + limitedTimeSaleProducts(tab);
}

std::optional<PurchaseProduct> PurchaseCatalog::defaultProduct(PurchaseTab tab) const
{
    const auto list = displayProducts(tab);
    if (list.isEmpty())
        return std::nullopt;
    if (tab == PurchaseTab::space) {
        for (const auto &p : list)
            if (p.id == PurchaseProduct::stackableProductID)
                return p;
        return list.first();
    }
    if (tab == PurchaseTab::vip) {
        const PurchaseProduct *best = &list.first();
        // The strict comparison keeps the earliest of equally priced products, which puts a
        // regular product ahead of a sale one. best points into list, so the product is copied out
        // on return.
        for (const auto &p : list)
            if (p.priceCNY > best->priceCNY)
                best = &p;
        return *best;
    }
    return list.first();
}

std::optional<PurchaseProduct> PurchaseCatalog::product(const QString &id) const
{
    for (PurchaseTab tab : kAllPurchaseTabs)
        for (const auto &p : byTab.value(tab))
            if (p.id == id)
                return p;
    return std::nullopt;
}

QString replacedHtmlEntities(QString text)
{
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Must come last: "&amp;lt;" then ends as the literal "&lt;". Replaced first, it would be
    // decoded a second time into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QString htmlToPlainText(const QString &html, bool keepLineBreaks)
{
    static const QRegularExpression br = unicodeExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag = unicodeExpression(QStringLiteral("<[^>]+>"));
    static const QRegularExpression keptBreak = unicodeExpression(QStringLiteral("[ \\t]*\\n[ \\t]*"));
    static const QRegularExpression collapsedBreak = unicodeExpression(QStringLiteral("\\s*\\n\\s*"));
    QString text = html;
    // Break tags go before the general tag pattern, which would match them too and join the words:
    // "a<br>b" would become "ab".
    text.replace(br, keepLineBreaks ? QStringLiteral("\n") : QStringLiteral(" "));
    text.replace(tag, QString());
    if (keepLineBreaks)
        text.replace(keptBreak, QStringLiteral("\n"));
    else
        text.replace(collapsedBreak, QStringLiteral(" "));
    // Entities are decoded after the tags are gone, so an escaped "&lt;b&gt;" survives as the
    // visible text "<b>". Trimming comes last because "&nbsp;" can leave blanks at the ends.
    return replacedHtmlEntities(text).trimmed();
}

} // namespace czk
