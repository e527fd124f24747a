#include "CoreZarnKit/files/FileItemOrdering.h"

#include "CoreZarnKit/api/Endpoint.h"

#include <QByteArray>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace czk {

namespace {

// The comparison of file names: the default locale's collation at secondary strength (letter
// case and width do not count, accents do) with digits compared by numeric value. A collator
// is not safe to share between threads, so each thread keeps its own.
icu::Collator *nameCollator()
{
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The C locale maps to ICU's "POSIX" variant, whose collation is the ASCII order;
        // file names there sort by the root collation instead.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::strcmp(locale.getVariant(), "POSIX") == 0)
            locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (c) {
            c->setStrength(icu::Collator::SECONDARY);
            c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        }
        return c;
    }();
    return collator.get();
}

icu::UnicodeString toICU(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

// Appends the collation key of `text` to `arena` and answers its length.
size_t appendSortKey(icu::Collator &collator, const QString &text, std::vector<uint8_t> &arena)
{
    const icu::UnicodeString source = toICU(text);
    const size_t start = arena.size();
    // Most names' keys fit in a few bytes per character; a longer key is asked for again.
    int32_t room = std::max<int32_t>(32, static_cast<int32_t>(text.size()) * 4);
    arena.resize(start + size_t(room));
    int32_t length = collator.getSortKey(source, arena.data() + start, room);
    if (length > room) {
        room = length;
        arena.resize(start + size_t(room));
        length = collator.getSortKey(source, arena.data() + start, room);
    }
    length = std::clamp<int32_t>(length, 0, room);
    arena.resize(start + size_t(length));
    return size_t(length);
}

std::optional<QDateTime> sortedDate(const FileItem &item, FileSort::Field field)
{
    switch (field) {
    case FileSort::Field::createTime:
        return item.createTime;
    case FileSort::Field::updateTime:
        return item.updateTime;
    case FileSort::Field::openTime:
        return item.openTime;
    case FileSort::Field::starTime:
        return item.starTime;
    default:
        return std::nullopt;
    }
}

} // namespace

int naturalCompare(const QString &a, const QString &b)
{
    icu::Collator *collator = nameCollator();
    if (!collator)
        return QString::compare(a, b, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(toICU(a), toICU(b), status);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

QByteArray naturalSortKey(const QString &name)
{
    icu::Collator *collator = nameCollator();
    if (!collator)
        return name.toCaseFolded().toUtf8();
    std::vector<uint8_t> arena;
    const size_t length = appendSortKey(*collator, name, arena);
    return QByteArray(reinterpret_cast<const char *>(arena.data()), qsizetype(length));
}

QList<FileItem> filterUnseenItems(const QList<FileItem> &items, QSet<QString> &seen)
{
    QList<FileItem> unseen;
    for (const auto &item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        unseen.append(item);
    }
    return unseen;
}

QList<FileItem> sortFileItems(QList<FileItem> items, bool foldersFirst, const FileSort &sort)
{
    icu::Collator *collator = nameCollator();
    if (!collator) {
        std::stable_sort(items.begin(), items.end(), [](const FileItem &a, const FileItem &b) { return a.name < b.name; });
        return items;
    }
    // Read through a const view: the list may share its data with the caller's, and a
    // non-const access would copy every entry first.
    const QList<FileItem> &all = items;

    // Sort keys once per item, all in one buffer: comparing keys is a byte comparison, and
    // equal keys are exactly the names the collator holds equal. What the comparison reads
    // of an entry sits in one small record, so sorting touches neither the entries nor the heap.
    struct Entry {
        size_t keyStart;
        uint32_t keyLength;
        bool isFolder;
    };
    std::vector<uint8_t> arena;
    arena.reserve(size_t(all.size()) * 24);
    std::vector<Entry> entries;
    entries.reserve(size_t(all.size()));
    for (const FileItem &item : all) {
        const size_t start = arena.size();
        const size_t length = appendSortKey(*collator, item.name, arena);
        entries.push_back({start, uint32_t(length), item.isFolder});
    }
    auto compareNames = [&](const Entry &a, const Entry &b) {
        const int c = std::memcmp(arena.data() + a.keyStart, arena.data() + b.keyStart, std::min(a.keyLength, b.keyLength));
        return c != 0 ? c : a.keyLength < b.keyLength ? -1 : a.keyLength > b.keyLength ? 1 : 0;
    };
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);

    auto comesFirst = [&](qsizetype ia, qsizetype ib) {
        const Entry &ea = entries[size_t(ia)];
        const Entry &eb = entries[size_t(ib)];
        if (foldersFirst && ea.isFolder != eb.isFolder)
            return ea.isFolder;
        int byField = 0;
        if (sort.field == FileSort::Field::name) {
            byField = compareNames(ea, eb);
        } else if (sort.field == FileSort::Field::size) {
            const qint64 sa = all[ia].size;
            const qint64 sb = all[ib].size;
            byField = sa < sb ? -1 : sa > sb ? 1 : 0;
        } else {
            const auto da = sortedDate(all[ia], sort.field);
            const auto db = sortedDate(all[ib], sort.field);
            if (da.has_value() != db.has_value())
                return da.has_value();
            if (da && db)
                byField = *da < *db ? -1 : *da > *db ? 1 : 0;
        }
        if (byField != 0)
            return sort.ascending ? byField < 0 : byField > 0;
        const int byName = sort.field == FileSort::Field::name ? 0 : compareNames(ea, eb);
        if (byName != 0)
            return byName < 0;
        const QString &idA = all[ia].id;
        const QString &idB = all[ib].id;
        if (idA != idB)
            return codePointLess(idA, idB);
        // Entries equal in everything keep the order they came in.
        return ia < ib;
    };
    // The comparison is a total order (the position breaks the last tie), so the plain sort
    // gives the stable result.
    std::sort(order.begin(), order.end(), comesFirst);
    if (items.isDetached()) {
        // The list is ours alone: its entries are put in order where they are, each moved
        // along its cycle of the permutation, with no second list.
        std::vector<bool> placed(order.size(), false);
        for (size_t start = 0; start < order.size(); ++start) {
            if (placed[start] || size_t(order[start]) == start)
                continue;
            FileItem held = std::move(items[qsizetype(start)]);
            size_t at = start;
            for (;;) {
                placed[at] = true;
                const size_t from = size_t(order[at]);
                if (from == start) {
                    items[qsizetype(at)] = std::move(held);
                    break;
                }
                items[qsizetype(at)] = std::move(items[qsizetype(from)]);
                at = from;
            }
        }
        return items;
    }
    QList<FileItem> sorted;
    sorted.reserve(all.size());
    for (qsizetype index : order)
        sorted.append(all[index]);
    return sorted;
}

} // namespace czk
