// The ZIP reader: the central directory (Zip64 included), then every entry read as bytes and as
// text, stored or deflated, under one budget for the whole archive and without one, and its head
// alone. The input is read both ways, handed over in memory and from a file entry by entry.
// Checks that an entry's head is the start of its bytes whenever these read, and that both ways
// answer alike: the same names, the same bytes or failure texts, the same budget taken.
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/ZipArchive.h"
#include "FuzzCheck.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace {

// Small enough that an archive of a few kilobytes reaches it.
constexpr qint64 kBudget = qint64(16) * 1024 * 1024;
constexpr qint64 kHead = 4096;

using Outcome = std::variant<QByteArray, QString>;

template<typename Read>
Outcome outcome(Read read)
{
    try {
        return read();
    } catch (const czk::EbookParseError &error) {
        return error.payload();
    }
}

// What reading the archive gives: its names, then each entry's bytes, head and text.
std::vector<Outcome> readAll(const czk::ZipArchive &archive)
{
    std::vector<Outcome> seen;
    czk::ZipArchive::Budget budget(kBudget);
    const QStringList names = archive.entryNames();
    seen.emplace_back(names.join(QChar(0)));
    for (const QString &name : names) {
        const Outcome whole = outcome([&] { return archive.data(name, &budget); });
        const Outcome head = outcome([&] { return archive.head(name, kHead); });
        if (const auto *bytes = std::get_if<QByteArray>(&whole)) {
            if (const auto *start = std::get_if<QByteArray>(&head))
                FUZZ_CHECK(*start == bytes->left(kHead));
            else
                FUZZ_CHECK(bytes->isEmpty());
        }
        seen.push_back(whole);
        seen.push_back(head);
        seen.emplace_back(QByteArray::number(budget.remaining()));
    }
    if (!names.isEmpty())
        seen.push_back(outcome([&] { return archive.text(names.first()).toUtf8(); }));
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<std::vector<Outcome>> inMemory;
    QString memoryFailure;
    try {
        inMemory = readAll(czk::ZipArchive(bytes));
    } catch (const czk::EbookParseError &error) {
        memoryFailure = error.payload();
    }

    // The same bytes as a file of their own, in memory.
    const int fd = memfd_create("fuzz_zip", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data, size) == ssize_t(size));
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    try {
        const std::vector<Outcome> fromFile = readAll(czk::ZipArchive::fromFile(path));
        FUZZ_CHECK(inMemory && *inMemory == fromFile);
    } catch (const czk::EbookParseError &error) {
        FUZZ_CHECK(!inMemory && error.payload() == memoryFailure);
    }
    ::close(fd);
    return 0;
}
