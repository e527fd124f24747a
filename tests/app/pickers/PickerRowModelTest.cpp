// The rows the pickers' views read: a page of results added at the end inserts rows (the view
// keeps its place), the same list again changes nothing, and the new-folder entry stands first.
#include "Quorvel/foundation/components/PickerRowModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using quorvel::PickerRowModel;

namespace {

QList<czk::FileItem> folders(int from, int to)
{
    QList<czk::FileItem> items;
    for (int i = from; i < to; ++i) {
        czk::FileItem item;
        item.id = QString::number(i);
        item.name = QStringLiteral("folder %1").arg(i);
        item.isFolder = true;
        items << item;
    }
    return items;
}

QString idAt(const PickerRowModel &rows, int row)
{
    return rows.index(row).data(PickerRowModel::ItemIdRole).toString();
}

} // namespace

TEST(PickerRowModelTest, PagesInsertAtTheEndAndOnlyOtherListsReset)
{
    PickerRowModel rows(30, 56);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    const QList<czk::FileItem> first = folders(0, 100);
    rows.setItems(first);
    EXPECT_EQ(resets.size(), 1);

    rows.setItems(first);
    rows.setItems(folders(0, 100)); // equal, not shared
    EXPECT_EQ(resets.size(), 1) << "the same folders again";
    EXPECT_EQ(inserts.size(), 0);

    rows.setItems(folders(0, 150));
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 100);
    EXPECT_EQ(inserts.at(0).at(2).toInt(), 149);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(rows.count(), 150);

    // A new listing that only starts like the old one, and a shorter one, replace the rows.
    auto other = folders(0, 150);
    other[3].name = QStringLiteral("renamed");
    rows.setItems(other);
    rows.setItems(folders(0, 10));
    EXPECT_EQ(resets.size(), 3);
    EXPECT_EQ(rows.rowCount(), 10);
}

TEST(PickerRowModelTest, TheEntryStandsFirstAndBlockedFoldersFollowTheirIds)
{
    PickerRowModel rows(30, 56);
    rows.setItems(folders(0, 3));
    rows.setEntryShown(true);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.count(), 3);
    EXPECT_TRUE(rows.index(0).data(PickerRowModel::NewFolderRole).toBool());
    EXPECT_EQ(idAt(rows, 1), QStringLiteral("0"));
    EXPECT_FALSE(rows.index(1).data(PickerRowModel::NewFolderRole).toBool());

    // A page added while the entry is open lands after it.
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    rows.setItems(folders(0, 5));
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 4);
    EXPECT_EQ(idAt(rows, 4), QStringLiteral("3"));

    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    rows.setBlockedIds({QStringLiteral("1")});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 1) << "the entry's row is not a folder";
    EXPECT_TRUE(rows.index(2).data(PickerRowModel::BlockedRole).toBool());
    EXPECT_FALSE(rows.index(1).data(PickerRowModel::BlockedRole).toBool());

    rows.setEntryShown(false);
    EXPECT_EQ(idAt(rows, 0), QStringLiteral("0"));
    EXPECT_EQ(rows.rowCount(), 5);
}
