// The move-conflict sheet: its choices over the reported clashes (a table of mixes), and the
// sheet over the file list of the stand-in: many rows scroll, a refused merge has its own
// toast, cancel moves nothing; with the PNGs of a mix and of a scrolled list.
#include "tests/app/pickers/PickerScreenFixture.h"

#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/features/files/model/FilesOperationRunner.h"
#include "Quorvel/features/files/sheets/MoveConflictChoices.h"

namespace quorvel::test {
namespace {

using Kind = czk::MoveConflict::Kind;
using Action = czk::MoveConflictAction;

// The kind names the moved item first and the one in its way second, so folderFile is a folder
// meeting a file. sourceIsFolder is derived from that, which keeps the two fields from
// contradicting each other.
czk::MoveConflict clash(const QString &id, const QString &name, Kind kind)
{
    czk::MoveConflict conflict;
    conflict.sourceFid = id;
    conflict.sourceName = name;
    conflict.sourceIsFolder = kind == Kind::folderFolder || kind == Kind::folderFile;
    conflict.kind = kind;
    return conflict;
}

// Walks one set of choices from the defaults through valid actions to unfit ones; the order
// matters, as each step starts from the actions the step before has set.
TEST(MoveConflictChoices, GroupsTheClashesAndResolvesOnlyTheSameKind)
{
    const QList<czk::MoveConflict> mismatchesOnly{clash("1", "a", Kind::fileFolder), clash("2", "b", Kind::folderFile)};
    MoveConflictChoices onlyMismatches(mismatchesOnly);
    EXPECT_EQ(onlyMismatches.mismatchCount(), 2);
    EXPECT_EQ(onlyMismatches.fileCount() + onlyMismatches.folderCount(), 0);
    EXPECT_TRUE(onlyMismatches.resolutions().isEmpty()) << "type mismatches are the service's to rename";

    // Three file clashes, one folder clash and two mismatches, interleaved so that grouping cannot
    // rest on the order of the input.
    MoveConflictChoices mix({clash("1", "a.txt", Kind::fileFile), clash("2", "b.jpg", Kind::fileFile),
                             clash("3", "c", Kind::fileFolder), clash("4", "d", Kind::folderFolder),
                             clash("5", "e.doc", Kind::fileFile), clash("6", "f", Kind::folderFile)});
    EXPECT_EQ(mix.message(), QStringLiteral("目标目录已存在 6 个同名项目，请选择处理方式"));
    EXPECT_EQ(mix.fileCount(), 3);
    EXPECT_EQ(mix.folderCount(), 1);
    EXPECT_EQ(mix.mismatchCount(), 2);
    // Every file and folder clash starts as keepBoth. Ids 3 and 6 are absent because mismatches
    // get no resolution.
    const QMap<QString, Action> untouched{{"1", Action::keepBoth}, {"2", Action::keepBoth}, {"4", Action::keepBoth},
                                          {"5", Action::keepBoth}};
    EXPECT_EQ(mix.resolutions(), untouched);

    mix.setFileAction("replace");
    mix.setFolderAction("merge");
    EXPECT_EQ(mix.resolutions(), (QMap<QString, Action>{{"1", Action::replace}, {"2", Action::replace},
                                                       {"4", Action::merge}, {"5", Action::replace}}));
    EXPECT_EQ(mix.resolutionMap().value("4").toString(), QStringLiteral("merge"));
    // An action that does not fit the group resets it to keepBoth. It is not simply ignored: the
    // actions were "replace" and "merge" just before, and neither survives.
    mix.setFileAction("merge");
    mix.setFolderAction("replace");
    EXPECT_EQ(mix.fileAction(), QStringLiteral("keepBoth")) << "files are never merged";
    EXPECT_EQ(mix.folderAction(), QStringLiteral("keepBoth")) << "folders are never replaced";

    // The rows keep the order of the clashes and are not sorted by group: index 2 is the file
    // meeting a folder, index 3 the folder clash.
    const auto rows = mix.rows();
    EXPECT_EQ(rows[2].toMap().value("label").toString(), QStringLiteral("类型不同"));
    EXPECT_EQ(rows[3].toMap().value("label").toString(), QStringLiteral("同名文件夹"));
    // The asset name follows the file's extension, here "txt" from "a.txt".
    EXPECT_EQ(rows[0].toMap().value("assetName").toString(), QStringLiteral("txt"));
}

class MoveConflictSheetTest : public PickerScreenTest {
protected:
    // Puts a finished conflict check straight into the pane's operations, so the sheet opens
    // without a move being tried first. The move described is from kDocs into kArchive.
    void prompt(QList<czk::MoveConflict> conflicts)
    {
        MoveConflictPrompt pending;
        for (const auto &conflict : conflicts)
            pending.ids << conflict.sourceFid;
        pending.targetId = kArchive;
        pending.targetName = QStringLiteral("Archive");
        pending.sourceDirectoryIds = {kDocs};
        pending.check.hasConflict = true;
        // The list is moved only after the loop above has read the ids from it.
        pending.check.conflicts = std::move(conflicts);
        m_pane->operations()->setMoveConflictPrompt(pending);
        m_harness->settle();
    }
    // Finds the option at the given position within one group. The options share one object name,
    // so the group is recognised by climbing the parents; an index past the last option gives
    // nullptr.
    QQuickItem *option(const QString &group, int index) const
    {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->objectName() == QStringLiteral("conflictOption"))
                for (QQuickItem *up = item; up; up = up->parentItem())
                    if (up->objectName() == group)
                        found << item;
            // Returning false even on a match keeps the search going, so that all options of the
            // group are collected.
            return false;
        });
        return index < found.size() ? found[index] : nullptr;
    }
};

