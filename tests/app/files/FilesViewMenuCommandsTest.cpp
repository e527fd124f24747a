// The file-menu commands in the file list screen, posted as the menus post them to the screen
// shown offscreen over a pane of the stand-in: which command opens what for which selection,
// and the commands that reach the service (star, pin, shortcuts).
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include "CoreZarnKit/download/DownloadEngine.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using A = FilesMenuAction;

// Joins the names sorted, so an expected string does not depend on the order of selecting or
// listing: f1.txt and d1 in either order give "d1,f1.txt".
QString joined(const QList<czk::FileItem> &items)
{
    QStringList names;
    for (const czk::FileItem &item : items)
        names << item.name;
    names.sort();
    return names.join(QLatin1Char(','));
}

// Each test starts with the screen loaded over a pane of five entries, three files and the folders
// d1 and d2. Tests select entries by name, post a command, then read what it did from the screen's
// state or from the counters kept here.
class FilesViewMenuCommandsTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        // With this setting off, the download case can expect a new task in the engine right after
        // the command.
        m_defaults->set(QStringLiteral("askDownloadPath"), false);
        m_folder = makeFolder(kDocs, QStringLiteral("menu"), 3);
        // Both subfolders have to exist before the pane opens, since paneShowing() below is given
        // 3 files + 2 folders = 5 entries.
        makeFolder(m_folder, QStringLiteral("d1"), 0);
        makeFolder(m_folder, QStringLiteral("d2"), 0);
        m_pane = paneShowing(m_folder, 5);
        m_h = std::make_unique<ScreenHarness>();
        m_h->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                  {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}}, ScreenOptions{.size = {1000, 640}});
        m_h->settle();
        // Opening is only recorded here, so a test can compare the opened items.
        screen()->onOpenItem = [this](const czk::FileItem &item) { m_opened << item; };
        // Stands in for the question what to upload. It counts the call and answers with no
        // choice, so the upload case is about the question being asked and not about a transfer.
        screen()->opener()->askUploadKind = [this](QQuickWindow *) -> QCoro::Task<std::optional<int>> {
            ++m_uploadQuestions;
            co_return std::nullopt;
        };
    }
    // The screen holds a raw pointer to the pane as its model, so the harness goes first, then the
    // pane, and the fixture's own set-up last. Leaving this to the members' destructors would run
    // the fixture's TearDown while both still exist.
    void TearDown() override
    {
        m_h.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // Looked up from the root object on each call, so it can be used only between the load in
    // SetUp and the reset of the harness in TearDown.
    FilesView *screen() const { return m_h->root()->property("screen").value<FilesView *>(); }
    czk::FileItem named(const QString &name) const { return shownItem(*m_pane, name); }
    void select(const QStringList &names) { selectShown(*m_pane, names); }
    // What the commands opened or started, in one line.
    QString effects()
    {
        // Every effect is checked, not just the expected one: a command that opened two things
        // gives two parts with a space between them and matches no single expectation. Nothing
        // opened gives the empty string.
        FilesView &s = *screen();
        QStringList parts;
        if (s.naming()->showNewFolder())
            parts << QStringLiteral("newFolder");
        if (m_uploadQuestions)
            parts << QStringLiteral("upload");
        if (s.searchField()->searchFocused())
            parts << QStringLiteral("search");
        if (!m_opened.isEmpty())
            parts << QStringLiteral("open:") + joined(m_opened);
        if (s.dialogs()->shareRequest())
            parts << QStringLiteral("share:") + joined(*s.dialogs()->shareRequest());
        // Counted against the number of tasks at the last reset(), because started tasks stay in
        // the engine: with 1 task at the reset and 2 now, this adds "download:1". A difference of
        // zero adds nothing.
        if (const qsizetype downloads = env().downloadEngine().tasks().size() - m_downloads)
            parts << QStringLiteral("download:%1").arg(downloads);
        if (s.sheets()->folderPicker())
            parts << (s.sheets()->folderPicker()->mode == FilesView::FolderPickerMode::move ? QStringLiteral("move:")
                                                                                   : QStringLiteral("copy:")) +
                         joined(s.sheets()->folderPicker()->items);
        if (s.naming()->renameTarget())
            parts << QStringLiteral("rename:") + s.naming()->renameTarget()->name;
        if (s.sheets()->propertiesItem())
            parts << QStringLiteral("properties:") + s.sheets()->propertiesItem()->name;
        if (s.naming()->hideConfirm())
            parts << (s.naming()->hideConfirm()->toHidden ? QStringLiteral("hide:") : QStringLiteral("unhide:")) +
                         joined(s.naming()->hideConfirm()->targets);
        if (s.sheets()->ratingTargets())
            parts << QStringLiteral("rating:") + joined(*s.sheets()->ratingTargets());
        if (s.sheets()->labelTargets())
            parts << QStringLiteral("labels:") + joined(*s.sheets()->labelTargets());
        if (s.sheets()->remarkTarget())
            parts << QStringLiteral("remark:") + s.sheets()->remarkTarget()->name;
        if (env().membershipGuide())
            parts << QStringLiteral("guide:") + env().membershipGuide()->title;
        return parts.join(QLatin1Char(' '));
    }
    // Closes whatever the last command opened.
    // The menus' command, as the menu bar gives it.
    void postFilesMenuAction(FilesMenuAction action) { emit env().events().filesMenuActionTriggered(action); }
    // Puts back each state that effects() reads, so a new part there needs its counterpart here.
    // It returns void because the ASSERT_TRUE at its end needs that; a failure there leaves this
    // function only, not the calling test.
    void reset()
    {
        FilesView &s = *screen();
        s.naming()->setShowNewFolder(false);
        s.searchField()->setSearchFocused(false);
        s.dialogs()->closeShareSheet();
        s.sheets()->closeFolderPicker();
        s.naming()->cancelRename();
        s.sheets()->closePropertiesSheet();
        s.naming()->cancelHide();
        s.sheets()->closeRatingSheet();
        s.sheets()->closeLabelDialog();
        s.sheets()->closeRemarkEditor();
        env().screenServices().membership.dismissMembershipGuide();
        m_opened.clear();
        m_uploadQuestions = 0;
        // Tasks cannot be closed like a sheet, so the present count becomes the new zero.
        m_downloads = env().downloadEngine().tasks().size();
        m_h->settle();
        // Commands do nothing while the window has a sheet, so the next one may be posted only
        // when the last sheet is really gone from the window, which can be later than the state
        // that closes it.
        ASSERT_TRUE(waitUntil([&] { return !FilesCommands::windowHasSheet(m_h->window()); }));
    }

    QString m_folder;
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_h;
    QList<czk::FileItem> m_opened;
    int m_uploadQuestions = 0;
    // The engine's task count at the last reset(); until the first reset() every task counts as
    // new.
    qsizetype m_downloads = 0;
};

