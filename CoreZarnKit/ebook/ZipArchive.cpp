#include "CoreZarnKit/ebook/ZipArchive.h"

#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/support/EbookText.h"
#include "platform/numeric/SaturatingCast.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace czk {

// An archive's bytes: all of them in memory, or a file read where asked (with pread, so that
// several threads read at once without a lock). Immutable; the file is closed with the last
// archive that reads it.
class ZipSource {
public:
    explicit ZipSource(QByteArray data) : m_data(std::move(data)), m_size(m_data.size()) {}
    ZipSource(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    ~ZipSource()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ZipSource(const ZipSource &) = delete;
    ZipSource &operator=(const ZipSource &) = delete;

    qint64 size() const { return m_size; }
    // The bytes, when they are in memory.
    const QByteArray *memory() const { return m_fd < 0 ? &m_data : nullptr; }

    // Copies [offset, offset + length), which lies inside the size, into `out`. Throws when the
    // file cannot be read there (a read error, or a file cut short since it was opened).
    void read(qint64 offset, qint64 length, char *out) const
    {
        if (const QByteArray *bytes = memory()) {
            std::memcpy(out, bytes->constData() + offset, size_t(length));
            return;
        }
        while (length > 0) {
            const ssize_t got = ::pread(m_fd, out, size_t(std::min<qint64>(length, qint64(1) << 30)), off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw failure(qt_error_string(errno));
            if (got == 0)
                throw failure(QStringLiteral("文件比打开时短"));
            out += got;
            offset += got;
            length -= got;
        }
    }
    // [offset, offset + length), which lies inside the size: where it lies in memory, else read
    // into `scratch`.
    const char *bytes(qint64 offset, qint64 length, QByteArray &scratch) const
    {
        if (const QByteArray *bytes = memory())
            return bytes->constData() + offset;
        scratch.resize(qsizetype(length));
        read(offset, length, scratch.data());
        return scratch.constData();
    }

    static EbookParseError failure(const QString &reason) { return EbookParseError::corrupted(QStringLiteral("无法读取文件：") + reason); }

private:
    const QByteArray m_data;
    const int m_fd = -1;
    const qint64 m_size;
};

namespace {

constexpr qint64 kEocdSize = 22;
constexpr qint64 kMaxCommentLength = 65535;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64RecordMinSize = 56;
constexpr qint64 kDirectoryRecordSize = 46;
constexpr qint64 kLocalHeaderSize = 30;
constexpr quint32 kSaturated32 = 0xFFFFFFFFu;
constexpr quint16 kSaturated16 = 0xFFFFu;
constexpr quint16 kZip64ExtraTag = 0x0001;
// The first inflate buffer when the entry declares no size.
constexpr qint64 kMinUndeclaredCapacity = 4096;
constexpr qint64 kUndeclaredCapacityFactor = 8;
// Output grows from this much, doubling as the stream yields more.
constexpr qint64 kInitialInflateChunk = 64 * 1024;
// What one read of a file takes of a deflated entry's input, and of its directory.
constexpr qint64 kFileInputChunk = 256 * 1024;
constexpr qint64 kDirectoryWindow = 64 * 1024;

EbookParseError corrupted(const QString &message) { return EbookParseError::corrupted(message); }

quint16 le16(const char *p)
{
    quint16 value;
    std::memcpy(&value, p, sizeof value);
    return qFromLittleEndian(value);
}
quint32 le32(const char *p)
{
    quint32 value;
    std::memcpy(&value, p, sizeof value);
    return qFromLittleEndian(value);
}

// Whether every byte is below 0x80, looked at eight at a time.
bool allAscii(const char *p, qint64 length)
{
    qint64 i = 0;
    for (quint64 word; i + 8 <= length; i += 8) {
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < length; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

// A name's last eight bytes (fewer of a shorter name, the rest zero): what a walk over the
// entries compares first, from one array.
quint64 nameTail(const char *name, qint64 length)
{
    quint64 tail = 0;
    const qint64 n = std::min<qint64>(length, 8);
    std::memcpy(&tail, name + length - n, size_t(n));
    return tail;
}

// Names of one length compared from their last byte: the names of a book's entries mostly
// differ near their ends (a chapter's number before its extension), so a walk over a thousand
// of them stops a few bytes into each.
bool sameFromTheEnd(const char *a, const char *b, qsizetype length)
{
    for (qsizetype i = length - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Whether [offset, offset + length) lies wholly inside data of this size. Offsets are signed
// 64-bit; a sum that leaves the range lies beyond any data.
bool liesInside(qint64 offset, qint64 length, qint64 size)
{
    qint64 end = 0;
    return offset >= 0 && length >= 0 && !__builtin_add_overflow(offset, length, &end) && end <= size;
}

// Where the output of a deflated entry that declares no size is cut: max(4 KiB, 8 x input).
qint64 undeclaredLimit(qint64 inputLength)
{
    return inputLength > std::numeric_limits<qint64>::max() / kUndeclaredCapacityFactor
        ? std::numeric_limits<qint64>::max()
        : std::max(kMinUndeclaredCapacity, kUndeclaredCapacityFactor * inputLength);
}

// The bytes the directory is read from: views of an archive in memory; of a file, windows read
// forward (kDirectoryWindow bytes, or what one record needs), the last one kept. A view stays
// valid until the next call; read on one thread.
class DirectoryBytes {
public:
    explicit DirectoryBytes(const ZipSource &source) : m_source(source), m_size(source.size())
    {
        if (const QByteArray *bytes = source.memory())
            m_memory = bytes->constData();
    }

    qint64 size() const { return m_size; }

    // Whether [offset, offset + length) lies inside the data.
    bool contains(qint64 offset, qint64 length) const { return liesInside(offset, length, m_size); }

    // The bytes [offset, offset + length), which lie inside the data.
    const char *at(qint64 offset, qint64 length)
    {
        if (m_memory)
            return m_memory + offset;
        if (m_window.isNull() || offset < m_start || offset + length > m_start + m_window.size()) {
            const qint64 want = std::min(std::max(length, kDirectoryWindow), m_size - offset);
            m_window.resize(qsizetype(want));
            m_source.read(offset, want, m_window.data());
            m_start = offset;
        }
        return m_window.constData() + (offset - m_start);
    }

    // Little-endian reads; 0 for bytes not wholly inside the data.
    quint64 read(qint64 offset, int width)
    {
        if (!contains(offset, width))
            return 0;
        const auto *bytes = reinterpret_cast<const unsigned char *>(at(offset, width));
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | bytes[i];
        return value;
    }
    quint16 u16(qint64 offset) { return quint16(read(offset, 2)); }
    quint32 u32(qint64 offset) { return quint32(read(offset, 4)); }
    quint64 u64(qint64 offset) { return read(offset, 8); }

    bool hasSignature(qint64 offset, quint32 signature) { return contains(offset, 4) && u32(offset) == signature; }

private:
    const ZipSource &m_source;
    const qint64 m_size;
    const char *m_memory = nullptr;
    QByteArray m_window;
    qint64 m_start = 0;
};

constexpr quint32 kEocdSignature = 0x06054b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kZip64RecordSignature = 0x06064b50;
constexpr quint32 kDirectorySignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;

QString decodeName(const QByteArray &bytes)
{
    if (auto utf8 = EbookText::decodeUtf8(bytes, true))
        return *utf8;
    return EbookText::decodeLatin1(bytes);
}

const QString &kInflateFailed = ZipArchive::kInflateFailedText;

// Raw DEFLATE (RFC 1951, no zlib header). The output is cut at the declared size (or, for an
// entry that declares none, at max(4 KiB, 8 x input)); a stream that yields nothing, is
// damaged or ends early, or that needs more than the entry cap or the budget, fails. A declared
// size beyond the cap or the budget fails before anything is inflated.
// The input is read from `source` at `start`, all at once from memory, a chunk at a time from a
// file.
QByteArray inflateRaw(const ZipSource &source, qint64 start, qint64 inputLength, qint64 expected, ZipArchive::Budget *budget)
{
    if (inputLength == 0)
        return {};
    const qint64 limit = expected > 0 ? expected : undeclaredLimit(inputLength);
    qint64 hardCap = ZipArchive::kMaxEntryBytes;
    if (budget)
        hardCap = std::min(hardCap, budget->remaining());
    if (expected > hardCap) {
        if (budget && expected > budget->remaining())
            budget->take(expected); // refused: records that the budget ran out
        throw EbookParseError::tooLarge(ZipArchive::kTooLargeText);
    }
    qint64 produced = 0;
    // What this read inflated, counted on the budget however the read ends.
    struct Count {
        ZipArchive::Budget *budget;
        const qint64 &produced;
        ~Count()
        {
            if (budget)
                budget->countInflated(produced);
        }
    } count{budget, produced};

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw corrupted(kInflateFailed);
    struct End {
        z_stream *s;
        ~End() { inflateEnd(s); }
    } end{&stream};

    QByteArray out;
    const bool inMemory = source.memory() != nullptr;
    QByteArray chunk;
    qint64 consumed = 0;
    bool finished = false;
    while (!finished && produced < limit) {
        if (produced == out.size()) {
            // One byte past the cap is room enough to learn that the cap is too small.
            const qint64 next = std::min({std::max(kInitialInflateChunk, produced * 2), limit, hardCap + 1});
            if (next <= produced)
                throw corrupted(kInflateFailed);
            out.resize(qsizetype(next));
        }
        const qint64 room = std::min<qint64>(out.size() - produced, std::numeric_limits<uInt>::max());
        if (stream.avail_in == 0 && consumed < inputLength) {
            const qint64 length = std::min<qint64>(inputLength - consumed, inMemory ? std::numeric_limits<uInt>::max() : kFileInputChunk);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(source.bytes(start + consumed, length, chunk)));
            stream.avail_in = uInt(length);
        }
        const uInt feed = stream.avail_in;
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = uInt(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        consumed += feed - stream.avail_in;
        produced += room - stream.avail_out;
        if (result == Z_STREAM_END) {
            finished = true;
        } else if (result == Z_BUF_ERROR) {
            // No progress possible: either the input ran out before the final block, or the
            // output is full (handled by growing at the top of the loop).
            if (stream.avail_out != 0)
                throw corrupted(kInflateFailed);
        } else if (result != Z_OK) {
            throw corrupted(kInflateFailed);
        } else if (stream.avail_out != 0 && consumed >= inputLength) {
            throw corrupted(kInflateFailed);
        }
        if (produced > hardCap) {
            if (budget && produced > budget->remaining())
                budget->take(produced); // refused: records that the budget ran out
            throw EbookParseError::tooLarge(ZipArchive::kTooLargeText);
        }
    }
    if (produced == 0)
        throw corrupted(kInflateFailed);
    if (budget && !budget->take(produced))
        throw EbookParseError::tooLarge(ZipArchive::kTooLargeText);
    out.resize(qsizetype(produced));
    out.squeeze();
    return out;
}

// A stored entry's bytes, which lie inside the source.
QByteArray storedBytes(const ZipSource &source, qint64 start, qint64 length)
{
    if (const QByteArray *memory = source.memory())
        return QByteArray(memory->constData() + start, qsizetype(length));
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    source.read(start, length, bytes.data());
    return bytes;
}

} // namespace

bool ZipArchive::Budget::take(qint64 bytes)
{
    if (bytes > m_remaining) {
        m_exhausted = true;
        return false;
    }
    m_remaining -= bytes;
    return true;
}

ZipArchive::ZipArchive(QByteArray data) : ZipArchive(std::make_shared<const ZipSource>(std::move(data))) {}

ZipArchive ZipArchive::fromFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ZipSource::failure(qt_error_string(errno));
    struct stat status{};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw ZipSource::failure(qt_error_string(error));
    }
    // Owned (and closed) by the source from here on, however opening ends.
    auto source = std::make_shared<const ZipSource>(fd, qint64(status.st_size));
    return ZipArchive(std::move(source));
}

qint64 ZipArchive::size() const
{
    return m_source->size();
}

ZipArchive::ZipArchive(std::shared_ptr<const ZipSource> source) : m_source(std::move(source))
{
    DirectoryBytes r(*m_source);
    const QByteArray *memory = m_source->memory();
    if (memory)
        m_names = *memory;
    const qint64 length = r.size();
    if (length < kEocdSize)
        throw corrupted(QStringLiteral("ZIP 数据过短"));

    qint64 eocd = -1;
    const qint64 lowest = std::max<qint64>(0, length - kEocdSize - kMaxCommentLength);
    // The window where the end record may lie, read once.
    const char *tail = r.at(lowest, length - lowest);
    for (qint64 p = length - kEocdSize; p >= lowest; --p) {
        if (le32(tail + (p - lowest)) == kEocdSignature) {
            eocd = p;
            break;
        }
    }
    if (eocd < 0)
        throw corrupted(QStringLiteral("ZIP 找不到中央目录结束记录(EOCD)"));

    // The end record's values, as plain values. A count, size or offset at its maximum may stand
    // for a larger one in a ZIP64 record; where the archive has one, its values are taken.
    const qint64 count16 = r.u16(eocd + 10);
    qint64 count = count16;
    qint64 size = r.u32(eocd + 12);
    qint64 offset = r.u32(eocd + 16);
    const qint64 locator = eocd - kZip64LocatorSize;
    const bool saturated = count16 == kSaturated16 || size == kSaturated32 || offset == kSaturated32;
    const bool zip64 = saturated && locator >= 0 && r.hasSignature(locator, kZip64LocatorSignature);
    if (zip64) {
        const QString zip64Failed = QStringLiteral("ZIP 需要 Zip64 但无法解析");
        const quint64 recordRaw = r.u64(locator + 8);
        if (recordRaw > quint64(std::numeric_limits<qint64>::max()))
            throw corrupted(zip64Failed);
        const qint64 record = qint64(recordRaw);
        if (!r.contains(record, kZip64RecordMinSize) || r.u32(record) != kZip64RecordSignature)
            throw corrupted(zip64Failed);
        const quint64 count64 = r.u64(record + 32);
        const quint64 offset64 = r.u64(record + 48);
        if (count64 > quint64(std::numeric_limits<qint64>::max()) || offset64 > quint64(std::numeric_limits<qint64>::max()))
            throw corrupted(zip64Failed);
        count = qint64(count64);
        offset = qint64(offset64);
    }

    // Reads the directory record at `h` and moves `h` past it. One that is not there, or not
    // whole, fails the archive when `required`, and otherwise ends the walk (false).
    const QString recordDamaged = QStringLiteral("ZIP 中央目录记录损坏");
    const auto readRecord = [&](qint64 &h, bool required) -> bool {
        if (!r.contains(h, kDirectoryRecordSize)) {
            if (required)
                throw corrupted(recordDamaged);
            return false;
        }
        // The record's fixed part lies inside the data: read where it lies.
        const char *record = r.at(h, kDirectoryRecordSize);
        if (le32(record) != kDirectorySignature) {
            if (required)
                throw corrupted(recordDamaged);
            return false;
        }
        Entry entry;
        entry.compressionMethod = le16(record + 10);
        const quint32 compressed32 = le32(record + 20);
        const quint32 uncompressed32 = le32(record + 24);
        const qint64 n = le16(record + 28);
        const qint64 m = le16(record + 30);
        const qint64 k = le16(record + 32);
        const quint32 local32 = le32(record + 42);
        const qint64 nameStart = h + kDirectoryRecordSize;
        if (!r.contains(nameStart, n)) {
            if (required)
                throw corrupted(QStringLiteral("ZIP 文件名越界"));
            return false;
        }

        quint64 uncompressed = uncompressed32;
        quint64 compressed = compressed32;
        quint64 local = local32;
        if (uncompressed32 == kSaturated32 || compressed32 == kSaturated32 || local32 == kSaturated32) {
            const qint64 extraStart = nameStart + n;
            const qint64 extraEnd = extraStart + m;
            qint64 p = extraStart;
            while (p + 4 <= extraEnd) {
                const quint16 tag = r.u16(p);
                const qint64 fieldSize = r.u16(p + 2);
                if (tag != kZip64ExtraTag) {
                    p += 4 + fieldSize;
                    continue;
                }
                qint64 q = p + 4;
                auto take = [&](quint32 value32, quint64 &target) {
                    if (value32 != kSaturated32)
                        return;
                    if (q + 8 <= extraEnd)
                        target = r.u64(q);
                    q += 8;
                };
                take(uncompressed32, uncompressed);
                take(compressed32, compressed);
                take(local32, local);
                break;
            }
        }
        const auto limit = quint64(std::numeric_limits<qint64>::max());
        if (uncompressed > limit || compressed > limit || local > limit) {
            if (required)
                throw corrupted(recordDamaged);
            return false;
        }
        entry.uncompressedSize = qint64(uncompressed);
        entry.compressedSize = qint64(compressed);
        entry.localHeaderOffset = qint64(local);

        // Read again: the extra area's reads may have moved a file's window.
        const char *name = r.at(nameStart, n);
        if (memory) {
            entry.nameOffset = nameStart;
        } else {
            entry.nameOffset = m_names.size();
            m_names.append(name, qsizetype(n));
        }
        entry.nameLength = int(n);
        m_asciiNames = m_asciiNames && allAscii(name, n);
        m_tails.push_back(nameTail(name, n));
        m_entries.push_back(std::move(entry));
        h = nameStart + n + m + k;
        return true;
    };

    // Room for every record the directory could hold.
    m_entries.reserve(size_t(std::clamp<qint64>(count, 0, length / kDirectoryRecordSize)));
    m_tails.reserve(m_entries.capacity());
    qint64 h = offset;
    for (qint64 i = 0; i < count; ++i)
        readRecord(h, true);

    // Without a ZIP64 record a 16-bit count holds no more than 65,535 entries: a writer that
    // saturates it, or lets it wrap (70,000 entries counted 4,464), leaves the directory's size
    // to say where the records end. Records past the count are read to that end; they are taken
    // when the count is saturated or falls short of them by whole wraps, and otherwise left
    // unread, as are records behind a directory that says it holds fewer.
    qint64 directoryEnd = 0;
    if (zip64 || __builtin_add_overflow(offset, size, &directoryEnd))
        return;
    const size_t counted = m_entries.size();
    while (h < directoryEnd && readRecord(h, false)) {
    }
    const qint64 beyond = qint64(m_entries.size() - counted);
    if (beyond > 0 && count16 != kSaturated16 && beyond % (qint64(kSaturated16) + 1) != 0) {
        if (!memory)
            m_names.truncate(qsizetype(m_entries[counted].nameOffset));
        m_entries.resize(counted);
        m_tails.resize(counted);
    }
}

QString ZipArchive::nameOf(const Entry &entry) const
{
    return decodeName(QByteArray::fromRawData(m_names.constData() + entry.nameOffset, entry.nameLength));
}

std::optional<qsizetype> ZipArchive::find(const QString &name) const
{
    // The first few lookups of ASCII names in an archive of ASCII names walk the names from the
    // end (a later duplicate wins); then the index is made once.
    constexpr int kWalks = 8;
    const bool asciiName = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_asciiNames && asciiName && m_index->walks.fetch_add(1, std::memory_order_relaxed) < kWalks) {
        const QByteArray bytes = name.toLatin1();
        const quint64 tail = nameTail(bytes.constData(), bytes.size());
        for (qsizetype i = qsizetype(m_tails.size()) - 1; i >= 0; --i) {
            if (m_tails[size_t(i)] != tail)
                continue;
            const Entry &entry = m_entries[size_t(i)];
            if (entry.nameLength == bytes.size() && sameFromTheEnd(m_names.constData() + entry.nameOffset, bytes.constData(), bytes.size()))
                return i;
        }
        return std::nullopt;
    }
    std::call_once(m_index->made, [this] {
        m_index->byName.reserve(qsizetype(m_entries.size()));
        for (qsizetype i = 0; i < qsizetype(m_entries.size()); ++i)
            m_index->byName.insert(EbookText::nfc(nameOf(m_entries[size_t(i)])), i);
    });
    const auto found = m_index->byName.constFind(EbookText::nfc(name));
    if (found == m_index->byName.constEnd())
        return std::nullopt;
    return found.value();
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        names.append(nameOf(entry));
    return names;
}

bool ZipArchive::contains(const QString &name) const
{
    return find(name).has_value();
}

std::pair<const ZipArchive::Entry &, qint64> ZipArchive::located(const QString &name) const
{
    const std::optional<qsizetype> found = find(name);
    if (!found)
        throw corrupted(QStringLiteral("ZIP 缺少条目：") + name);
    const Entry &entry = m_entries[size_t(*found)];
    const qint64 header = entry.localHeaderOffset;
    if (!liesInside(header, kLocalHeaderSize, m_source->size()))
        throw corrupted(QStringLiteral("ZIP 本地文件头损坏：") + name);
    QByteArray scratch;
    const char *local = m_source->bytes(header, kLocalHeaderSize, scratch);
    if (le32(local) != kLocalSignature)
        throw corrupted(QStringLiteral("ZIP 本地文件头损坏：") + name);
    const qint64 start = header + kLocalHeaderSize + le16(local + 26) + le16(local + 28);
    if (!liesInside(start, entry.compressedSize, m_source->size()))
        throw corrupted(QStringLiteral("ZIP 数据越界：") + name);
    return {entry, start};
}

QByteArray ZipArchive::head(const QString &name, qint64 bytes) const
{
    const auto [entry, start] = located(name);
    switch (entry.compressionMethod) {
    case 0:
        return storedBytes(*m_source, start, std::min(bytes, entry.compressedSize));
    case 8:
        // Inflating stops at the size asked for, as it stops at a declared size.
        return inflateRaw(*m_source, start, entry.compressedSize,
                          entry.uncompressedSize > 0 ? std::min(bytes, entry.uncompressedSize) : bytes, nullptr);
    default:
        throw corrupted(QStringLiteral("ZIP 条目 ") + name + QStringLiteral(" 使用不支持的压缩方式 ")
                        + QString::number(entry.compressionMethod));
    }
}

QByteArray ZipArchive::data(const QString &name, Budget *budget) const
{
    const auto [entry, start] = located(name);
    switch (entry.compressionMethod) {
    case 0:
        return storedBytes(*m_source, start, entry.compressedSize);
    case 8:
        return inflateRaw(*m_source, start, entry.compressedSize, entry.uncompressedSize, budget);
    default:
        throw corrupted(QStringLiteral("ZIP 条目 ") + name + QStringLiteral(" 使用不支持的压缩方式 ")
                        + QString::number(entry.compressionMethod));
    }
}

bool ZipArchive::fitsBudget(const QString &name, const Budget &budget) const
{
    const std::optional<qsizetype> found = find(name);
    if (!found)
        return false;
    const Entry &entry = m_entries[size_t(*found)];
    if (entry.compressionMethod == 0)
        return true;
    return entry.uncompressedSize > 0 && entry.uncompressedSize <= std::min(kMaxEntryBytes, budget.remaining());
}

std::optional<qint64> ZipArchive::declaredSize(const QString &name) const
{
    const std::optional<qsizetype> found = find(name);
    if (!found)
        return std::nullopt;
    const Entry &entry = m_entries[size_t(*found)];
    return entry.compressionMethod == 0 ? entry.compressedSize : entry.uncompressedSize;
}

qint64 ZipArchive::mostInflated(const QString &name) const
{
    const std::optional<qsizetype> found = find(name);
    return found ? mostInflated(m_entries[size_t(*found)]) : 0;
}

qint64 ZipArchive::mostInflatedInAll() const
{
    qint64 all = 0;
    for (const Entry &entry : m_entries)
        all = platform::saturatingAdd(all, mostInflated(entry));
    return all;
}

qint64 ZipArchive::mostInflated(const Entry &entry)
{
    if (entry.compressionMethod != 8 || entry.compressedSize == 0)
        return 0;
    return entry.uncompressedSize > 0 ? entry.uncompressedSize : undeclaredLimit(entry.compressedSize);
}

QString ZipArchive::text(const QString &name, Budget *budget) const
{
    return decodeText(data(name, budget));
}

QString ZipArchive::decodeText(const QByteArray &bytes)
{
    if (auto utf8 = EbookText::decodeUtf8(bytes))
        return *utf8;
    return EbookText::decodeLatin1(bytes);
}

} // namespace czk
