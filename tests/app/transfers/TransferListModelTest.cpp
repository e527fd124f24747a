/*
 * Checks how the transfer list model takes in new lists and words its rows. sync() is given a
 * complete list and has to turn the difference from the current rows into moves, insertions,
 * removals and data changes, which signal spies count. The later tests read texts through the
 * model's roles, where the wording depends on the shared interface language. That language
 * outlives a single test, so the tests that switch it set it back to zh-Hans at the end.
 */
#include "Quorvel/features/transfers/TransferListModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Rows made with the same id and progress are equal in the fields set here, so a sync that only
// reorders them has no data change to report.
TransferItem row(const QString &id, qint64 done = 0)
{
    TransferItem r;
    r.id = id;
    r.fileName = id;
    r.totalBytes = 100;
    r.doneBytes = done;
    return r;
}

QList<TransferItem> rows(const QStringList &ids)
{
    QList<TransferItem> list;
    for (const QString &id : ids)
        list << row(id);
    return list;
}

QStringList ids(const TransferListModel &model)
{
    QStringList list;
    for (const TransferItem &r : model.rows())
        list << r.id;
    return list;
}

// Counts the signals sent from its construction on. Each check makes its own set in a block, so
// the counts start at zero and earlier syncs do not show in them.
struct Spies {
    explicit Spies(TransferListModel &m)
        : reset(&m, &QAbstractItemModel::modelReset), moved(&m, &QAbstractItemModel::rowsMoved),
          inserted(&m, &QAbstractItemModel::rowsInserted), removed(&m, &QAbstractItemModel::rowsRemoved),
          changed(&m, &QAbstractItemModel::dataChanged)
    {
    }
    QSignalSpy reset, moved, inserted, removed, changed;
};

TEST(TransferListModel, ANewListLandsInPlaceKeyedById)
{
    TransferListModel model;
    // Watches the model through every sync below and aborts on a breach of the item model
    // contract, such as row counts that disagree with the signals sent.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.sync(rows({"a", "b", "c", "d", "e"}));
    ASSERT_EQ(ids(model), (QStringList{"a", "b", "c", "d", "e"}));

    {
        Spies spies(model);
        QList<TransferItem> next = rows({"e", "d", "c", "b", "a"});
        model.sync(next);
        EXPECT_EQ(ids(model), (QStringList{"e", "d", "c", "b", "a"}));
        EXPECT_EQ(spies.reset.size(), 0);
        EXPECT_EQ(spies.inserted.size() + spies.removed.size(), 0) << "a re-sort only moves rows";
        EXPECT_EQ(spies.changed.size(), 0);
    }
    {
        Spies spies(model);
        QList<TransferItem> next = rows({"e", "x", "c", "a", "y"});
        // The only kept row whose content differs. From e d c b a to e x c a y, d and b leave, x
        // and y arrive, and c stays at row 2 with new progress, so one data change is due.
        next[2].doneBytes = 50;
        model.sync(next);
        EXPECT_EQ(ids(model), (QStringList{"e", "x", "c", "a", "y"}));
        EXPECT_EQ(model.rows()[2].doneBytes, 50);
        EXPECT_EQ(spies.removed.size(), 2) << "d and b, apart";
        EXPECT_EQ(spies.inserted.size(), 2);
        ASSERT_EQ(spies.changed.size(), 1);
        // The first argument of dataChanged is the top left index, which names the row that
        // changed.
        EXPECT_EQ(spies.changed.first().first().value<QModelIndex>().row(), 2);
        EXPECT_EQ(spies.reset.size(), 0);
    }
    {
        // A hover moving from one row to the next changes just those two.
        QList<TransferItem> next = model.rows();
        next[1].isHovered = true;
        model.sync(next);
        // Made after the first hover has been synced, so just the step from row 1 to row 3 is
        // counted. Two signals are expected, not one range that would also repaint row 2.
        Spies spies(model);
        next[1].isHovered = false;
        next[3].isHovered = true;
        model.sync(next);
        EXPECT_EQ(spies.changed.size(), 2);
        EXPECT_EQ(spies.moved.size() + spies.inserted.size() + spies.removed.size(), 0);
    }
    model.sync({});
    EXPECT_EQ(model.count(), 0);
    // Indexes out of range give a null pointer, below zero as well as past the end.
    EXPECT_EQ(model.row(0), nullptr);
    EXPECT_EQ(model.row(-1), nullptr);
}

