// The file list screen's naming dialogs, confirmations and hidden-mode key prompt offscreen over
// a pane of the stand-in: opened from the screen's state, driven by keys and clicks, closed by
// every way out, with the PNGs of each to look at.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Takes the naming dialogs of one file list screen through opening, use and closing, and compares
// what the popup shows with what the models say afterwards. A test makes a pane and hands it to
// show(), which loads the screen over it; a dialog is then opened through naming(), through state
// set on one of the pane's models, or by a click. Popups are looked up by object name and awaited
// with opened(), so that the keys sent next land in the dialog and not in the list. The loaded QML
// holds the pane as a plain pointer, which is why the harness has to be destroyed before the pane.
class FilesViewDialogsTest : public FilesPaneTest {
protected:
    // The screen goes first, while the model its bindings read still exists, then the pane, and
    // last what the base class set up for both. Another order would leave live QML on a destroyed
    // model.
    void TearDown() override
    {
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // Takes over the pane and returns a harness that stays valid until TearDown(). Call it once a
    // test: a second call would replace the pane while the earlier screen still points to it.
    ScreenHarness &show(std::unique_ptr<FilesViewModel> pane)
    {
        m_pane = std::move(pane);
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                        {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                        ScreenOptions{.size = {1000, 640}});
        m_harness->settle();
        return *m_harness;
    }
    // Reaches the C++ side of the screen through the root item's property. value<>() gives null
    // for a missing property or another type, so callers rely on the load having succeeded.
    FilesView *screen() const { return m_harness->root()->property("screen").value<FilesView *>(); }
    // False stands for a popup that does not exist as well as for one that is not fully open: a Qt
    // Quick popup counts as opened only once its enter transition is over. Tests therefore wait
    // for true after asking for a dialog.
    bool opened(const QString &name) const
    {
        QObject *popup = m_harness->object(name);
        return popup && popup->property("opened").toBool();
    }
    // The title and message of the confirmation shown now.
    QString confirmText(const QString &which) const
    {
        QQuickItem *text = m_harness->item(which);
        // An empty result means a missing or hidden text, so comparing with QString() also states
        // that the confirmation shows no message; the unhide case uses this.
        return text && text->isVisible() ? ScreenHarness::accessibleName(text) : QString();
    }
    // Returns a copy of the first exact match, so the item stays usable when the pane lists anew.
    // The empty result lets the helper serve as a wait condition; a direct dereference presumes
    // that the name is listed.
    std::optional<czk::FileItem> named(const QString &name) const
    {
        for (const czk::FileItem &entry : m_pane->items())
            if (entry.name == name)
                return entry;
        return std::nullopt;
    }

    // Declared before the harness: members are destroyed in reverse, so the screen would go before
    // its model even without TearDown().
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(FilesViewDialogsTest, TheNamingDialogsRenameWithTheSuffixKeptAndCreateAFolder)
{
    // Added before the pane is made, so that the six entries asked of paneShowing() include it;
    // the other tests here ask for five in the same folder.
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kDocs}, {"name", "a.tar.gz"}});
    ScreenHarness &h = show(paneShowing(kDocs, 6));

    screen()->naming()->beginRename(*named(QStringLiteral("a.tar.gz")));
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("renameDialog")); }));
    // The name is split at its last dot: "a.tar.gz" gives "a.tar" to edit and ".gz" as a text
    // beside the field. A double suffix is not kept whole.
    EXPECT_EQ(h.require(QStringLiteral("dialogField"))->property("text").toString(), QStringLiteral("a.tar"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("suffixText"))), QStringLiteral(".gz"));
    EXPECT_TRUE(h.require(QStringLiteral("advancedLink"))->isVisible());
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("confirmButton"))), QStringLiteral("确定"));
    h.writeVariants(QStringLiteral("FilesView-rename-dialog"));
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(screen()->naming()->showsRenameDialog()) << "Esc closes it and clears its item";

    // The dereference needs the old name to be listed still, so Escape must have closed the first
    // dialog without renaming.
    screen()->naming()->beginRename(*named(QStringLiteral("a.tar.gz")));
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("renameDialog")); }));
    QQuickItem *edit = h.require(QStringLiteral("lineFieldEdit"));
    ASSERT_TRUE(waitUntil([&] { return edit->hasActiveFocus(); }));
    // Emptied by property, so that the typed text stands alone in the field. "b.zip" is typed with
    // a suffix of its own on purpose: the kept ".gz" is still added, which gives "b.zip.gz" and
    // not "b.zip".
    edit->setProperty("text", QString());
    h.type(QStringLiteral("b.zip"));
    h.key(Qt::Key_Return);
    EXPECT_FALSE(screen()->naming()->showsRenameDialog());
    // The dialog is gone as soon as Return is handled, but the new name shows up in the pane's
    // list later, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("b.zip.gz")).has_value(); }));

    // The new-folder dialog: always empty, blanks cannot be confirmed, Return creates.
    screen()->naming()->beginNewFolder();
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("newFolderDialog")); }));
    EXPECT_EQ(h.require(QStringLiteral("dialogField"))->property("text").toString(), QString());
    EXPECT_FALSE(h.require(QStringLiteral("advancedLink"))->isVisible());
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("confirmButton"))), QStringLiteral("创建"));
    EXPECT_FALSE(h.require(QStringLiteral("confirmButton"))->isEnabled());
    h.writeVariants(QStringLiteral("FilesView-new-folder-dialog"));
    QQuickItem *field = h.require(QStringLiteral("lineFieldEdit"));
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    h.type(QStringLiteral("  "));
    h.key(Qt::Key_Return);
    EXPECT_TRUE(screen()->naming()->showNewFolder()) << "Return does nothing on blanks";
    // The two blanks typed before are still in the field, which now holds them in front of the
    // name. That is what makes the folder's final name a check of trimming.
    h.type(QStringLiteral("合同"));
    h.click(h.require(QStringLiteral("confirmButton")));
    EXPECT_FALSE(screen()->naming()->showNewFolder());
    // The folder's path arrives with its listing, after the folder is entered.
    ASSERT_TRUE(waitUntil([&] {
        // The order matters: isEmpty() guards last(), and the last entry must be the folder
        // entered. The changed directory id alone could be seen while the path is still that of
        // the parent.
        return m_pane->currentDirectoryId() != kDocs && !m_pane->isLoading() && !m_pane->path().isEmpty() &&
               m_pane->path().last().id == m_pane->currentDirectoryId();
    }));
    EXPECT_EQ(m_pane->path().last().name, QStringLiteral("合同")) << "trimmed, and opened once made";
}

