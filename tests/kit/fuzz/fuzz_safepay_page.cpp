// The safepay settings page: settings with a pay id, or an APIError; the form of any amount is
// a form or a SafepayError.
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/purchase/SafepayService.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    czk::SafepaySettings settings;
    try {
        settings = czk::SafepaySettings::fromPage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const czk::APIError &) {
        return 0;
    }
    FUZZ_CHECK(!settings.payID.isEmpty());
    for (const char *amount : {"0", "199.99", "200", "500.01", "1e30"}) {
        try {
            const auto form = settings.form(*czk::Money::fromString(amount), QStringLiteral("246810"));
            FUZZ_CHECK(form.payID == settings.payID);
        } catch (const czk::SafepayError &) {
        }
    }
    return 0;
}