// A folder row's "N 个文件 · date" is made here: a change of language reads it anew.
TEST(TransferListModel, AFolderRowsSubtitleFollowsTheLanguage)
{
    TransferListModel model;
    TransferItem folder = row(QStringLiteral("album"));
    folder.isFolder = true;
    folder.fileCount = 2;
    model.sync({folder});
    // Asks the model afresh at each call, so the same lambda reads the text before and after the
    // switch.
    const auto subtitle = [&] { return model.data(model.index(0), TransferListModel::SubtitleRole).toString(); };
    EXPECT_TRUE(subtitle().startsWith(QStringLiteral("2 个文件 · "))) << subtitle().toStdString();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    // The switch must announce the row itself, because no sync() happens here and a view would
    // otherwise keep showing the old text.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(subtitle().startsWith(QStringLiteral("2 files · "))) << subtitle().toStdString();
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

// A failed row keeps what happened and says it in the language shown now, one switch after
// another; the view is told to read it again.
TEST(TransferListModel, AFailedRowsReasonFollowsTheLanguage)
{
    TransferListModel model;
    TransferItem disk = row(QStringLiteral("disk"));
    disk.group = TransferGroup::failed;
    disk.errorMessage = czk::UserText(QStringLiteral("磁盘空间不足"));
    TransferItem refused = row(QStringLiteral("refused"));
    refused.group = TransferGroup::failed;
    // The key and its number are held apart, so the 503 can be put into whichever translation is
    // shown.
    refused.errorMessage = czk::UserText::of(QStringLiteral("上传到存储服务失败（HTTP %lld），请稍后重试"), 503);
    model.sync({disk, refused});
    const auto text = [&](int i, int role) { return model.data(model.index(i), role).toString(); };
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The order matters for the count below: the test starts in zh-Hans, so en, zh-Hans and
    // zh-Hant are each a real change of language.
    const std::pair<const char *, std::pair<const char *, const char *>> shown[] = {
        {"en", {"Not enough disk space", "Uploading to storage failed (HTTP 503). Please try again later."}},
        {"zh-Hans", {"磁盘空间不足", "上传到存储服务失败（HTTP 503），请稍后重试"}},
        {"zh-Hant", {"磁碟空間不足", "上傳到儲存服務失敗（HTTP 503），請稍後重試"}},
    };
    for (const auto &[language, texts] : shown) {
        UiLanguage::shared().setLanguage(QString::fromLatin1(language));
        EXPECT_EQ(text(0, TransferListModel::ErrorTextRole), QString::fromUtf8(texts.first)) << language;
        EXPECT_EQ(text(0, TransferListModel::ErrorMessageRole), QString::fromUtf8(texts.first)) << language;
        EXPECT_EQ(text(1, TransferListModel::ErrorTextRole), QString::fromUtf8(texts.second)) << language;
    }
    // Both rows are covered by the same signal: three switches give 3 notices, not 6.
    EXPECT_EQ(changed.size(), 3) << "one notice a switch";
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

// The speed a row reads: its rate, "-" while it has none, and 0 while its server sends nothing.
TEST(TransferListModel, ARowAwaitingItsServerReadsASpeedOfNothing)
{
    TransferListModel model;
    TransferItem moving = row(QStringLiteral("moving"));
    // 2048 bytes a second divided by 1024 reads as 2.00KB/s.
    moving.speed = 2048;
    TransferItem still = row(QStringLiteral("still"));
    TransferItem silent = row(QStringLiteral("silent"));
    // This row and the one before both have a speed of zero; the flag alone makes the difference
    // between "0B/s" and "-".
    silent.isAwaitingServer = true;
    model.sync({moving, still, silent});
    const auto speedText = [&](int i) { return model.data(model.index(i), TransferListModel::SpeedTextRole).toString(); };
    EXPECT_EQ(speedText(0), QStringLiteral("2.00KB/s"));
    EXPECT_EQ(speedText(1), QStringLiteral("-"));
    EXPECT_EQ(speedText(2), QStringLiteral("0B/s")) << "as the rows write sizes";
}

} // namespace
} // namespace quorvel::test
