// The answers of the rename session and history calls, and a saved combination row: every input
// either reads or fails with the readers' own errors (a decoding error or an APIError).
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/rename/RenameSessionAnswers.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

template<typename Read>
void readOrFail(Read read)
{
    try {
        read();
    } catch (const czk::JsonDecodingError &) {
    } catch (const czk::APIError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    readOrFail([&] { FUZZ_CHECK(!czk::renamewire::sessionId(body).isEmpty()); });
    readOrFail([&] { (void)czk::renamewire::resetResult(body); });
    readOrFail([&] { (void)czk::renamewire::historyPage(body); });
    readOrFail([&] {
        const auto raw = czk::BatchRenameCommonRule::Raw::decode(czk::strict::parseBody(body));
        if (const auto combination = czk::BatchRenameCommonRule::fromRaw(raw))
            FUZZ_CHECK(!combination->name.isEmpty());
    });
    return 0;
}
