// The stored form of file records (what the listing cache keeps): the input is read as one record
// and as one cached page of them; what reads is written and read back equal, and written the same
// way again (see FileRecordCheck.h).
#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "FileRecordCheck.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

template<typename Record>
void roundTrip(const nlohmann::json &value)
{
    Record record;
    try {
        record = Record::decode(value);
    } catch (const czk::JsonDecodingError &) {
        return;
    }
    const nlohmann::json stored = record.toJson();
    const Record again = Record::decode(stored);
    if (!recordfuzz::storedExactly(record))
        return;
    FUZZ_CHECK(again == record);
    FUZZ_CHECK(again.toJson() == stored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nlohmann::json value;
    try {
        value = czk::strict::parseBody(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const czk::JsonDecodingError &) {
        return 0;
    }
    roundTrip<czk::FileItem>(value);
    roundTrip<czk::CachedFileList>(value);
    return 0;
}
