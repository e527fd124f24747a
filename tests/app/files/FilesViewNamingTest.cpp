// The file list screen's rename, batch-rename and delete requests, its naming dialogs and move
// confirmation, the delete and history-clear confirmations and the hidden-mode screens, as
// rules over a pane of the stand-in (no window). What the dialogs send is read back from the
// stand-in's tree and its request log.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

czk::FileItem item(const QString &name, bool folder = false, const QString &id = QStringLiteral("1"))
{
    czk::FileItem entry;
    entry.id = id;
    entry.name = name;
    entry.isFolder = folder;
    return entry;
}

// Ids start at 1 while names start at 0: `items(4)` gives f0.txt with id "1" up to f3.txt with id
// "4". The history test relies on this when it selects "1" and "2" by hand.
QList<czk::FileItem> items(int count)
{
    QList<czk::FileItem> list;
    for (int i = 0; i < count; ++i)
        list << item(QStringLiteral("f%1.txt").arg(i), false, QString::number(i + 1));
    return list;
}

class FilesViewNamingTest : public FilesPaneTest {
protected:
    // The view was built on a reference to the pane, so it goes first. The base class tears down
    // last, when neither of them is left to use what it set up.
    void TearDown() override
    {
        m_view.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // Takes over the pane and builds a view on it. Each call replaces both, so a reference from an
    // earlier call must not be used after a later one.
    FilesView &screenOn(std::unique_ptr<FilesViewModel> pane)
    {
        m_pane = std::move(pane);
        m_view = std::make_unique<FilesView>(*m_pane);
        return *m_view;
    }
    // Looks only at what the pane lists now and gives `nullopt` for a name it doesn't hold.
    // Callers dereference the result at once, so the name must already be in the loaded list.
    std::optional<czk::FileItem> named(const QString &name) const
    {
        for (const czk::FileItem &entry : m_pane->items())
            if (entry.name == name)
                return entry;
        return std::nullopt;
    }
    // The shown folder listed again from the service.
    QStringList relisted()
    {
        // `run` drives the refresh to its end before the names are read, so the result shows what
        // the service holds and not merely what the pane changed in its own list.
        run(m_pane->refresh({}));
        return names(*m_pane);
    }

    // Members are destroyed in reverse order, so with the pane declared first the view still goes
    // before it, even without the resets in `TearDown`.
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<FilesView> m_view;
};

TEST_F(FilesViewNamingTest, RenamePrefillKeepsAFilesLastExtensionApart)
{
    FilesView &view = screenOn(makePane(false, std::nullopt, false, false));
    struct Case {
        QString name;
        bool folder;
        QString text;
        QString suffix;
    };
    // The split is at the last dot, so a.tar.gz keeps only .gz apart. A dot at the very start
    // makes no extension, a folder's name is never split, and a trailing dot is itself the suffix:
    // "dots." becomes "dots" and ".".
    const Case cases[] = {
        {QStringLiteral("report.final.pdf"), false, QStringLiteral("report.final"), QStringLiteral(".pdf")},
        {QStringLiteral(".gitignore"), false, QStringLiteral(".gitignore"), QString()},
        {QStringLiteral("photos.2024"), true, QStringLiteral("photos.2024"), QString()},
        {QStringLiteral("a.tar.gz"), false, QStringLiteral("a.tar"), QStringLiteral(".gz")},
        {QStringLiteral("README"), false, QStringLiteral("README"), QString()},
        {QStringLiteral("dots."), false, QStringLiteral("dots"), QStringLiteral(".")},
    };
    for (const Case &c : cases) {
        view.naming()->beginRename(item(c.name, c.folder));
        EXPECT_TRUE(view.naming()->showsRenameDialog());
        EXPECT_EQ(view.naming()->renameText(), c.text) << c.name.toStdString();
        EXPECT_EQ(view.naming()->renameSuffix(), c.suffix) << c.name.toStdString();
        view.naming()->cancelRename();
        EXPECT_FALSE(view.naming()->showsRenameDialog());
    }
}

TEST_F(FilesViewNamingTest, RenameSendsTheTrimmedBaseWithTheFixedSuffixAndNothingWhenUnchanged)
{
    // Both files are added before the pane loads, so its first listing has them: the folder's own
    // five entries and these two make the 7 passed to `paneShowing`.
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kDocs}, {"name", "a.tar.gz"}});
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kDocs}, {"name", "Report.md"}});
    FilesView &view = screenOn(paneShowing(kDocs, 7));

    view.naming()->beginRename(*named(QStringLiteral("a.tar.gz")));
    // The blanks around the text go, and the suffix set apart at the start is added whatever was
    // typed: "b.zip" and ".gz" make b.zip.gz. An extension typed here doesn't replace the old one.
    view.naming()->confirmRename(QStringLiteral("  b.zip\t"));
    EXPECT_FALSE(view.naming()->showsRenameDialog()) << "confirming closes the dialog at once";
    ASSERT_TRUE(waitUntil([&] { return names(*m_pane).contains(QStringLiteral("b.zip.gz")); }));
    EXPECT_TRUE(relisted().contains(QStringLiteral("b.zip.gz")));

    // The same name, or only blanks: nothing is sent, the dialog closes.
    markRequests();
    view.naming()->beginRename(*named(QStringLiteral("Report.md")));
    view.naming()->confirmRename(QStringLiteral("Report"));
    EXPECT_FALSE(view.naming()->showsRenameDialog());
    view.naming()->beginRename(*named(QStringLiteral("Report.md")));
    view.naming()->confirmRename(QStringLiteral(" \t "));
    EXPECT_FALSE(view.naming()->showsRenameDialog());
    // One turn of the loop lets a request that was only queued go out. Without it the empty log
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/edit")).empty());

    // A change of letter case alone is a change.
    view.naming()->beginRename(*named(QStringLiteral("Report.md")));
    // "report" and ".md" make report.md, which differs from Report.md only in the first letter, so
    // the check for an unchanged name has to compare case.
    view.naming()->confirmRename(QStringLiteral("report"));
    ASSERT_TRUE(waitUntil([&] { return names(*m_pane).contains(QStringLiteral("report.md")); }));
    // The log is counted from the mark set before the two confirms that changed nothing, so a size
    // of 1 also shows that neither of them sent anything late.
    ASSERT_EQ(requestsAt(QStringLiteral("/files/edit")).size(), 1u);
    EXPECT_EQ(requestsAt(QStringLiteral("/files/edit")).front().formItems().value("file_name"), "report.md");
}

