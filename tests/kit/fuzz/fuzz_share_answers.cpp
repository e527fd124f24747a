// The share list answer ("share/slist", read whole) and the received share's folder page
// ("share/snap" payload): either decodes or is refused with JsonDecodingError; counts that the
// rules keep non-negative stay so.
#include "CoreZarnKit/share/ShareReceiveService.h"
#include "CoreZarnKit/share/ShareRecords.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const auto answer = czk::sharejson::listAnswer(bytes, QStringLiteral("www.zarn.example"));
        for (const auto &item : answer.page.items) {
            FUZZ_CHECK(item.folderCount >= 0 && item.fileCount >= 0);
            FUZZ_CHECK(!item.expireTime || item.expireTime->isValid());
        }
    } catch (const czk::JsonDecodingError &) {
    }
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded())
        return 0;
    try {
        const auto page = czk::ShareReceiveService::decodeSnapPage(&json);
        for (const auto &file : page.files)
            FUZZ_CHECK(!file.isVideo || file.playLong > 0);
    } catch (const czk::JsonDecodingError &) {
    }
    return 0;
}