// The same selection is put up for deletion twice: the first dialog is left by Escape, the second
// is confirmed and refused by the service, which brings up the warning. Escape must clear the
// dialog's targets but not the pane's selection, since the second request selects nothing again.
TEST_F(FilesViewDialogsTest, DeleteConfirmationDeletesOnReturnAndTheWarningFollows)
{
    ScreenHarness &h = show(paneShowing(kDocs, 5));
    m_pane->setSelection({m_pane->items().at(0).id, m_pane->items().at(1).id, m_pane->items().at(2).id});
    screen()->naming()->requestDeleteSelection();
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("deleteConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("删除 3 个项目？"));
    QQuickItem *button = h.require(QStringLiteral("confirmAction0"));
    EXPECT_EQ(h.accessibleName(button), QStringLiteral("删除（可在回收站找回）"));
    h.writeVariants(QStringLiteral("FilesView-delete-confirm"));
    // The action reads before "取消": left of it on one line, above it where one line cannot
    // hold both (English at the largest text); Tab goes from one to the other in that order.
    // (A change of language makes the buttons anew.)
    button = h.require(QStringLiteral("confirmAction0"));
    EXPECT_LT(h.sceneRect(button).right(), h.sceneRect(h.require(QStringLiteral("confirmCancel"))).left());
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    button = h.require(QStringLiteral("confirmAction0"));
    QQuickItem *cancel = h.require(QStringLiteral("confirmCancel"));
    EXPECT_LE(h.sceneRect(button).bottom(), h.sceneRect(cancel).top());
    // Stacked, the two buttons share their right edge, to within one pixel. Together with the line
    // before, this tells a column from a row that merely wrapped to the left.
    EXPECT_NEAR(h.sceneRect(button).right(), h.sceneRect(cancel).right(), 1);
    // Focus is put on the action by hand, so the single Tab checks the step from it to the cancel
    // button, whichever item had the focus when the dialog opened.
    button->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Tab);
    EXPECT_TRUE(cancel->hasActiveFocus());
    // Language and text size go back first, because the titles compared further down are the
    // Chinese ones.
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.setFontLevel(1);
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(screen()->naming()->showsDeleteConfirm());
    EXPECT_TRUE(screen()->naming()->deleteTargets().isEmpty());

    // The refusal must be in place before Return sends the delete. Its error text comes back word
    // for word as the title of the warning.
    service().scriptJson(QStringLiteral("/rb/delete"),
                         R"({"state": false, "errno": 800007, "error": "文件内含共享文件，删除后成员将无法查看"})");
    screen()->naming()->requestDeleteSelection();
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("deleteConfirm")); }));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("shareDeleteWarning")); }));
    EXPECT_FALSE(screen()->naming()->showsDeleteConfirm());
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("文件内含共享文件，删除后成员将无法查看"));
    h.takeWarnings(); // the service's refusal, logged
    h.writeVariants(QStringLiteral("FilesView-share-delete-warning"));
    markRequests();
    h.click(h.require(QStringLiteral("confirmAction0")));
    // Five entries less the three selected leave two. The end of the deletion is awaited along
    // with the count, so that the request is read and the warning checked when nothing is running.
    ASSERT_TRUE(waitUntil([&] { return m_pane->items().size() == 2 && !m_pane->deletion()->isDeleting(); }));
    // Confirming the warning sends the delete again with the flag that overrides it; back() picks
    // the latest request.
    EXPECT_EQ(requestsAt(QStringLiteral("/rb/delete")).back().formItems().value("ignore_warn"), "1");
    EXPECT_FALSE(opened(QStringLiteral("shareDeleteWarning")));
}