TEST_F(FilesViewNamingTest, TheNewFolderDialogOpensEmptyAndACreatedFolderIsOpened)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    view.naming()->beginNewFolder();
    EXPECT_TRUE(view.naming()->showNewFolder());
    view.naming()->cancelNewFolder();
    EXPECT_FALSE(view.naming()->showNewFolder());
    // Writes the field directly to play the part of text left from an earlier opening;
    // `beginNewFolder` has to clear it.
    view.naming()->newFolderName = QStringLiteral("left over");
    view.naming()->beginNewFolder();
    EXPECT_EQ(view.naming()->newFolderName, QString()) << "every opening starts empty";

    markRequests();
    // Blanks count as giving up: the dialog closes without a message. A name that breaks a rule is
    // handled differently and keeps the dialog open.
    view.naming()->confirmNewFolder(QStringLiteral(" \t"));
    EXPECT_FALSE(view.naming()->showNewFolder());
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/add")).empty()) << "blanks are not sent";

    view.naming()->beginNewFolder();
    // Only the outer blanks are trimmed. The space inside the name is kept and must show up both
    // in the path and in the `cname` field sent.
    view.naming()->confirmNewFolder(QStringLiteral("  季度 资料 "));
    EXPECT_FALSE(view.naming()->showNewFolder()) << "the dialog closes before the folder exists";
    // The pane takes the new folder's id at once and starts its listing at the next turn of the
    // loop: it is opened once its path ends in it and the listing is in.
    ASSERT_TRUE(waitUntil([&] {
        // The id alone would be true too early, while the listing is still on its way. The path is
        // tested for being empty before `last()`, which may not be called on an empty list.
        return m_pane->currentDirectoryId() != kDocs && !m_pane->isLoading() && !m_pane->path().isEmpty()
            && m_pane->path().last().name == QStringLiteral("季度 资料");
    })) << "the new folder is opened";
    ASSERT_EQ(requestsAt(QStringLiteral("/files/add")).size(), 1u);
    EXPECT_EQ(requestsAt(QStringLiteral("/files/add")).front().formItems().value("cname"), "季度 资料");
}

