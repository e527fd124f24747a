#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/purchase/OrderDraft.h"

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// Orders of the pay system: the pre-order (VIP host) or the currency order (pay host), their
// submit and the status query the order poller repeats. Holds only its API client (which
// must outlive it); calls may overlap.
class PaymentService {
public:
    static constexpr qint64 defaultPayspaceAppId = 1;
    static constexpr qint64 defaultKorrinAppId = 9;
    // Payment channels whose cashier is a web page.
    static const QStringList externalWebChannels;

    explicit PaymentService(APIClient &client);

    QString payspaceURLString() const;
    QString buySubmitURLString() const;
    QString orderSubmitURLString() const;

    QCoro::Task<PreOrder> createPreOrder(OrderDraft draft, QString orderKey, platform::CancelToken token = {});
    // The count must be a multiple of 100 from 100 to the cap; checked before any request.
    QCoro::Task<PreOrder> createKorrinOrder(qint64 count, PaymentMethod method, std::optional<QString> targetUserId,
                                            platform::CancelToken token = {});
    QCoro::Task<CashierSurface> submit(PreOrder order, platform::CancelToken token = {});
    // The raw "order_status" (0 when the answer has none).
    QCoro::Task<qint64> fetchOrderStatus(qint64 appId, qint64 orderId, platform::CancelToken token = {});

private:
    APIClient &m_client;
};

// The pre-order of a parameter object: every entry as text, the known ones read.
PreOrder preOrderFromParameters(const nlohmann::json &param, const QUrl &submitURL, qint64 defaultAppId);
// The address with "dpm=1" appended unless it has a "dpm" item.
QUrl addingDPM(const QUrl &url);
// The text of the Korrin count limit.
QString korrinCountLimitText();

// JSON the pay host sometimes puts in the cashier page in place of HTML.
namespace CashierResponseFollow {
struct ResultPage {
    bool success = false;
    std::optional<QString> message;
    bool operator==(const ResultPage &) const = default;
};
// An http(s) address to load next, from {"state": true, "data": {"url"}}.
std::optional<QUrl> redirectURL(const QString &page);
// The result to show, unless the page redirects.
std::optional<ResultPage> resultPage(const QString &page);
} // namespace CashierResponseFollow

} // namespace czk