TEST_F(FilesViewDialogsTest, HistoryConfirmationsDeleteRecordsAndClearTheList)
{
    ScreenHarness &h = show(makePane(false, FilesViewModel::HistoryKind::receive, false, false));
    QList<czk::FileItem> records;
    for (int i = 0; i < 3; ++i) {
        czk::FileItem entry;
        // The ids start at 2^53 + 1, the first whole number a double cannot hold: turned into a
        // JavaScript number, 9007199254740993 would become 9007199254740992. They are therefore
        // kept as strings.
        entry.id = QString::number(9007199254740993LL + i);
        entry.name = QStringLiteral("收到的文件%1.pdf").arg(i);
        records << entry;
    }
    // The records are made up here and set on the pane directly, where the other tests show a
    // folder listed by the service.
    FilesViewModelBenchAccess::setItems(*m_pane, records, 3);
    m_pane->setSelection({records[0].id, records[1].id});
    // The same call as for files opens another confirmation here, because the pane shows a
    // history: removing a record is not deleting a file.
    screen()->naming()->requestDeleteSelection();
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("recordDeleteConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("删除 2 条上传记录？"));
    EXPECT_EQ(confirmText(QStringLiteral("confirmMessage")), QStringLiteral("仅删除记录，不影响网盘中的源文件。"));
    h.writeVariants(QStringLiteral("FilesView-record-delete-confirm"));
    h.click(h.require(QStringLiteral("confirmCancel")));
    EXPECT_FALSE(screen()->naming()->showsRecordDeleteConfirm());

    // The history header's clear-all button asks first.
    h.click(h.require(QStringLiteral("clearHistory")));
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("clearHistoryConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("清空全部最近接收记录？"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("confirmAction0"))), QStringLiteral("仅清空记录"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("confirmAction1"))), QStringLiteral("清空并删除源文件"));
    h.writeVariants(QStringLiteral("FilesView-clear-history-confirm"));
    h.key(Qt::Key_Return);
    EXPECT_TRUE(screen()->naming()->showClearUploadHistory()) << "no default button: Return clears nothing";
    markRequests();
    // The first action clears the records, the second would delete the source files too. The
    // request check at the end tells the two apart.
    h.click(h.require(QStringLiteral("confirmAction0")));
    EXPECT_FALSE(screen()->naming()->showClearUploadHistory());
    // The toast marks the end of the clearing. Without waiting for it, the absence of a delete
    // request would prove nothing, as one might still be on its way.
    ASSERT_TRUE(waitUntil([&] { return m_pane->toasts()->current().has_value(); }));
    EXPECT_TRUE(requestsAt(QStringLiteral("/rb/delete")).empty()) << "records only";
}

TEST_F(FilesViewDialogsTest, MoveConfirmationHideAndExitConfirmations)
{
    ScreenHarness &h = show(paneShowing(kDocs, 5));
    QStringList ids;
    // The message counts the ids in the request and not rows of the pane: 101 ids are made here
    // while the pane lists five entries.
    for (int i = 0; i < 101; ++i)
        ids << QString::number(9007199254800000LL + i);
    // Setting the request on the model is enough to open the dialog, with no call to naming(). The
    // target's name travels in the request and appears in the message.
    m_pane->operations()->setPendingPathMove(PathMoveRequest{QUuid::createUuid(), ids, QStringLiteral("42"), QStringLiteral("归档"), {kDocs}});
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("pathMoveConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("移动确认"));
    EXPECT_EQ(confirmText(QStringLiteral("confirmMessage")), QStringLiteral("将移动 101 个文件到「归档」"));
    h.writeVariants(QStringLiteral("FilesView-move-confirm"));
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(m_pane->operations()->pendingPathMove()) << "dismissing clears the request";

    // The flag gives the direction, true to hide and false to undo it. Both share one popup, whose
    // title and message follow the flag, so the first is closed before the second is asked for.
    screen()->naming()->requestHide(m_pane->items().mid(0, 2), true);
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("hideConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("加密隐藏 2 个项目？"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("confirmAction0"))), QStringLiteral("加密隐藏"));
    h.writeVariants(QStringLiteral("FilesView-hide-confirm"));
    h.click(h.require(QStringLiteral("confirmCancel")));
    EXPECT_FALSE(screen()->naming()->showsHideConfirm());
    screen()->naming()->requestHide(m_pane->items().mid(0, 1), false);
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("hideConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("取消加密 1 个项目？"));
    EXPECT_EQ(confirmText(QStringLiteral("confirmMessage")), QString());
    h.writeVariants(QStringLiteral("FilesView-unhide-confirm"));
    h.key(Qt::Key_Escape);

    // Hidden mode on: the toolbar's button opens the exit confirmation.
    EXPECT_TRUE(run(m_pane->hiddenMode()->enter(QStringLiteral("123456"))));
    h.settle();
    QQuickItem *button = h.require(QStringLiteral("hiddenModeButton"));
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(h.accessibleName(button), QStringLiteral("隐藏模式已开启，加密文件可见，点击退出"));
    h.writePng(QStringLiteral("FilesView-hidden-mode-button-light"));
    h.click(button);
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("exitHiddenConfirm")); }));
    EXPECT_EQ(confirmText(QStringLiteral("confirmTitle")), QStringLiteral("隐藏模式"));
    h.writeVariants(QStringLiteral("FilesView-exit-hidden-confirm"));
    h.click(h.require(QStringLiteral("confirmAction0")));
    // Zero means that hidden mode is off. The button found earlier is read once more after this,
    // so it has to be hidden by then and not destroyed.
    ASSERT_TRUE(waitUntil([&] { return m_pane->hiddenMode()->show() == 0; }));
    h.settle();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(FilesViewDialogsTest, TheKeyPromptTakesSixDigitsShakesOnAWrongKeyAndClosesOnTheRightOne)
{
    ScreenHarness &h = show(paneShowing(kDocs, 5));
    m_pane->hiddenMode()->setNeedEnterPassword(true);
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("hiddenModePrompt")); }));
    // The prompt's model lives as long as the prompt does: it is there now and must be null once
    // the right key has closed the prompt.
    SecurityVerifyViewModel *prompt = screen()->naming()->hiddenModePrompt();
    ASSERT_TRUE(prompt);
    // Both times are cut to 40 ms before the first digit, so that they hold for the first check of
    // a key. The shake must still last long enough for the wait to see the Error phase.
    prompt->shakeDuration = std::chrono::milliseconds(40);
    prompt->successDelay = std::chrono::milliseconds(40);
    QQuickItem *entry = h.require(QStringLiteral("securityKeyEntry"));
    ASSERT_TRUE(waitUntil([&] { return entry->hasActiveFocus(); }));
    // Of these four keys the letter is dropped, leaving 654. Backspace takes the 4 off and the
    // next key puts it back, so that 321 later completes 654321; the sixth digit sends the code
    // without a confirming key.
    h.type(QStringLiteral("65a4"));
    EXPECT_EQ(prompt->codeLength(), 3) << "digits only";
    h.key(Qt::Key_Backspace);
    h.type(QStringLiteral("4"));
    // The notes follow a change of language made while the prompt shows (behind their bullet,
    // the sweep reads them as no text of the tables).
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.require(QStringLiteral("securityNote"))->property("text").toString(),
              QStringLiteral("· Once verified, hidden mode turns on and hidden files show again"));
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.writeVariants(QStringLiteral("FilesView-key-prompt"));
    h.type(QStringLiteral("321"));
    ASSERT_TRUE(waitUntil([&] { return prompt->phase() == SecurityVerifyViewModel::Error; }));
    EXPECT_EQ(prompt->errorText(), QStringLiteral("安全密钥错误"));
    h.takeWarnings(); // the service's refusal, logged
    EXPECT_TRUE(prompt->shake());
    ASSERT_TRUE(waitUntil([&] { return prompt->phase() == SecurityVerifyViewModel::Input; }));
    EXPECT_FALSE(prompt->shake());
    EXPECT_EQ(prompt->codeLength(), 0) << "the code is emptied after the shake";
    // The message outlives the Error phase: the entry is empty and takes digits again while the
    // text still tells what went wrong.
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("securityVerifyState"))), QStringLiteral("安全密钥错误"));
    h.writeVariants(QStringLiteral("FilesView-key-prompt-error"));
    EXPECT_EQ(m_pane->hiddenMode()->show(), 0);

    h.click(h.require(QStringLiteral("securityVerifyForgot")));
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("请前往 Quorvel网页版，在「设置 → 账号安全」中重置安全密钥。"));
    EXPECT_TRUE(opened(QStringLiteral("hiddenModePrompt")));

    // The click on the link may have moved the focus, so the entry gets it back before the digits
    // are typed.
    entry->forceActiveFocus();
    h.type(QStringLiteral("123456"));
    ASSERT_TRUE(waitUntil([&] { return !m_pane->hiddenMode()->needEnterPassword(); }));
    EXPECT_EQ(m_pane->hiddenMode()->show(), 1);
    h.settle();
    EXPECT_FALSE(opened(QStringLiteral("hiddenModePrompt")));
    EXPECT_FALSE(screen()->naming()->hiddenModePrompt());

    // Esc closes the prompt and clears the pane's request.
    m_pane->hiddenMode()->setNeedEnterPassword(true);
    h.settle();
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("hiddenModePrompt")); }));
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !m_pane->hiddenMode()->needEnterPassword(); }));
}

} // namespace
} // namespace quorvel::test