// A name the folder holds already, or one the service refuses, is said in the dialog, which
// stays open with the typed name; nothing is sent.
TEST_F(FilesViewNamingTest, ANameTheFolderHoldsOrTheServiceRefusesKeepsTheDialogOpen)
{
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kDocs}, {"name", "a.txt"}});
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kDocs}, {"name", "b.txt"}});
    FilesView &view = screenOn(paneShowing(kDocs, 7));
    // Set once, after the pane has loaded, so that the checks for empty logs further down cover
    // all the refused names together, new folders and the rename alike.
    markRequests();
    struct Case {
        QString typed;
        QString problem;
    };
    // Each name breaks a different rule: one is already in the folder, one holds a forbidden
    // slash, and one has 260 characters where 255 are allowed.
    const Case newFolder[] = {
        {QStringLiteral("a.txt"), QStringLiteral("该名称已存在")},
        {QStringLiteral("doc/2500"), QStringLiteral("名称不能包含以下字符：\\ / : * ? \" < > |")},
        {QString(260, QLatin1Char('n')), QStringLiteral("名称不能超过 255 个字符")},
    };
    for (const Case &c : newFolder) {
        view.naming()->beginNewFolder();
        view.naming()->confirmNewFolder(c.typed);
        EXPECT_TRUE(view.naming()->showNewFolder()) << c.typed.toStdString();
        EXPECT_EQ(view.naming()->newFolderName, c.typed);
        EXPECT_EQ(view.naming()->namingProblem(), c.problem);
        // Cancelling has to clear the message as well, or the next opening would start with the
        // problem of the last one.
        view.naming()->cancelNewFolder();
        EXPECT_EQ(view.naming()->namingProblem(), QString());
    }
    // The suffix counts: "a" beside ".txt" is the name a.txt.
    view.naming()->beginRename(*named(QStringLiteral("b.txt")));
    view.naming()->confirmRename(QStringLiteral("a"));
    EXPECT_TRUE(view.naming()->showsRenameDialog());
    // The field now holds the refused text "a" and no longer the prefilled "b", so the user can go
    // on from what was typed.
    EXPECT_EQ(view.naming()->renameText(), QStringLiteral("a"));
    EXPECT_EQ(view.naming()->namingProblem(), QStringLiteral("该名称已存在"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/add")).empty());
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/edit")).empty());

    // There is no new `beginRename`: the refused dialog is still open on b.txt and takes a second
    // try. An accepted name clears the message and closes it.
    view.naming()->confirmRename(QStringLiteral("c"));
    EXPECT_FALSE(view.naming()->showsRenameDialog());
    EXPECT_EQ(view.naming()->namingProblem(), QString());
    ASSERT_TRUE(waitUntil([&] { return names(*m_pane).contains(QStringLiteral("c.txt")); }));
}

TEST_F(FilesViewNamingTest, BatchRenameTakesUpToTheCapAndTheAdvancedLinkSwitchesOver)
{
    FilesView &view = screenOn(makePane(false, std::nullopt, false, false));
    // The cap is inclusive: exactly that many items open the sheet, and one more is refused with
    // an error toast.
    view.naming()->beginBatchRename(items(int(FilesNaming::kBatchRenameCap)));
    ASSERT_TRUE(view.naming()->showsBatchRenameSheet());
    // Copied, not referenced, because the request it comes from is dropped by the cancel that
    // follows.
    const QUuid first = view.naming()->batchRenameRequest()->id;
    view.naming()->cancelBatchRename();
    view.naming()->beginBatchRename(items(int(FilesNaming::kBatchRenameCap)));
    EXPECT_NE(view.naming()->batchRenameRequest()->id, first) << "every request is new";
    view.naming()->cancelBatchRename();

    view.naming()->beginBatchRename(items(int(FilesNaming::kBatchRenameCap) + 1));
    EXPECT_FALSE(view.naming()->showsBatchRenameSheet());
    ASSERT_TRUE(m_pane->toasts()->current());
    EXPECT_TRUE(m_pane->toasts()->current()->isError);
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("批量重命名一次最多支持 500 个文件"));

    // The batch sheet follows the closing rename dialog after this delay. It is cut to 20 ms to
    // keep the test short, yet the sheet still isn't there right after the switch.
    view.naming()->batchSwitchDelay = std::chrono::milliseconds(20);
    view.naming()->beginRename(item(QStringLiteral("旅行.mp4"), false, QStringLiteral("77")));
    view.naming()->switchRenameToBatch();
    EXPECT_FALSE(view.naming()->showsRenameDialog()) << "the rename dialog closes first";
    EXPECT_FALSE(view.naming()->showsBatchRenameSheet());
    ASSERT_TRUE(waitUntil([&] { return view.naming()->showsBatchRenameSheet(); }));
    // The item under rename has to outlive its dialog: the sheet opens later and must still hold
    // the single entry with id 77.
    ASSERT_EQ(view.naming()->batchRenameRequest()->items.size(), 1);
    EXPECT_EQ(view.naming()->batchRenameRequest()->items.front().id, QStringLiteral("77"));
    EXPECT_EQ(view.naming()->batchRenameNames(), QStringLiteral("旅行.mp4"));
}

