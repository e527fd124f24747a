#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace czk {

// Where an archive's bytes are (in memory, or in a file); defined beside ZipArchive.
class ZipSource;

// The engine's only reader of ZIP archives: the central directory read once, entries stored
// (method 0) or deflated (method 8) read by exact name. The archive is either handed over
// whole in memory, or read from its file where each read needs it (the directory when opened,
// then one entry's bytes at a time), so that an archive of any size costs its directory's
// memory and the entries being read. Every failure is an EbookParseError::corrupted whose
// payload names the fault, except a read refused for its size (below): that is an
// EbookParseError::tooLarge. Immutable after construction and safe to read from several threads
// at once.
//
// Nothing an entry merely declares is allocated: inflated output grows with what the stream
// actually yields, is cut at the declared size, and is capped per entry and, when the caller
// passes one, by the budget of the whole book. An entry that declares more than the cap or the
// budget allows is refused before a byte is inflated.
class ZipArchive {
public:
    // What the reads of one book may still produce, in bytes. Shared by the reads that pass it;
    // not thread-safe (one parse runs on one thread).
    class Budget {
    public:
        explicit Budget(qint64 bytes) : m_remaining(bytes) {}
        qint64 remaining() const { return m_remaining; }
        // Takes `bytes` off the budget; false (and nothing taken) when that is more than is left.
        bool take(qint64 bytes);
        // Whether a read was refused for want of budget: the book is larger than it may be.
        bool exhausted() const { return m_exhausted; }
        // The bytes that the reads passing this budget inflated, refused reads included.
        qint64 inflated() const { return m_inflated; }
        void countInflated(qint64 bytes) { m_inflated += bytes; }

    private:
        qint64 m_remaining;
        bool m_exhausted = false;
        qint64 m_inflated = 0;
    };

    // The most one entry may inflate to, whatever it declares.
    static constexpr qint64 kMaxEntryBytes = qint64(256) * 1024 * 1024;
    // The diagnostic of a deflated entry that cannot be read.
    static inline const QString kInflateFailedText = QStringLiteral("ZIP DEFLATE 解压失败");
    // The diagnostic of the EbookParseError::tooLarge of a read refused for the cap of one entry
    // or for want of budget.
    static inline const QString kTooLargeText = QStringLiteral("ZIP 条目超出可展开的大小");

    // Reads the directory of the archive; throws EbookParseError::corrupted.
    explicit ZipArchive(QByteArray data);
    // Reads the directory of the archive in the file at `path`, which stays open (and is read
    // again for each entry) for as long as any copy of the archive lives. Throws
    // EbookParseError::corrupted: "无法读取文件：" and the system's reason when the file cannot
    // be read, else as the constructor does.
    static ZipArchive fromFile(const QString &path);

    // The size of the whole archive, in bytes.
    qint64 size() const;
    // The names of all entries in central-directory order, duplicates and folders included.
    QStringList entryNames() const;
    // Whether an entry has exactly this name (as data() finds it); reads nothing.
    bool contains(const QString &name) const;
    // The uncompressed bytes of the entry with exactly this name (canonically equivalent
    // Unicode forms match; letter case matters). Throws EbookParseError::corrupted; the
    // archive stays usable.
    QByteArray data(const QString &name, Budget *budget = nullptr) const;
    // The first `bytes` bytes of the entry with this name (all of them when it holds fewer):
    // only that much is inflated. Throws as data() does.
    QByteArray head(const QString &name, qint64 bytes) const;
    // Whether reading the entry with this name later cannot take more than `budget` has left
    // now: a stored entry, or a deflated one whose declared size fits (an entry that declares
    // no size may inflate to more). False for an entry not there. Reads nothing.
    bool fitsBudget(const QString &name, const Budget &budget) const;
    // What reading the entry with this name yields at most, as its directory states it: a
    // stored entry's length, a deflated entry's declared size (0 when it declares none, and then
    // a read is bounded by the cap and the budget alone). None for an entry not there. Reads
    // nothing.
    std::optional<qint64> declaredSize(const QString &name) const;
    // The most that reading the entry with this name once may take from a budget, as its
    // directory states it: nothing for a stored entry or one not there; a deflated entry's
    // declared size, or, when it declares none, the length its output is cut at. Reads nothing.
    qint64 mostInflated(const QString &name) const;
    // mostInflated() of every entry, added up (duplicates each time). Reads nothing.
    qint64 mostInflatedInAll() const;
    // data(name) as text: UTF-8 (a leading byte-order mark dropped), else ISO Latin-1.
    QString text(const QString &name, Budget *budget = nullptr) const;
    // Entry bytes as text() reads them.
    static QString decodeText(const QByteArray &bytes);

private:
    explicit ZipArchive(std::shared_ptr<const ZipSource> source);

    struct Entry {
        // The name's bytes in m_names.
        qint64 nameOffset = 0;
        int nameLength = 0;
        quint16 compressionMethod = 0;
        qint64 compressedSize = 0;
        qint64 uncompressedSize = 0;
        qint64 localHeaderOffset = 0;
    };
    // Keys are the NFC form of the names; a later duplicate replaces an earlier one. Made when
    // first needed (a book opens with a few lookups, which a walk over the names answers).
    struct Index {
        std::once_flag made;
        QHash<QString, qsizetype> byName;
        std::atomic<int> walks{0};
    };

    QString nameOf(const Entry &entry) const;
    static qint64 mostInflated(const Entry &entry);
    // The entry with this name and where its data starts; throws when it is not there or its
    // local header or data lie outside the archive.
    std::pair<const Entry &, qint64> located(const QString &name) const;
    // The entry with this name, as the index finds it.
    std::optional<qsizetype> find(const QString &name) const;

    std::shared_ptr<const ZipSource> m_source;
    // The entries' names: the archive's own bytes when it is in memory, a copy of them when it
    // is read from a file.
    QByteArray m_names;
    std::vector<Entry> m_entries;
    // Each entry's name's last bytes, as nameTail() gives them.
    std::vector<quint64> m_tails;
    // Whether every name is ASCII (then NFC and byte equality agree for ASCII names).
    bool m_asciiNames = true;
    std::shared_ptr<Index> m_index = std::make_shared<Index>();
};

} // namespace czk
