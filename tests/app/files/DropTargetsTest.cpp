/*
 * Checks how many selection-bar operations fit a given width, and how a folder row answers drags,
 * without loading any QML. The row delegate is driven by direct calls in the order of a real drag:
 * enter, update, then exit or drop, each with a list of formats and URLs. Signal spies and a
 * recording callback show what the row announces and which drops it carries out. The last test
 * removes drop zones through a window pointer, once while the window lives and once after its
 * deletion.
 */
#include "Quorvel/features/files/drops/FilesFolderRowDropDelegate.h"
#include "Quorvel/features/files/screen/SelectionBarFit.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The operations differ only in their ids, "0" upwards, so each takes the same width and the ids
// alone tell the order.
QList<SelOp> ops(int count, const QString &title)
{
    QList<SelOp> list;
    for (int i = 0; i < count; ++i)
        list << SelOp{QString::number(i), title, QStringLiteral("client_delete"), SelOpGroup::core, {}};
    return list;
}

QStringList ids(const QList<SelOp> &list)
{
    QStringList result;
    for (const auto &op : list)
        result << op.id;
    return result;
}

} // namespace

TEST(SelectionBarFit, OperationsAreShownWhileTheyFitAndTheRestOverflowInOrder)
{
    // 800 wide: 475 available; two-character titles take 76 each, so six fit (456).
    auto fit = fitSelectionBarOps(ops(9, QStringLiteral("分享")), 800, 0);
    // The fixed part takes 325 of the 800; a seventh title would need 532 of the 475 left.
    EXPECT_EQ(ids(fit.shown), (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(ids(fit.overflow), (QStringList{"6", "7", "8"}));
    // The duplicate lookup's reserve leaves 343: four fit.
    fit = fitSelectionBarOps(ops(9, QStringLiteral("分享")), 800, kSelectionBarDuplicateLookupReserve);
    // Five titles would need 380 of the 343.
    EXPECT_EQ(fit.shown.size(), 4);
    // Exactly filling the space still fits: 325 + 2 × 76.
    EXPECT_EQ(fitSelectionBarOps(ops(3, QStringLiteral("分享")), 325 + 152, 0).shown.size(), 2);
    // Narrower than the fixed part: nothing shown.
    fit = fitSelectionBarOps(ops(3, QStringLiteral("分享")), 300, 0);
    // 300 is 25 short of the fixed part. The operations are not lost: all three move to the
    // overflow.
    EXPECT_TRUE(fit.shown.isEmpty());
    EXPECT_EQ(fit.overflow.size(), 3);
    fit = fitSelectionBarOps({}, 800, 0);
    EXPECT_TRUE(fit.shown.isEmpty() && fit.overflow.isEmpty());
    // A long title that does not fit ends the walk even when later ones would.
    QList<SelOp> mixed = ops(1, QStringLiteral("分享"));
    // 500 leaves 175 and the first title takes 76 of it. This one does not fit the remaining 99,
    // although the third, at 76, would. All three share the id "0", so only the counts are
    // compared.
    mixed << ops(1, QStringLiteral("设为快捷入口并且置顶显示"));
    mixed << ops(1, QStringLiteral("删除"));
    fit = fitSelectionBarOps(mixed, 500, 0);
    EXPECT_EQ(fit.shown.size(), 1);
    EXPECT_EQ(fit.overflow.size(), 2);
}

namespace {

const QStringList kFiles{QStringLiteral("text/uri-list")};
const QList<QUrl> kFileUrls{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};
// The plain text travels with the move type, as in the data CrumbDrag builds; on its own it is
// refused further down.
const QStringList kMove{FilesFolderRowDropDelegate::kInternalMoveType, QStringLiteral("text/plain")};

} // namespace

TEST(FilesFolderRowDropDelegate, CloudEntriesTargetTheRowAndFilesThePane)
{
    FilesFolderRowDropDelegate row;
    QList<FilesFolderRowDropDelegate::DropKind> performed;
    // Records each kind it is called with, so a refused drop that still got through would show as
    // an extra entry.
    row.performDrop = [&](FilesFolderRowDropDelegate::DropKind kind) {
        performed << kind;
        return true;
    };
    QSignalSpy started(&row, &FilesFolderRowDropDelegate::dropSessionStarted);
    QSignalSpy finder(&row, &FilesFolderRowDropDelegate::finderTargetChanged);

    row.dropEntered(kMove, {});
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(row.internalMoveTargeted());
    // last() needs at least one emission, so entering announces the pane's state even when it is
    // false.
    EXPECT_EQ(finder.last().at(0).toBool(), false);
    EXPECT_EQ(row.dropUpdated(kMove, {}), int(Qt::MoveAction));
    row.dropExited();
    EXPECT_FALSE(row.internalMoveTargeted());

    // Files win over the payload: the row stays dark, the pane lights up, the proposal is copy.
    QStringList both = kMove + kFiles;
    row.dropEntered(both, kFileUrls);
    EXPECT_FALSE(row.internalMoveTargeted());
    EXPECT_EQ(finder.last().at(0).toBool(), true);
    EXPECT_EQ(row.dropUpdated(both, kFileUrls), int(Qt::CopyAction));
    EXPECT_TRUE(row.drop(both, kFileUrls));
    // No dropExited follows a drop, so the drop itself has to put out the highlight.
    EXPECT_EQ(finder.last().at(0).toBool(), false);

    row.dropEntered(kMove, {});
    EXPECT_TRUE(row.drop(kMove, {}));
    EXPECT_FALSE(row.internalMoveTargeted());
    EXPECT_EQ(performed, (QList<FilesFolderRowDropDelegate::DropKind>{FilesFolderRowDropDelegate::FileDrop,
                                                                      FilesFolderRowDropDelegate::InternalMoveDrop}));

    // Neither type: refused everywhere; web links are no files.
    const QStringList text{QStringLiteral("text/plain")};
    EXPECT_FALSE(row.validateDrop(text, {}));
    EXPECT_EQ(row.dropUpdated(text, {}), int(Qt::IgnoreAction));
    EXPECT_FALSE(row.drop(text, {}));
    // The format alone does not make a file drop: the URLs have to be local files too.
    EXPECT_FALSE(row.validateDrop(kFiles, {QUrl(QStringLiteral("https://example.com/a"))}));
    EXPECT_EQ(performed.size(), 2);
}

TEST(FilesFolderRowDropDelegate, TearingDownADropZoneRemovesItFromAWindowThatStillExists)
{
    auto *window = new QWindow;
    auto *interceptor = new WindowCloseInterceptor(window);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    for (const QUuid &id : {first, second})
        interceptor->setDropZone(id, {QRectF(0, 0, 100, 100), {}, {}});
    interceptor->setActiveDropZone(first);

    QPointer<QWindow> registered(window);
    // Only the window and the id are passed, yet the zone leaves the interceptor made for that
    // window. The pointer is taken by reference and cleared although the window still exists, and
    // the active zone is unset because it was the one removed.
    dismantleDropZone(registered, first);
    EXPECT_EQ(registered, nullptr);
    EXPECT_EQ(interceptor->dropZones().keys(), QList<QUuid>{second});
    EXPECT_EQ(interceptor->activeDropZoneId(), std::nullopt);

    registered = window;
    // Deleting the window clears the QPointer, so the next call gets a null window and has to cope
    // with it.
    delete window;
    dismantleDropZone(registered, second);
    EXPECT_EQ(registered, nullptr);
}
