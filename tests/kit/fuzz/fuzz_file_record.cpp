// The stored form of a file record (what the listing cache keeps): a record that reads is written
// and read back equal, and written the same way again.
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/StrictJson.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    czk::FileItem item;
    try {
        item = czk::FileItem::decode(czk::strict::parseBody(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    } catch (const czk::JsonDecodingError &) {
        return 0;
    }
    const nlohmann::json stored = item.toJson();
    const czk::FileItem again = czk::FileItem::decode(stored);
    FUZZ_CHECK(again == item);
    FUZZ_CHECK(again.toJson() == stored);
    return 0;
}