TEST_F(FilesViewMenuCommandsTest, EachCommandActsOnlyOnTheSelectionItNeeds)
{
    // The family share case expects the membership guide, which depends on an account without VIP.
    // The profile is set first and then read again, so the account model has it before any case
    // runs.
    setProfile(0);
    run(env().screenServices().account.refreshUserInfo());
    ASSERT_FALSE(env().screenServices().account.isVIP());
    // One command on one selection. Empty effects state two things at once: the command opens
    // nothing, and it is absent from the set the menus enable.
    struct Case {
        A action;
        QStringList selection;
        QString effects;
    };
    const QString f1 = QStringLiteral("f1.txt"), f2 = QStringLiteral("f2.txt"), d1 = QStringLiteral("d1"),
                  d2 = QStringLiteral("d2");
    // Commands with a condition come with selections on both sides of it: rename acts on one entry
    // and not on two, family share on one folder but neither on a file nor on two folders.
    // newFolder acts even with a file selected.
    const std::vector<Case> cases{
        {A::newFolder, {f1}, "newFolder"},
        {A::upload, {}, "upload"},
        {A::focusSearch, {}, "search"},
        {A::open, {}, ""},
        {A::open, {f2}, "open:f2.txt"},
        {A::share, {}, ""},
        {A::share, {f1, d1}, "share:d1,f1.txt"},
        {A::download, {}, ""},
        {A::download, {f1}, "download:1"},
        {A::moveTo, {}, ""},
        {A::moveTo, {f1}, "move:f1.txt"},
        {A::copyTo, {f1, d1}, "copy:d1,f1.txt"},
        {A::rename, {f1}, "rename:f1.txt"},
        {A::rename, {f1, f2}, ""},
        {A::properties, {d1}, "properties:d1"},
        {A::properties, {f1, f2}, ""},
        {A::toggleHide, {}, ""},
        {A::toggleHide, {f1, f2}, "hide:f1.txt,f2.txt"},
        {A::familyShare, {f1}, ""},
        {A::familyShare, {d1, d2}, ""},
        {A::familyShare, {d1}, "guide:共享文件为VIP专属权益"},
        {A::rating, {}, ""},
        {A::rating, {f1, f2}, "rating:f1.txt,f2.txt"},
        {A::label, {d1}, "labels:d1"},
        {A::remark, {f1}, "remark:f1.txt"},
        {A::remark, {f1, f2}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toRaw(c.action).toStdString() + " on " + c.selection.join(',').toStdString());
        // Also needed before the first case, as it takes the task count that downloads are
        // measured from.
        reset();
        select(c.selection);
        // The remark is still unread when the next case closes the sheet (holdRemarkReads).
        const bool remarkSheet = c.action == A::remark && !c.effects.isEmpty();
        if (remarkSheet) {
            // The detail sidebar reads the selected entry's properties with the request the
            // remark is read with first: held while the sidebar's read was still on its way,
            // the sidebar's could take the held answer and the remark read the real one.
            ASSERT_TRUE(waitUntil([&] {
                const FilePropertiesModel *shown = screen()->details()->content();
                return shown && shown->item().id == named(c.selection.front()).id && shown->info();
            })) << "the sidebar did not show the selected entry's properties";
            holdRemarkReads();
        }
        // The menus enable the command exactly where it acts.
        EXPECT_EQ(env().events().filesMenuActable().contains(c.action), !c.effects.isEmpty());
        // Posted after the check of the enabled commands, because the sheet a command opens may
        // change what is enabled.
        postFilesMenuAction(c.action);
        m_h->settle();
        EXPECT_EQ(effects(), c.effects);
        // The sheet is closed while its read is still held, and only then is the read released, so
        // the answer arrives with no editor open.
        if (remarkSheet) {
            reset();
            releaseRemarkReads();
        }
    }
    reset();
    // The share dialog asked whether the agreement was accepted; the answer "not yet" is logged.
    for (const QString &warning : m_h->takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("user/allow_protocol"))) << warning.toStdString();
}

