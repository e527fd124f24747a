/*
 * Turns the catalogue's products into maps the page can draw and passes clicks and retries back to
 * it. Both card groups are built from the active tab through cards(), which settles what a group
 * shares, and card(), which fills in one product. Nothing is stored here, so each read reflects
 * the catalogue's present state. With the model gone, the lists are empty and clicks do nothing.
 */
#include "Quorvel/features/purchase/PurchaseCenterCatalogArea.h"

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::PurchaseProduct;

namespace {

constexpr double kCardHeight = 180;
constexpr double kCardHeightWithFooter = 220;

} // namespace

PurchaseCenterCatalogArea::PurchaseCenterCatalogArea(PurchaseCenterModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
}

// Off sale, the product's own status text wins over the general one. On sale, the hint to buy on
// the web replaces the privilege text.
QString PurchaseCenterCatalogArea::footerText(const PurchaseProduct &product)
{
    if (product.onlineStatus.isOnSale()) {
        if (product.externalBuyURL)
            return AppLanguageBundle::localized(QStringLiteral("请前往网页购买"));
        return product.privText.value_or(QString());
    }
    if (product.onlineStatus.text)
        return *product.onlineStatus.text;
    return AppLanguageBundle::localized(QStringLiteral("调整中，暂不出售"));
}

// The same condition under which PurchaseCatalogue::selectProduct() accepts a product; keep the
// two alike, or a card will look buyable and ignore its click.
bool PurchaseCenterCatalogArea::isBuyableOnCard(const PurchaseProduct &product)
{
    return product.onlineStatus.isOnSale() && !product.externalBuyURL;
}

QString PurchaseCenterCatalogArea::catalogState() const
{
    // A catalog already held wins over loading and error, so the cards stay on screen during a
    // reload and after one that fails. Before the first load the state is also "page", which
    // hasCatalog() tells apart.
    if (!m_model || m_model->catalogue().catalog())
        return QStringLiteral("page");
    if (m_model->catalogue().isLoading())
        return QStringLiteral("loading");
    if (m_model->catalogue().catalogError())
        return QStringLiteral("error");
    return QStringLiteral("page");
}

QString PurchaseCenterCatalogArea::catalogError() const
{
    return m_model ? m_model->catalogue().catalogErrorText() : QString();
}

bool PurchaseCenterCatalogArea::hasCatalog() const
{
    return m_model && m_model->catalogue().catalog().has_value();
}

// Uses m_model without a test; regularCards() and offerCards() make sure of the model and the
// catalog first.
QVariantMap PurchaseCenterCatalogArea::card(const PurchaseProduct &product, bool isPromo, bool groupHasFooter) const
{
    const auto selected = m_model->catalogue().selectedProduct();
    const QString footer = footerText(product);
    const bool hasBadge = product.badge && !product.badge->isEmpty();
    QString original;
    if (product.originalPriceCNY)
        original = AppLanguageBundle::localizedFormat(QStringLiteral("原价%@元"), czk::formatYuanWan(*product.originalPriceCNY));
    return {
        {QStringLiteral("id"), product.id},
        {QStringLiteral("name"), product.name},
        {QStringLiteral("price"), czk::formatYuanWan(product.priceCNY)},
        {QStringLiteral("originalPrice"), original},
        {QStringLiteral("badge"), hasBadge ? *product.badge : QString()},
        {QStringLiteral("guide"), product.miniBottomGuide.value_or(QString())},
        {QStringLiteral("hasGuide"), product.miniBottomGuide.has_value()},
        {QStringLiteral("footer"), footer},
        {QStringLiteral("buyable"), isBuyableOnCard(product)},
        {QStringLiteral("selected"), selected && selected->id == product.id},
        {QStringLiteral("promo"), isPromo},
        {QStringLiteral("height"), !footer.isEmpty() || groupHasFooter ? kCardHeightWithFooter : kCardHeight},
    };
}

QVariantList PurchaseCenterCatalogArea::cards(const QList<PurchaseProduct> &products, bool isPromo) const
{
    // One footer makes the whole group tall: if one of three cards has a footer, all three are 220
    // high, otherwise 180. The two groups are judged separately.
    const bool groupHasFooter =
        std::any_of(products.begin(), products.end(), [](const PurchaseProduct &p) { return !footerText(p).isEmpty(); });
    QVariantList list;
    for (const PurchaseProduct &product : products)
        list.append(card(product, isPromo, groupHasFooter));
    return list;
}

QVariantList PurchaseCenterCatalogArea::regularCards() const
{
    if (!m_model || !m_model->catalogue().catalog())
        return {};
    return cards(m_model->catalogue().catalog()->regularProducts(m_model->catalogue().activeTab()), false);
}

QVariantList PurchaseCenterCatalogArea::offerCards() const
{
    if (!m_model || !m_model->catalogue().catalog())
        return {};
    return cards(m_model->catalogue().catalog()->limitedTimeSaleProducts(m_model->catalogue().activeTab()), true);
}

void PurchaseCenterCatalogArea::selectProduct(const QString &id)
{
    if (!m_model || !m_model->catalogue().catalog())
        return;
    // Only the active tab is searched, so an id left over from another tab does nothing.
    for (const PurchaseProduct &product : m_model->catalogue().catalog()->products(m_model->catalogue().activeTab())) {
        if (product.id == id) {
            m_model->catalogue().selectProduct(product);
            return;
        }
    }
}

void PurchaseCenterCatalogArea::retry()
{
    // Forced, so that the age of a held catalog cannot turn the retry into nothing.
    if (m_model)
        m_model->catalogue().load(true);
}

} // namespace quorvel
