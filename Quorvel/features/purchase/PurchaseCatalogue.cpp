/*
 * Fetches the product catalog and keeps the tab, product and count chosen from it. load() starts a
 * fetch under a new cancel token, and runLoad() applies the answer only while that token is not
 * cancelled. Choices are remembered as product ids by tab and looked up in the current catalog on
 * each read, so they survive a reload. A change of tab or product sets the count back to one and,
 * like a new catalog, has the payment method checked again.
 */
#include "Quorvel/features/purchase/PurchaseCatalogue.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"

#include <algorithm>

namespace quorvel {

PurchaseCatalogue::PurchaseCatalogue(PurchaseCenterModel &center, std::shared_ptr<czk::PurchaseService> shop,
                                     czk::PurchaseTab tab)
    : QObject(&center), m_center(center), m_shop(std::move(shop)),
      m_log(AppLog::purchase()), m_activeTab(tab)
{
}

// While the exception is held, the text is worked out from it on each read, so it follows a change
// of language; m_catalogError then only tells that there is a failure.
QString PurchaseCatalogue::catalogErrorText() const
{
    if (m_catalogError && m_catalogFailure)
        return errorText(m_catalogFailure);
    return m_catalogError.value_or(QString());
}

void PurchaseCatalogue::load(bool force)
{
    // kCatalogMaxAge is in seconds and the age in milliseconds, hence the factor of 1000. A fresh
    // catalog returns here, before any load in flight is cancelled.
    if (!force && m_catalog
        && m_catalog->fetchedAt.msecsTo(m_center.services().screen.clock->now())
               < qint64(PurchaseCenterModel::kCatalogMaxAge * 1000))
        return;
    if (m_loadTask)
        m_loadTask->cancel();
    setIsLoading(true);
    m_catalogFailure = nullptr;
    setCatalogError(std::nullopt);
    platform::CancelToken token = m_center.lifetime().child();
    m_loadTask = token;
    runLoad(this, token);
}

// Static and given a QPointer because the object may be destroyed while the fetch is suspended;
// self must be tested again after the co_await.
QCoro::Task<void> PurchaseCatalogue::runLoad(QPointer<PurchaseCatalogue> self, platform::CancelToken token)
{
    if (!self)
        co_return;
    // This copy of the shared pointer keeps the service alive across the suspension.
    auto shop = self->m_shop;
    std::exception_ptr failure;
    std::optional<czk::PurchaseCatalog> catalog;
    try {
        // Not cut off by a newer load: its answer is dropped below.
        catalog = co_await shop->fetchCatalog(PurchaseCenterModel::kServiceIds, self->m_center.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before success and failure alike: once a newer load has cancelled this one, the
    // loading flag and the error belong to that load.
    if (!self || token.isCancelled())
        co_return;
    if (catalog) {
        // The catalog goes in first, because ensureAllowed() below is about the selected product,
        // which is looked up in it.
        self->setCatalog(std::move(catalog));
        self->setIsLoading(false);
        self->m_center.paymentMethod().ensureAllowed();
        co_return;
    }
    self->setIsLoading(false);
    self->m_catalogFailure = failure;
    self->setCatalogError(errorText(failure));
    self->m_log.error(QStringLiteral("购买中心目录加载失败：%{public}s"), purchaseErrorDescription(failure));
}

void PurchaseCatalogue::cancelLoad()
{
    if (m_loadTask)
        m_loadTask->cancel();
}

std::optional<czk::PurchaseProduct> PurchaseCatalogue::selectedProduct() const
{
    if (!m_catalog)
        return std::nullopt;
    if (m_activeTab == czk::PurchaseTab::korrin)
        return m_catalog->korrinProduct;
    if (auto id = m_selectionByTab.find(m_activeTab); id != m_selectionByTab.end()) {
        // A remembered id that has left the catalog or moved to another tab is passed over, and
        // the tab's default product is used.
        if (auto product = m_catalog->product(*id); product && product->tab == m_activeTab)
            return product;
    }
    return m_catalog->defaultProduct(m_activeTab);
}

void PurchaseCatalogue::selectTab(czk::PurchaseTab tab)
{
    if (!setIfChanged(m_activeTab, tab))
        return;
    emit activeTabChanged();
    setCountValue(1);
    m_center.paymentMethod().ensureAllowed();
}

void PurchaseCatalogue::selectProduct(const czk::PurchaseProduct &product)
{
    if (!product.onlineStatus.isOnSale() || product.externalBuyURL)
        return;
    // value() gives an empty string for a tab with no entry, so contains() is needed to tell that
    // from a stored empty id.
    if (m_selectionByTab.value(product.tab) != product.id || !m_selectionByTab.contains(product.tab)) {
        m_selectionByTab.insert(product.tab, product.id);
        emit selectionByTabChanged();
    }
    setCountValue(1);
    m_center.paymentMethod().ensureAllowed();
}

void PurchaseCatalogue::setCount(int value)
{
    const auto product = selectedProduct();
    // The upper bound is at least one, even with no product. With a maximum of 5, a request for 9
    // gives 5 and a request for 0 gives 1.
    const int hi = std::max(product ? product->maxPurchaseCount() : 0, 1);
    setCountValue(std::max(1, std::min(value, hi)));
}

void PurchaseCatalogue::setCatalog(std::optional<czk::PurchaseCatalog> value)
{
    if (m_catalog == value)
        return;
    m_catalog = std::move(value);
    emit catalogChanged();
}

void PurchaseCatalogue::setCatalogError(std::optional<QString> value)
{
    if (m_catalogError == value)
        return;
    m_catalogError = std::move(value);
    emit catalogErrorChanged();
}

void PurchaseCatalogue::setIsLoading(bool value)
{
    if (setIfChanged(m_isLoading, value))
        emit isLoadingChanged();
}

void PurchaseCatalogue::setCountValue(int value)
{
    if (setIfChanged(m_count, value))
        emit countChanged();
}

QVariant PurchaseCatalogue::catalogValue() const
{
    if (!m_catalog)
        return {};
    return QVariantMap{{QStringLiteral("fetchedAt"), m_catalog->fetchedAt}};
}

QVariantMap PurchaseCatalogue::selectionByTabValue() const
{
    QVariantMap map;
    for (auto it = m_selectionByTab.begin(); it != m_selectionByTab.end(); ++it)
        map.insert(czk::toRaw(it.key()), it.value());
    return map;
}

} // namespace quorvel