TEST_F(FilesViewNamingTest, AFinishedBatchRenameEmptiesTheSelectionReloadsAndSaysHowMany)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    m_pane->setSelection({m_pane->items().front().id});
    view.naming()->beginBatchRename(m_pane->selectedItems());
    markRequests();
    // Called directly in place of the sheet. The toast reports the 3 passed in, though only one
    // item was selected, so the number comes from the caller and not from the selection.
    view.naming()->batchRenameFinished(3);
    EXPECT_FALSE(view.naming()->showsBatchRenameSheet());
    EXPECT_TRUE(m_pane->selection().isEmpty());
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("已成功重命名 3 个文件"));
    EXPECT_FALSE(m_pane->toasts()->current()->isError);
    // The reload has to be finished before the next step, which takes its two items from the
    // pane's list.
    ASSERT_TRUE(waitUntil([&] { return !listings().empty() && !m_pane->isLoading(); }));
    view.naming()->beginBatchRename(m_pane->items().mid(0, 2));
    view.naming()->batchRenameRestored(2);
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("已恢复 2 个文件的名称"));
}

TEST_F(FilesViewNamingTest, DeleteRequestsGoToTheConfirmationOfTheirListAndContextMenusActOnTheSelection)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    view.naming()->requestDeleteSelection();
    EXPECT_FALSE(view.naming()->showsDeleteConfirm()) << "nothing selected, nothing asked";

    QSet<QString> three;
    for (int i = 0; i < 3; ++i)
        three << m_pane->items().at(i).id;
    m_pane->setSelection(three);
    view.naming()->requestDeleteSelection();
    ASSERT_TRUE(view.naming()->showsDeleteConfirm());
    EXPECT_EQ(view.naming()->deleteConfirmTitle(), QStringLiteral("删除 3 个项目？"));
    EXPECT_FALSE(view.naming()->showsRecordDeleteConfirm());
    view.naming()->cancelDelete();
    // The targets are what opens the confirmation, so cancelling has to empty them. Further down,
    // `setDeleteTargets` alone brings it up again.
    EXPECT_TRUE(view.naming()->deleteTargets().isEmpty());

    // The context menu of a selected row acts on the selection, of another row on that row.
    EXPECT_EQ(view.contextTargets(m_pane->items().at(1)).size(), 3);
    EXPECT_EQ(view.contextTargets(m_pane->items().at(4)).size(), 1);
    EXPECT_EQ(view.contextTargets(m_pane->items().at(4)).front().id, m_pane->items().at(4).id);

    // While a delete runs (it starts at the next turn) the keyboard's request does nothing and
    // the button is off.
    m_pane->deletion()->deleteItems({m_pane->items().at(4)}, false);
    // The pane counts as deleting from the call on, before any request is out; the checks that
    // follow depend on that.
    ASSERT_TRUE(m_pane->deletion()->isDeleting());
    view.naming()->requestDeleteSelection();
    EXPECT_FALSE(view.naming()->showsDeleteConfirm());
    // Sets the targets directly, past the request that was just ignored, so that the confirmation
    // is open while a delete still runs. That is the only way here to see its button disabled.
    view.naming()->setDeleteTargets(m_pane->selectedItems());
    EXPECT_FALSE(view.naming()->canConfirmDelete());
    view.naming()->confirmDelete();
    EXPECT_TRUE(view.naming()->showsDeleteConfirm()) << "a disabled button does nothing";
    ASSERT_TRUE(waitUntil([&] { return !m_pane->deletion()->isDeleting(); }));
    EXPECT_TRUE(view.naming()->canConfirmDelete());
    view.naming()->confirmDelete();
    EXPECT_FALSE(view.naming()->showsDeleteConfirm());
    // Five files, less the one deleted first and the three selected, leave one.
    ASSERT_TRUE(waitUntil([&] { return !m_pane->deletion()->isDeleting() && m_pane->items().size() == 1; }));
}