// The mixed rule: if at least one selected entry lacks the mark, all of them get it; only when all
// have it is it taken away.
TEST_F(FilesViewMenuCommandsTest, StarPinAndShortcutTogglesFollowTheMixedRuleOnTheService)
{
    const QString f1 = QStringLiteral("f1.txt"), f2 = QStringLiteral("f2.txt"), f3 = QStringLiteral("f3.txt");
    // Makes the mixed start, two starred and one not, and waits until the pane shows it, as the
    // command decides by the entries shown.
    run(m_pane->edits()->setStarred({named(f1), named(f2)}, true));
    ASSERT_TRUE(waitUntil([&] { return named(f1).isStarred && named(f2).isStarred && !named(f3).isStarred; }));
    // Waits for all three to have the same given state, so allStarred(false) means that none is
    // starred, not merely that one is missing.
    const auto allStarred = [&](bool starred) {
        return waitUntil([&] {
            return named(f1).isStarred == starred && named(f2).isStarred == starred && named(f3).isStarred == starred;
        });
    };
    select({f1, f2, f3});
    postFilesMenuAction(A::toggleStar);
    EXPECT_TRUE(allStarred(true)) << "one not starred: all three starred";
    select({f1, f2, f3});
    postFilesMenuAction(A::toggleStar);
    EXPECT_TRUE(allStarred(false)) << "all starred: all three unstarred";

    select({f1, f2});
    postFilesMenuAction(A::toggleTop);
    EXPECT_TRUE(waitUntil([&] { return named(f1).isTop && named(f2).isTop; }));
    // Only f1 is selected, so f2 staying pinned shows that the toggle leaves entries outside the
    // selection alone.
    select({f1});
    postFilesMenuAction(A::toggleTop);
    EXPECT_TRUE(waitUntil([&] { return !named(f1).isTop && named(f2).isTop; })) << "all pinned: unpinned";

    // Shortcuts: the store's list changes at once; the service's list is read back.
    ShortcutStore &store = *screen()->shortcuts();
    // The store is asked by id, while the selection goes by name.
    const QString d1 = named(QStringLiteral("d1")).id, d2 = named(QStringLiteral("d2")).id;
    // Loads the store again and returns the names of those of the two test folders it holds, so
    // other shortcuts do not disturb the comparison. As it replaces the store's list, the direct
    // store.contains() checks come before it.
    const auto onService = [&] {
        run(store.load());
        QStringList ids;
        for (const ShortcutFolder &folder : store.items())
            if (folder.id == d1 || folder.id == d2)
                ids << folder.name;
        ids.sort();
        return ids.join(QLatin1Char(','));
    };
    select({QStringLiteral("d1")});
    postFilesMenuAction(A::toggleShortcutPin);
    EXPECT_TRUE(store.contains(d1));
    EXPECT_TRUE(waitUntil([&] { return onService() == QStringLiteral("d1"); }));
    select({QStringLiteral("d1"), QStringLiteral("d2")});
    postFilesMenuAction(A::toggleShortcutPin);
    EXPECT_TRUE(store.contains(d1) && store.contains(d2)) << "mixed: the other one is added";
    EXPECT_TRUE(waitUntil([&] { return onService() == QStringLiteral("d1,d2"); }));
    // d1 is already a shortcut, so a toggle that skipped the file and took the folder alone would
    // remove it, and the check below would fail.
    select({QStringLiteral("d1"), f1});
    postFilesMenuAction(A::toggleShortcutPin);
    EXPECT_TRUE(store.contains(d1)) << "a file in the selection: nothing";
    select({QStringLiteral("d1"), QStringLiteral("d2")});
    postFilesMenuAction(A::toggleShortcutPin);
    EXPECT_FALSE(store.contains(d1) || store.contains(d2)) << "all shortcuts: both removed";
    EXPECT_TRUE(waitUntil([&] { return onService().isEmpty(); }));
}

