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

QByteArray sortKey(const QString &text)
{
    icu::Collator *collator = nameCollator();
    const icu::UnicodeString source = toICU(text);
    QByteArray key(64, Qt::Uninitialized);
    int32_t length = collator->getSortKey(source, reinterpret_cast<uint8_t *>(key.data()), static_cast<int32_t>(key.size()));
    if (length > key.size()) {
        key.resize(length);
        length = collator->getSortKey(source, reinterpret_cast<uint8_t *>(key.data()), static_cast<int32_t>(key.size()));
    }
    key.resize(std::max<int32_t>(length, 0));
    return key;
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
    if (!nameCollator()) {
        std::stable_sort(items.begin(), items.end(), [](const FileItem &a, const FileItem &b) { return a.name < b.name; });
        return items;
    }
    // Sort keys once per item: comparing keys is a byte comparison, and equal keys are
    // exactly the names the collator holds equal.
    std::vector<QByteArray> keys;
    keys.reserve(static_cast<size_t>(items.size()));
    for (const auto &item : items)
        keys.push_back(sortKey(item.name));
    std::vector<qsizetype> order(static_cast<size_t>(items.size()));
    std::iota(order.begin(), order.end(), 0);

    auto comesFirst = [&](qsizetype ia, qsizetype ib) {
        const FileItem &a = items[ia];
        const FileItem &b = items[ib];
        if (foldersFirst && a.isFolder != b.isFolder)
            return a.isFolder;
        int byField = 0;
        if (sort.field == FileSort::Field::name) {
            byField = keys[ia] < keys[ib] ? -1 : keys[ib] < keys[ia] ? 1 : 0;
        } else if (sort.field == FileSort::Field::size) {
            byField = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
        } else {
            const auto da = sortedDate(a, sort.field);
            const auto db = sortedDate(b, sort.field);
            if (da.has_value() != db.has_value())
                return da.has_value();
            if (da && db)
                byField = *da < *db ? -1 : *da > *db ? 1 : 0;
        }
        if (byField != 0)
            return sort.ascending ? byField < 0 : byField > 0;
        const int byName = keys[ia] < keys[ib] ? -1 : keys[ib] < keys[ia] ? 1 : 0;
        if (byName != 0)
            return byName < 0;
        return codePointLess(a.id, b.id);
    };
    std::stable_sort(order.begin(), order.end(), comesFirst);
    QList<FileItem> sorted;
    sorted.reserve(items.size());
    for (qsizetype index : order)
        sorted.append(items[index]);
    return sorted;
}

} // namespace czk