TEST_F(FilesViewNamingTest, TheSharedFileWarningRepeatsTheDeleteWithTheWarningAccepted)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    m_pane->setSelection({m_pane->items().at(0).id, m_pane->items().at(1).id});
    view.naming()->requestDeleteSelection();
    // Scripted before the confirm so that it answers the first delete. The repeat has to get the
    // service's normal answer, or the list would not shrink.
    service().scriptJson(QStringLiteral("/rb/delete"),
                         R"({"state": false, "errno": 800007, "error": "含有共享文件夹，成员将无法查看"})");
    markRequests();
    view.naming()->confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return view.naming()->showsShareDeleteWarning(); }));
    EXPECT_EQ(view.naming()->shareDeleteTitle(), QStringLiteral("含有共享文件夹，成员将无法查看"));
    view.naming()->confirmShareDelete();
    EXPECT_FALSE(view.naming()->showsShareDeleteWarning());
    // Counted from the mark, the two requests are the refused delete and its repeat. Only then are
    // the two selected files gone, leaving three of five.
    ASSERT_TRUE(waitUntil([&] { return requestsAt(QStringLiteral("/rb/delete")).size() == 2 && !m_pane->deletion()->isDeleting(); }));
    EXPECT_EQ(requestsAt(QStringLiteral("/rb/delete")).back().formItems().value("ignore_warn"), "1");
    EXPECT_EQ(m_pane->items().size(), 3);

    // Without the service's text the warning has its own; cancelling sends nothing.
    m_pane->deletion()->setPendingShareDelete(ShareDeleteWarning{QUuid::createUuid(), {m_pane->items().front()}, {}});
    // This warning was put in by hand with its last member empty, which makes the title fall back
    // to the built-in text.
    EXPECT_EQ(view.naming()->shareDeleteTitle(), QStringLiteral("文件内含共享文件，删除后成员将无法查看"));
    view.naming()->cancelShareDelete();
    EXPECT_FALSE(m_pane->deletion()->pendingShareDelete());
}

TEST_F(FilesViewNamingTest, HistoryListsDeleteRecordsAndClearWithTheirKindsTitle)
{
    struct Case {
        FilesViewModel::HistoryKind kind;
        QString clearTitle;
    };
    for (const Case &c : {Case{FilesViewModel::HistoryKind::upload, QStringLiteral("清空全部最近上传记录？")},
                          Case{FilesViewModel::HistoryKind::receive, QStringLiteral("清空全部最近接收记录？")}}) {
        FilesView &view = screenOn(makePane(false, c.kind, false, false));
        // Puts the entries into the pane without a listing from the service, so that their ids are
        // known for the selection.
        FilesViewModelBenchAccess::setItems(*m_pane, items(4), 4);
        m_pane->setSelection({QStringLiteral("1"), QStringLiteral("2")});
        view.naming()->requestDeleteSelection();
        EXPECT_FALSE(view.naming()->showsDeleteConfirm()) << "history entries are records, not cloud files";
        ASSERT_TRUE(view.naming()->showsRecordDeleteConfirm());
        EXPECT_EQ(view.naming()->recordDeleteTitle(), QStringLiteral("删除 2 条上传记录？")) << "one title for both kinds";
        view.naming()->cancelRecordDelete();
        EXPECT_FALSE(view.naming()->showsRecordDeleteConfirm());
        view.naming()->setShowClearUploadHistory(true);
        EXPECT_EQ(view.naming()->clearHistoryTitle(), c.clearTitle);
        view.naming()->setShowClearUploadHistory(false);
    }
    FilesView &folder = screenOn(makePane(false, std::nullopt, false, false));
    // A pane that was made without a history kind gets the general title.
    EXPECT_EQ(folder.naming()->clearHistoryTitle(), QStringLiteral("清空全部记录？"));
}