// Covers the one place where going up works, a subfolder, and then two where the command must
// leave the pane as it is.
TEST_F(FilesViewMenuCommandsTest, GoUpLeavesOnlyAFolderWithAParent)
{
    const QString d1 = named(QStringLiteral("d1")).id;
    m_pane->navigate(d1);
    ASSERT_TRUE(waitUntil([&] { return !m_pane->path().isEmpty() && m_pane->path().last().id == d1; }));
    postFilesMenuAction(A::goUp);
    EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == m_folder && !m_pane->isLoading(); }));

    // A search result has no parent to go to.
    m_pane->search()->setSearchText(QStringLiteral("f"));
    m_pane->search()->submitSearch();
    ASSERT_TRUE(waitUntil([&] { return m_pane->search()->isSearchResult() && !m_pane->isLoading(); }));
    postFilesMenuAction(A::goUp);
    // There is no change to wait for when nothing should happen, so the screen is given time to
    // act before the check.
    m_h->settle();
    EXPECT_TRUE(m_pane->search()->isSearchResult());
    m_pane->search()->clearSearch();
    ASSERT_TRUE(settled(*m_pane));

    // Nor has the root.
    m_pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return m_pane->path().isEmpty() && !m_pane->isLoading(); }));
    // The root's own listing must be finished before the requests are marked, or it could be
    // counted as one caused by goUp.
    ASSERT_TRUE(settled(*m_pane));
    markRequests();
    postFilesMenuAction(A::goUp);
    m_h->settle();
    EXPECT_EQ(m_pane->currentDirectoryId(), QStringLiteral("0"));
    // The directory id would also be "0" after a needless reload of the root; the absence of a
    // listing rules that out.
    EXPECT_TRUE(listings().empty());
}

TEST_F(FilesViewMenuCommandsTest, ViewModesStoreOnceAndTheShortcutHelpToggles)
{
    int announced = 0;
    // Declared after the counter and so destroyed before it, which ends the connection while the
    // counter its lambda refers to still exists.
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::filesViewModeChanged, &receiver, [&] { ++announced; });
    // The first announcement relies on the pane not starting in the grid mode.
    postFilesMenuAction(A::viewGrid);
    EXPECT_EQ(m_pane->sorting()->viewMode(), czk::FileListViewMode::grid);
    EXPECT_EQ(announced, 1);
    postFilesMenuAction(A::viewGrid);
    EXPECT_EQ(announced, 1) << "already grid: nothing stored or announced again";
    postFilesMenuAction(A::viewList);
    EXPECT_EQ(m_pane->sorting()->viewMode(), czk::FileListViewMode::list);
    EXPECT_EQ(announced, 2);

    // The panel is opened beforehand to show that the help command closes it as well as showing
    // the help.
    screen()->dialogs()->setShowMorePanel(true);
    postFilesMenuAction(A::shortcutHelp);
    EXPECT_TRUE(env().showFilesShortcutHelp());
    EXPECT_FALSE(screen()->dialogs()->showMorePanel());
    postFilesMenuAction(A::shortcutHelp);
    EXPECT_FALSE(env().showFilesShortcutHelp());
}

TEST_F(FilesViewMenuCommandsTest, CommandsWaitUnderASheetAndBehindTheFullAudioPlayer)
{
    // With one file selected, rename could act, so its missing target below is due to the sheet
    // and not to the selection.
    select({QStringLiteral("f1.txt")});
    screen()->sheets()->setLabelTargets(m_pane->selectedItems());
    ASSERT_TRUE(waitUntil([&] { return FilesCommands::windowHasSheet(m_h->window()); }));
    postFilesMenuAction(A::newFolder);
    postFilesMenuAction(A::rename);
    EXPECT_FALSE(screen()->naming()->showNewFolder());
    EXPECT_FALSE(screen()->naming()->renameTarget());
    // The label sheet has to be gone before the player is tried, as it would block newFolder by
    // itself.
    reset();

    m_h->root()->setProperty("fullAudioPlayerShown", true);
    postFilesMenuAction(A::newFolder);
    EXPECT_FALSE(screen()->naming()->showNewFolder());
    m_h->root()->setProperty("fullAudioPlayerShown", false);
    // The same command acts once the player is hidden, which shows that the player alone held it
    // back.
    postFilesMenuAction(A::newFolder);
    EXPECT_TRUE(screen()->naming()->showNewFolder());
}

} // namespace
} // namespace quorvel::test
