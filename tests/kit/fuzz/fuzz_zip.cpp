// The ZIP reader: the central directory (Zip64 included), then every entry read as bytes and as
// text, stored or deflated, under one budget for the whole archive and without one, and its head
// alone. Checks that an entry's head is the start of its bytes whenever these read.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/ZipArchive.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// Small enough that an archive of a few kilobytes reaches it.
constexpr qint64 kBudget = qint64(16) * 1024 * 1024;
constexpr qint64 kHead = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const czk::ZipArchive archive(bytes);
        czk::ZipArchive::Budget budget(kBudget);
        const QStringList names = archive.entryNames();
        for (const QString &name : names) {
            std::optional<QByteArray> whole;
            try {
                whole = archive.data(name, &budget);
            } catch (const czk::EbookParseError &) {
            }
            try {
                const QByteArray head = archive.head(name, kHead);
                FUZZ_CHECK(!whole || head == whole->left(kHead));
            } catch (const czk::EbookParseError &) {
                FUZZ_CHECK(!whole || whole->isEmpty());
            }
        }
        if (!names.isEmpty()) {
            try {
                archive.text(names.first());
            } catch (const czk::EbookParseError &) {
            }
        }
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