TEST_F(FilesViewNamingTest, AMoveOfMoreThanAHundredItemsAsksFirst)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    const QString target = makeFolder(kDocs, QStringLiteral("归档"), 0);
    // 101 is the smallest number that asks first; the last step of the test moves 100 and must not
    // ask.
    const QString many = makeFolder(QStringLiteral("0"), QStringLiteral("many"), 101);
    // A second pane on the source folder. It supplies the ids, and later shows that a move made in
    // one pane reaches another.
    auto source = paneShowing(many, 101);
    QStringList ids;
    for (const czk::FileItem &entry : source->items())
        ids << entry.id;

    m_pane->operations()->moveDroppedItems(ids, {many}, target, QStringLiteral("归档"));
    ASSERT_TRUE(view.naming()->showsPathMoveConfirm());
    EXPECT_EQ(view.naming()->pathMoveMessage(), QStringLiteral("将移动 101 个文件到「归档」"));
    markRequests();
    view.naming()->cancelPathMove();
    EXPECT_FALSE(view.naming()->showsPathMoveConfirm());
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/move")).empty()) << "取消 moves nothing";

    // Cancelling dropped the pending move, so it has to be asked for again before it can be
    // confirmed.
    m_pane->operations()->moveDroppedItems(ids, {many}, target, QStringLiteral("归档"));
    view.naming()->confirmPathMove();
    EXPECT_FALSE(view.naming()->showsPathMoveConfirm());
    // The move is over when the pane says so, not when the service has seen it: its answer, the
    // pane's own refresh and the other pane's reload on hearing of the move are still to come
    // then, and a listing asked in between is overtaken by that reload (on a slow machine).
    ASSERT_TRUE(waitUntil([&] {
        const auto toast = m_pane->toasts()->current();
        return toast && toast->text() == QStringLiteral("已移动101个文件到 归档");
    }));
    EXPECT_FALSE(m_pane->operations()->movingProgress());
    EXPECT_TRUE(waitUntil([&] { return source->items().isEmpty() && !source->isLoading(); }))
        << "the pane showing the source follows the move";
    QStringList moved = idsIn(target);
    // Both lists are sorted because the order in the target folder need not be the order sent;
    // only the set of ids matters.
    moved.sort();
    QStringList sent = ids;
    sent.sort();
    EXPECT_EQ(moved, sent);

    // A hundred go at once.
    m_pane->operations()->moveDroppedItems(ids.mid(0, 100), {target}, many, QStringLiteral("many"));
    EXPECT_FALSE(view.naming()->showsPathMoveConfirm());
}

TEST_F(FilesViewNamingTest, TheKeyPromptTurnsHiddenModeOnAndShowsWhyAWrongKeyFailed)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    EXPECT_FALSE(view.naming()->hiddenModePrompt());
    m_pane->hiddenMode()->setNeedEnterPassword(true);
    // There is no prompt until the pane says it needs the key. The pointer is used up to
    // `close()`, after which the view no longer offers one.
    SecurityVerifyViewModel *prompt = view.naming()->hiddenModePrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->safetyNotes(), (QStringList{QStringLiteral("验证通过后将进入隐藏模式，加密文件重新显示"),
                                                  QStringLiteral("密钥仅本地加密后用于校验，不会明文上传")}));
    // The result is the text of the failure, or `nullopt` when the key was right. A wrong key must
    // leave the mode at 0.
    EXPECT_EQ(run(view.naming()->verifyHiddenModeKey(QStringLiteral("654321"))), QStringLiteral("安全密钥错误"));
    EXPECT_EQ(m_pane->hiddenMode()->show(), 0);

    prompt->forgot();
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("请前往 Quorvel网页版，在「设置 → 账号安全」中重置安全密钥。"));
    EXPECT_FALSE(m_pane->toasts()->current()->isError);
    EXPECT_TRUE(view.naming()->hiddenModePrompt()) << "the hint keeps the prompt open";

    EXPECT_FALSE(view.naming()->showsHiddenModeButton());
    // A right key turns the mode on but doesn't close the prompt; its own `close()` does that and
    // clears the pane's flag.
    EXPECT_EQ(run(view.naming()->verifyHiddenModeKey(QStringLiteral("123456"))), std::nullopt);
    EXPECT_EQ(m_pane->hiddenMode()->show(), 1);
    EXPECT_TRUE(view.naming()->showsHiddenModeButton());
    prompt->close();
    EXPECT_FALSE(m_pane->hiddenMode()->needEnterPassword());
    EXPECT_FALSE(view.naming()->hiddenModePrompt());

    // A refusal without a text of the service's own.
    m_pane->hiddenMode()->setNeedEnterPassword(true);
    // The refusal carries a number but no text, so the answer must still bring some words to show:
    // an empty string would look like a failure without a reason.
    service().scriptJson(QStringLiteral("/"), R"({"state": false, "errno": 990002})", 1, 200,
                         QStringLiteral("www.zarn.example"));
    const std::optional<QString> answer = run(view.naming()->verifyHiddenModeKey(QStringLiteral("123456")));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isEmpty());

    // Leaving hidden mode from the toolbar's button.
    view.naming()->setShowExitHiddenConfirm(true);
    // Clearing the flag is what cancelling does. Only `confirmExitHiddenMode` leaves the mode, and
    // the pane shows that a little later than the dialog closes.
    view.naming()->setShowExitHiddenConfirm(false);
    EXPECT_EQ(m_pane->hiddenMode()->show(), 1) << "取消 keeps hidden mode on";
    view.naming()->setShowExitHiddenConfirm(true);
    view.naming()->confirmExitHiddenMode();
    EXPECT_FALSE(view.naming()->showExitHiddenConfirm());
    ASSERT_TRUE(waitUntil([&] { return m_pane->hiddenMode()->show() == 0; }));
    EXPECT_FALSE(view.naming()->showsHiddenModeButton());
}

