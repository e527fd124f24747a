// The offline download answers (task list, link batch, torrent, quota): every input either reads
// or fails with the readers' own decoding errors.
#include "CoreZarnKit/clouddownload/CloudDownloadAnswers.h"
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
    } catch (const nlohmann::json::exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace answers = czk::clouddownload;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    readOrFail([&] {
        const auto page = answers::decodeTaskList(body, 3);
        for (const auto &task : page.value.tasks)
            FUZZ_CHECK(!task.addTime || task.addTime->isValid());
    });
    readOrFail([&] {
        const QStringList sent{QStringLiteral("magnet:?a"), QStringLiteral("ed2k://b")};
        const auto results = answers::decodeAddTaskBatch(body, sent);
        // An entry without a url of its own takes the link sent at its place, or nothing.
        for (qsizetype i = 0; i < results.value.size(); ++i)
            FUZZ_CHECK(i < sent.size() || results.value[i].url != sent.value(i, QStringLiteral("-")));
    });
    readOrFail([&] {
        (void)answers::decodeTorrent(body);
    });
    readOrFail([&] {
        (void)answers::decodeQuota(body);
    });
    return 0;
}
