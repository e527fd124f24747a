// The coupon list answer: a list or an APIError; the list holds no expired coupon and no coupon
// without an id, largest value first.
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/purchase/CouponService.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<czk::Coupon> coupons;
    try {
        coupons = czk::CouponListDecoder::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const czk::APIError &) {
        return 0;
    }
    for (qsizetype i = 0; i < coupons.size(); ++i) {
        FUZZ_CHECK(!coupons[i].id.isEmpty() && !coupons[i].isExpired);
        if (i > 0)
            FUZZ_CHECK(!(coupons[i].cashMoney > coupons[i - 1].cashMoney));
    }
    return 0;
}