TEST_F(FilesViewNamingTest, AppearingReadsTheHiddenModeStateAndAChangeReloadsTheShortcuts)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    // Turned on through the first pane only. The second one still has 0 and learns of the change
    // from the service when it appears.
    EXPECT_TRUE(run(m_pane->hiddenMode()->enter(QStringLiteral("123456"))));
    auto other = makePane(false, std::nullopt, false, false);
    // Declared after the pane it refers to, so it is destroyed before it when the test ends.
    FilesView second(*other);
    EXPECT_EQ(other->hiddenMode()->show(), 0);
    markRequests();
    second.paneDidAppear();
    ASSERT_TRUE(waitUntil([&] { return other->hiddenMode()->show() == 1; }));
    EXPECT_EQ(requestsAt(QStringLiteral("/user/setting")).size(), 1u);
    // The store's first listing, and one more for the changed state.
    EXPECT_TRUE(waitUntil([&] { return requestsAt(QStringLiteral("/category/shortcut")).size() >= 2; }));
    second.paneDidDisappear();
    view.paneDidDisappear();
}

TEST_F(FilesViewNamingTest, HideConfirmationsNameTheirCountAndOnlyHidingExplains)
{
    FilesView &view = screenOn(paneShowing(kDocs, 5));
    view.naming()->requestHide(m_pane->items().mid(0, 3), true);
    EXPECT_EQ(view.naming()->hideConfirmTitle(), QStringLiteral("加密隐藏 3 个项目？"));
    EXPECT_EQ(view.naming()->hideConfirmButton(), QStringLiteral("加密隐藏"));
    EXPECT_EQ(view.naming()->hideConfirmMessage(), QStringLiteral("加密后将从文件列表隐藏，需在「更多」中开启隐藏模式才能查看。"));
    view.naming()->confirmHide();
    EXPECT_FALSE(view.naming()->showsHideConfirm());
    // The toast comes only once the service has answered, so `current()` may still be null here
    // and is tested first. Waiting for the beginning of the text leaves the count to the exact
    // check below.
    ASSERT_TRUE(waitUntil([&] { return m_pane->toasts()->current() && m_pane->toasts()->current()->text().startsWith(QStringLiteral("已加密隐藏")); }));
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("已加密隐藏（共3个）"));
    // Three of the five were hidden, so two are left, and the next step takes the first of them.
    EXPECT_EQ(m_pane->items().size(), 2) << "hidden items leave the list";

    view.naming()->requestHide({m_pane->items().front()}, false);
    EXPECT_EQ(view.naming()->hideConfirmTitle(), QStringLiteral("取消加密 1 个项目？"));
    EXPECT_EQ(view.naming()->hideConfirmButton(), QStringLiteral("取消加密"));
    EXPECT_EQ(view.naming()->hideConfirmMessage(), QString()) << "unhiding has no message";
    view.naming()->cancelHide();
    EXPECT_FALSE(view.naming()->showsHideConfirm());

    markRequests();
    // With no targets the confirm still has to leave the dialog closed, and must not send an empty
    // list.
    view.naming()->requestHide({}, true);
    view.naming()->confirmHide();
    EXPECT_FALSE(view.naming()->showsHideConfirm());
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/hiddenfiles")).empty()) << "no targets, nothing sent";
}

} // namespace
} // namespace quorvel::test
