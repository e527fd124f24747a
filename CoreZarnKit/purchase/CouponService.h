#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/purchase/PaymentModels.h"

#include <qcoro/qcorotask.h>

namespace czk {

// The user's coupons: fetched whole (one page of 99), expired ones dropped, largest first.
class CouponService {
public:
    explicit CouponService(APIClient &client);
    QCoro::Task<QList<Coupon>> fetchCoupons(platform::CancelToken token = {});

private:
    APIClient &m_client;
};

namespace CouponListDecoder {
// Throws APIError: decoding "券列表解析失败：…", notLoggedIn, server ("券列表返回失败").
QList<Coupon> decode(const QByteArray &body);
} // namespace CouponListDecoder

} // namespace czk