TEST_F(MoveConflictSheetTest, AMixShowsItsGroupsAndManyClashesScroll)
{
    ScreenHarness &h = *m_harness;
    // Seven clashes, one more than the list shows at once, with a long name among them for the
    // picture. A height of 216 over six rows makes 36 a row.
    prompt({clash("1", "a.txt", Kind::fileFile), clash("2", "报告 2023 年度总结（最终版）很长很长很长的名字.pdf", Kind::fileFile),
            clash("3", "c", Kind::fileFolder), clash("4", "d", Kind::folderFolder), clash("5", "e.doc", Kind::fileFile),
            clash("6", "f", Kind::folderFile), clash("7", "g.png", Kind::fileFile)});
    QQuickItem *list = h.require(QStringLiteral("moveConflictList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->height(), 216) << "six rows, then the list scrolls";
    EXPECT_GT(list->property("contentHeight").toDouble(), 216);
    EXPECT_TRUE(h.require(QStringLiteral("moveConflictNote"))->isVisible());
    h.writeVariants(QStringLiteral("MoveConflictSheet-mix"));
    // Scrolls through the list's own QML method, called by name since it has no C++ declaration
    // here.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    h.settle();
    h.writeVariants(QStringLiteral("MoveConflictSheet-scrolled"));

    h.click(h.require(QStringLiteral("moveConflictClose")));
    EXPECT_FALSE(m_pane->operations()->moveConflictPrompt());
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/move")).empty()) << "closing moves nothing";
}

TEST_F(MoveConflictSheetTest, ARefusedMergeHasItsOwnToast)
{
    ScreenHarness &h = *m_harness;
    // A folder clash alone, so the group for files has nothing to offer and stays hidden.
    prompt({clash(kProject, QStringLiteral("项目 Project"), Kind::folderFolder)});
    EXPECT_FALSE(h.require(QStringLiteral("moveConflictFileGroup"))->isVisible());
    // Index 1 is the merge option, as the request body checked at the end confirms.
    h.click(option(QStringLiteral("moveConflictFolderGroup"), 1));
    // The refusal has to be scripted before the confirm click, because that click sends the move.
    service().scriptJson(QStringLiteral("/files/move"),
                         R"({"state":false,"errno":90008,"code":90008,"error":"目录为空","message":"目录为空"})");
    h.click(h.require(QStringLiteral("moveConflictConfirm")));
    ASSERT_TRUE(waitUntil([&] { return m_pane->toasts()->current().has_value(); }));
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("移动失败：空文件夹暂不支持合并，请改选「保留两者」"));
    // Taking the warnings lets the test demand exactly one, the refusal with its code.
    const QStringList logged = h.takeWarnings();
    ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("code=90008"))) << "the refusal is logged, nothing else";
    const auto moves = requestsAt(QStringLiteral("/files/move"));
    // Asserted rather than expected, since moves[0] is read next.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(QString::fromUtf8(moves[0].body).contains(QStringLiteral("merge")));
}

} // namespace
} // namespace quorvel::test
