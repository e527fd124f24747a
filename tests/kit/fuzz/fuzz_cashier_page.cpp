// JSON of the pay host's answers and cashier pages: the shared readers and the cashier page's
// redirect and result, which only ever leads to an http or https address.
#include "CoreZarnKit/purchase/PayJson.h"
#include "CoreZarnKit/purchase/PaymentService.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString page = QString::fromUtf8(body);
    // The raw bytes are read as a page whatever they hold. A page must not count as both a
    // redirect and a result, since the two lead the payment to different next steps.
    const auto redirect = czk::CashierResponseFollow::redirectURL(page);
    if (redirect) {
        const QString scheme = redirect->scheme().toLower();
        FUZZ_CHECK(scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
        FUZZ_CHECK(!czk::CashierResponseFollow::resultPage(page));
    }
    const QString snippet = czk::payjson::responseSnippet(body, 80);
    // The snippet must have some text even for an empty body, and must keep to the limit of 80
    // passed above.
    FUZZ_CHECK(!snippet.isEmpty() && snippet.size() <= 80);
    // Bodies that do not parse as a JSON object end here. Within the loop most results are
    // ignored: those readers only have to return for a value of any type without crashing or
    // throwing.
    if (const auto object = czk::payjson::parseObject(body)) {
        czk::payjson::businessError(&*object, QStringLiteral("fallback"));
        for (auto it = object->begin(); it != object->end(); ++it) {
            czk::payjson::jsonText(*it);
            czk::payjson::jsonBool(&*it);
            if (it->is_object()) {
                czk::preOrderFromParameters(*it, QUrl(QStringLiteral("https://pay.zarn.example/order/submit/")), 1);
                if (auto url = czk::payjson::webAddress(czk::payjson::member(*it, "url")))
                    FUZZ_CHECK(url->scheme() == QStringLiteral("http") || url->scheme() == QStringLiteral("https"));
            }
        }
    }
    return 0;
}
