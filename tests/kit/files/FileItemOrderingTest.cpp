// Client-side order of file records and de-duplication of search pages.
#include "CoreZarnKit/files/FileItemOrdering.h"

#include <gtest/gtest.h>

using czk::FileItem;
using czk::FileSort;

namespace {

// created is in seconds since 1970, read as UTC. Without it createTime stays unset, which is how
// the date test gets its undated records.
FileItem item(const char *id, const char *name, bool folder = false, std::optional<qint64> created = std::nullopt,
              qint64 size = 0)
{
    FileItem f;
    f.id = QString::fromUtf8(id);
    f.name = QString::fromUtf8(name);
    f.isFolder = folder;
    f.size = size;
    if (created)
        f.createTime = QDateTime::fromSecsSinceEpoch(*created, Qt::UTC);
    return f;
}

QStringList ids(const QList<FileItem> &items)
{
    QStringList result;
    for (const auto &i : items)
        result << i.id;
    return result;
}

} // namespace

TEST(FileItemOrdering, NamesSortNaturallyWithoutCaseAndTiesByIdCodePoints)
{
    // e stands before d in the input although both names equal file2.txt without case. A sort that
    // only kept the input order would give b, e, d, so b, d, e proves the tie-break by id.
    const QList<FileItem> items = {item("a", "file10.txt"), item("b", "file2.txt"), item("c", "File1.txt"),
                                   item("e", "FILE2.txt"), item("d", "file2.TXT"), item("f", "file1 copy.txt")};
    const auto ascending = sortFileItems(items, false, {FileSort::Field::name, true});
    // a blank sorts before a full stop, as in the platform's file-name order
    EXPECT_EQ(ids(ascending), (QStringList{"f", "c", "b", "d", "e", "a"}));
    // the tie-break by id is the same in both directions
    const auto descending = sortFileItems(items, false, {FileSort::Field::name, false});
    EXPECT_EQ(ids(descending), (QStringList{"a", "b", "d", "e", "c", "f"}));
    EXPECT_LT(czk::naturalCompare(QStringLiteral("file2"), QStringLiteral("file10")), 0);
    // Zero means equal for ordering only; the names still differ in case, which is why a tie-break
    // is needed at all.
    EXPECT_EQ(czk::naturalCompare(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
    EXPECT_NE(czk::naturalCompare(QStringLiteral("resume"), QStringLiteral("résumé")), 0);
}

TEST(FileItemOrdering, SortKeysOrderNamesAsTheComparisonDoes)
{
    // The list mixes digit runs, case, accents, Chinese text and the empty name. File2 and file2
    // compare equal, so their keys must be equal too, not merely close.
    const QStringList names = {"file10", "File2", "file2", "a10.mp4", "A2.MP4", "résumé", "resume", "报告 3", "报告 12", ""};
    for (const QString &a : names) {
        for (const QString &b : names) {
            // naturalCompare has to return exactly -1, 0 or 1 to match this value. Each pair is
            // met in both orders, so a comparison that is not symmetric fails as well.
            const int byKey = czk::naturalSortKey(a) < czk::naturalSortKey(b) ? -1 : (czk::naturalSortKey(b) < czk::naturalSortKey(a) ? 1 : 0);
            EXPECT_EQ(byKey, czk::naturalCompare(a, b)) << a.toStdString() << " / " << b.toStdString();
        }
    }
}

TEST(FileItemOrdering, DatesPutUndatedItemsLastInBothDirections)
{
    const QList<FileItem> items = {item("1", "b.txt", false, 100), item("2", "a.txt"), item("3", "dir", true, 50),
                                   item("4", "c.txt", false, 300), item("5", "a.txt", false, 100),
                                   item("6", "0.txt"), item("7", "sub", true)};
    // The second argument puts folders first. Folders 3 (dated) and 7 (undated) lead; then 4 at
    // 300, 5 and 1 tied at 100 and ordered a.txt before b.txt, and the undated 6 and 2 by name.
    const auto newestFirst = sortFileItems(items, true, {FileSort::Field::createTime, false});
    EXPECT_EQ(ids(newestFirst), (QStringList{"3", "7", "4", "5", "1", "6", "2"}));
    // Without folders first, 3 leads only because its date, 50, is the oldest. The undated 7 goes
    // to the end among the files, by its name sub.
    const auto oldestFirst = sortFileItems(items, false, {FileSort::Field::createTime, true});
    EXPECT_EQ(ids(oldestFirst), (QStringList{"3", "5", "1", "4", "6", "2", "7"}));
}

TEST(FileItemOrdering, SizesAndStability)
{
    const QList<FileItem> items = {item("2", "x", false, std::nullopt, 10), item("1", "x", false, std::nullopt, 10),
                                   item("3", "y", false, std::nullopt, 5), item("4", "z", true, std::nullopt, 0)};
    // Records 2 and 1 share size and name, so the id decides, and it rises although the sizes
    // fall.
    EXPECT_EQ(ids(sortFileItems(items, false, {FileSort::Field::size, false})), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(ids(sortFileItems(items, true, {FileSort::Field::size, true})), (QStringList{"4", "3", "1", "2"}));
    // same name and id: neither comes first, so the input order stays
    const QList<FileItem> twins = {item("7", "same", false, std::nullopt, 1), item("7", "same", false, std::nullopt, 2)};
    const auto kept = sortFileItems(twins, false, {FileSort::Field::name, true});
    EXPECT_EQ(kept[0].size, 1);
}

// A list the caller hands over alone is put in order where it is: long permutation cycles,
// fixed points and twins must come out as from a shared list, every record whole.
TEST(FileItemOrdering, AListHeldAloneSortsInPlaceLikeASharedOne)
{
    QList<FileItem> shared;
    for (int i = 0; i < 60; ++i) {
        // 37 and 60 have no common factor, so n takes each value from 0 to 59 once in scattered
        // order. Halving it gives each name to two records: i = 1 (n = 37) and i = 48 (n = 36) are
        // both name 18.
        const int n = (i * 37) % 60;
        FileItem f = item(QByteArray::number(100 + i).constData(), QByteArray("name " + QByteArray::number(n / 2)).constData(),
                          i % 7 == 0, std::nullopt, i);
        // ext repeats the number held in size, so a record mixed from two others shows up as a
        // mismatch between them.
        f.ext = QString::number(i);
        shared.append(f);
    }
    for (const auto &field : {FileSort::Field::name, FileSort::Field::size}) {
        const auto fromShared = sortFileItems(shared, true, {field, true});
        QList<FileItem> alone = shared;
        // The copy above still shares its data with the original list. Detaching makes this list
        // the sole holder, which the in-place case depends on.
        alone.detach();
        const auto fromAlone = sortFileItems(std::move(alone), true, {field, true});
        EXPECT_EQ(fromAlone, fromShared);
        for (const auto &f : fromAlone)
            EXPECT_EQ(f.ext.toInt(), f.size) << "a record was put together from two";
    }
}

TEST(FileItemOrdering, UnseenItemsKeepTheFirstOccurrence)
{
    // The set is both input and output: ids already in it are dropped, and the ids of the page are
    // added for the next page. The second record with id 2 is therefore dropped within the same
    // call.
    QSet<QString> seen{QStringLiteral("1")};
    const auto page = czk::filterUnseenItems({item("1", "old"), item("2", "a"), item("3", "b"), item("2", "again")}, seen);
    EXPECT_EQ(ids(page), (QStringList{"2", "3"}));
    EXPECT_EQ(page[0].name, QStringLiteral("a"));
    EXPECT_EQ(seen, (QSet<QString>{"1", "2", "3"}));
}
