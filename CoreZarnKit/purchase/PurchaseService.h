#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/purchase/PaymentModels.h"
#include "platform/async/Clock.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {

// The shop's read side: the catalog and the figures shown beside it. Holds its API client
// (which must outlive it) and a clock for the catalog's fetch time; caches nothing.
class PurchaseService {
public:
    explicit PurchaseService(APIClient &client, std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared());

    QString vipBaseURLString() const;
    QString payBaseURLString() const;
    QString productListURLString() const;

    // POST "?ac=product_list&ct=product" with "service_ids"; PurchaseCatalogDecoder's errors.
    QCoro::Task<PurchaseCatalog> fetchCatalog(QString serviceIds, platform::CancelToken token = {});
    QCoro::Task<WalletBalance> fetchWalletBalance(platform::CancelToken token = {});
    QCoro::Task<qint64> fetchKorrinBalance(platform::CancelToken token = {});
    QCoro::Task<std::optional<CashDiscount>> fetchCashDiscount(Money cashMoney, Money money, platform::CancelToken token = {});
    QCoro::Task<std::optional<VipGiveSpaceInfo>> fetchVipGiveSpaceInfo(QString productId, platform::CancelToken token = {});
    QCoro::Task<SpaceLimit> fetchSpaceLimit(QString toUser, platform::CancelToken token = {});

private:
    // The payload of a GET on the VIP or pay host; refusals thrown (notLoggedIn for 990009).
    QCoro::Task<std::optional<nlohmann::json>> payload(QString url, QMap<QString, QString> query, platform::CancelToken token);

    APIClient &m_client;
    std::shared_ptr<platform::Clock> m_clock;
};

} // namespace czk
