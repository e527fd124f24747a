// The file list screen's keyboard commands, driven by real key presses sent to the window of
// the whole screen over a pane of the stand-in. A focused item beside the screen records every
// key that reaches the window's items, so a key the screen leaves alone is seen there and one it
// uses is not.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/app/files/WorkspacePaneOwner.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/AppDestinations.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"
#include "Quorvel/features/preview/PreviewWindowController.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// One screen, or two side by side in a workspace (the active one takes the keys), and the
// key sink.
const QByteArray kScreens = R"(
    import QtQuick
    import Quorvel
    Item {
        id: root
        required property FilesViewModel pane
        property FilesViewModel otherPane: null
        property FilesWorkspaceModel workspace: null
        property bool audioShown: false
        property var seen: []
        implicitWidth: 1000; implicitHeight: 640
        Item {
            objectName: "keySink"
            focus: true
            Keys.onPressed: (event) => { root.seen.push(event.key); event.accepted = true }
        }
        // A field of the window other than the search (like the pager's page number).
        TextInput {
            objectName: "otherField"
            width: 80; height: 20
            text: "12"
        }
        Row {
            anchors.fill: parent
            FilesView {
                objectName: "first"
                width: root.otherPane ? parent.width / 2 : parent.width
                height: parent.height
                model: root.pane
                paneLayout: root.workspace
                handlesGlobalCommands: !root.workspace || root.workspace.activePane === 0
                fullAudioPlayerShown: root.audioShown
            }
            Loader {
                active: root.otherPane !== null
                width: parent.width / 2
                height: parent.height
                sourceComponent: FilesView {
                    objectName: "second"
                    model: root.otherPane
                    paneLayout: root.workspace
                    handlesGlobalCommands: root.workspace !== null && root.workspace.activePane === 1
                }
            }
        }
    }
)";

// Sends keys to a window holding one or two file list screens and tells from three traces what
// became of them: the pane's selection, the names handed to onOpenItem, and the keys the sink
// recorded. show() builds the scene with one screen and resets nothing between keys, so a test
// that repeats steps sets its selection and empties the records itself. The two-pane tests build
// their own scene around local models and must drop the harness before those models go out of
// scope.
class FilesViewKeysTest : public FilesPaneTest {
protected:
    // The harness goes first, while the pane its QML points to still exists.
    void TearDown() override
    {
        m_h.reset();
        m_panes.clear();
        FilesPaneTest::TearDown();
    }
    // The screen over a folder of `files` text files (f1.txt …) and one sub-folder.
    ScreenHarness &show(int files, QSize size = {1000, 640})
    {
        // The pane shows a new folder holding the text files and one sub-folder, hence one entry
        // more than the files: show(6) lists seven. Tests that look for a folder in the list
        // depend on that sub-folder.
        m_folder = makeFolder(kDocs, QStringLiteral("keys"), files);
        makeFolder(m_folder, QStringLiteral("zz sub"), 0);
        m_pane = paneShowing(m_folder, files + 1);
        m_h = std::make_unique<ScreenHarness>();
        m_h->loadQml(kScreens, {{QStringLiteral("pane"), QVariant::fromValue(m_pane.get())}},
                     ScreenOptions{.size = size});
        m_h->settle();
        // Opening is recorded instead of carried out, so Return or Space on an item leaves the
        // pane where it is. A test that wants the folder really opened sets this back to null.
        screen()->onOpenItem = [this](const czk::FileItem &item) { m_opened << item.name; };
        return *m_h;
    }
    // The default name is that of the screen which exists in both scenes built from kScreens;
    // "second" exists only where another pane was passed.
    FilesView *screen(const QString &name = QStringLiteral("first")) const
    {
        return m_h->require(name)->property("screen").value<FilesView *>();
    }
    // The keys that reached the items since the last call (the modifier keys' own presses
    // left out).
    QList<int> seen()
    {
        // Reading empties the record, so a bare call to seen() serves to forget earlier keys. The
        // sink stores the key alone, without its modifiers: Ctrl+B leaves Key_B once the press of
        // Ctrl itself is filtered out.
        QList<int> keys;
        for (const QVariant &key : m_h->root()->property("seen").toList())
            if (!QList<int>{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}.contains(key.toInt()))
                keys << key.toInt();
        m_h->root()->setProperty("seen", QVariantList());
        return keys;
    }
    // The names come in the order of selectedItems(). Tests that compare them with a list written
    // in another order have to sort both sides.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const czk::FileItem &item : m_pane->selectedItems())
            names << item.name;
        return names;
    }
    // Picks from the items listed now, so the names must have arrived; one that is not found is
    // left out silently. Where a test depends on names from a search or another folder, it has to
    // wait for the listing before calling this.
    void select(const QStringList &names)
    {
        QSet<QString> ids;
        for (const czk::FileItem &item : m_pane->items())
            if (names.contains(item.name))
                ids << item.id;
        m_pane->setSelection(ids);
        // The anchor is where the arrows start from. With several names it may be any of them,
        // since a QSet has no fixed order, so tests of arrow keys select one item. With none there
        // is no first element to read.
        if (!ids.isEmpty())
            m_pane->setSelectionAnchorId(*ids.begin());
    }

    QString m_folder;
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_h;
    QStringList m_opened;
};

// Runs a table of keys, each from its own starting selection, and checks after each key all three
// traces: selection, opened names and keys passed on. A key that does nothing visible is thus
// still told apart as swallowed or passed.
TEST_F(FilesViewKeysTest, KeysActOnTheSelectionAndThoseWithoutUseReachTheItems)
{
    ScreenHarness &h = show(6);
    EXPECT_TRUE(screen()->commands()->hasKeyMonitor());
    // Positions in the list: kLast for the last item, kFolder for the sub-folder, kFile for a
    // file that is neither first nor last.
    const QList<czk::FileItem> &items = m_pane->items();
    const int last = int(items.size()) - 1;
    // The folder's place depends on the sorting, so it is looked up. The loop has no bound of its
    // own and relies on the sub-folder made by show().
    int folder = 0;
    while (!items.at(folder).isFolder)
        ++folder;
    // Position 1, or 2 if the folder stands at 1. With seven entries, at positions 0 to 6, either
    // one is a file with a neighbour on both sides, provided the folder is not also counted as
    // one.
    const int file = folder == 1 ? 2 : 1;
    const auto name = [&](int position) { return items.at(position).name; };

    struct Case {
        const char *what;
        QList<int> selection;
        int key;
        Qt::KeyboardModifiers modifiers;
        // No value says that the key must leave the selection as it was, while an empty list would
        // say that it clears it. The comparison falls back on the starting selection through
        // value_or().
        std::optional<QList<int>> selectionAfter; // none: unchanged
        QList<int> opened;
        // True if the sink must get the key. False covers keys the screen acts on and those it
        // takes without effect, such as Space on a folder or F2 with nothing selected.
        bool passed;
    };
    // Some rows hold more than they say. Shift+Home from the last item expects the first alone, so
    // it does not extend as Shift+Down does. Return with two items selected opens just the one
    // higher in the list, whence the std::min. Ctrl+A names positions 0 to 6, which ties the table
    // to the seven entries of show(6).
    const std::vector<Case> cases{
        {"Down with nothing selected selects the first", {}, Qt::Key_Down, {}, QList{0}, {}, false},
        {"Up with nothing selected selects the last", {}, Qt::Key_Up, {}, QList{last}, {}, false},
        {"Down moves from the anchor", {0}, Qt::Key_Down, {}, QList{1}, {}, false},
        {"the keypad's Down is Down", {0}, Qt::Key_Down, Qt::KeypadModifier, QList{1}, {}, false},
        {"Shift+Down extends", {0}, Qt::Key_Down, Qt::ShiftModifier, QList{0, 1}, {}, false},
        {"Up at the top stays", {0}, Qt::Key_Up, {}, QList{0}, {}, false},
        {"End selects the last", {0}, Qt::Key_End, {}, QList{last}, {}, false},
        {"Shift+Home selects the first", {last}, Qt::Key_Home, Qt::ShiftModifier, QList{0}, {}, false},
        {"Left in the list is the items'", {1}, Qt::Key_Left, {}, std::nullopt, {}, true},
        {"Right in the list is the items'", {1}, Qt::Key_Right, {}, std::nullopt, {}, true},
        {"Return opens the first selected", {file, last}, Qt::Key_Return, {}, std::nullopt,
         {std::min(file, last)}, false},
        {"Enter opens too", {file}, Qt::Key_Enter, Qt::KeypadModifier, std::nullopt, {file}, false},
        {"Shift+Return is the items'", {file}, Qt::Key_Return, Qt::ShiftModifier, std::nullopt, {}, true},
        {"Return without a selection is the items'", {}, Qt::Key_Return, {}, std::nullopt, {}, true},
        {"Space opens a file", {file}, Qt::Key_Space, {}, std::nullopt, {file}, false},
        {"Space leaves a folder alone", {folder}, Qt::Key_Space, {}, std::nullopt, {}, false},
        {"Shift+Space is the items'", {file}, Qt::Key_Space, Qt::ShiftModifier, std::nullopt, {}, true},
        {"Ctrl+A selects all", {0}, Qt::Key_A, Qt::ControlModifier, QList{0, 1, 2, 3, 4, 5, 6}, {}, false},
        {"Ctrl+B is not the screen's", {0}, Qt::Key_B, Qt::ControlModifier, std::nullopt, {}, true},
        {"Alt+Down is not the screen's", {0}, Qt::Key_Down, Qt::AltModifier, std::nullopt, {}, true},
        {"a letter is the items'", {0}, Qt::Key_Q, {}, std::nullopt, {}, true},
        {"Tab with one pane is the items'", {0}, Qt::Key_Tab, {}, std::nullopt, {}, true},
        {"F2 without a selection is swallowed", {}, Qt::Key_F2, {}, std::nullopt, {}, false},
    };
    // Sorted here and on the other side of the comparison, so that the rows check which items are
    // chosen and not their order.
    const auto names = [&](const QList<int> &positions) {
        QStringList list;
        for (int position : positions)
            list << name(position);
        list.sort();
        return list;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        select(names(c.selection));
        m_opened.clear();
        // Called to empty the record: a key left from the row before would otherwise count for
        // this one.
        seen();
        h.key(c.key, c.modifiers);
        QStringList selected = selectedNames();
        selected.sort();
        EXPECT_EQ(selected, names(c.selectionAfter.value_or(c.selection)));
        EXPECT_EQ(m_opened, names(c.opened));
        EXPECT_EQ(seen(), c.passed ? QList<int>{c.key} : QList<int>{});
    }
    // The last row pressed F2 with nothing selected; besides being swallowed it must not have
    // opened a dialog.
    EXPECT_FALSE(screen()->naming()->showsRenameDialog());

    // Moves and Home/End bring the row reached into view with a fresh request each time.
    select({name(0)});
    h.key(Qt::Key_End);
    ASSERT_TRUE(screen()->bodies()->scrollTarget());
    // The second End reaches the same row, so the id cannot show that a new scroll was asked for.
    // The nonce makes the two requests differ; without it the repeated target would look
    // unchanged, and a row scrolled away in between would not be brought back.
    const QUuid nonce = screen()->bodies()->scrollTarget()->nonce;
    h.key(Qt::Key_End);
    EXPECT_NE(screen()->bodies()->scrollTarget()->nonce, nonce);
    EXPECT_EQ(screen()->bodies()->scrollTarget()->id, items.last().id);
}

TEST_F(FilesViewKeysTest, RenameDeleteCopyAndPasteKeysOpenTheirDialogsAndKeysWaitWhileOneIsOpen)
{
    ScreenHarness &h = show(3);
    // Checks for a missing popup as well, so that it can be used both to wait for a dialog to open
    // and, negated, for it to be closed or gone.
    const auto openedPopup = [&](const char *name) {
        QObject *popup = h.object(QString::fromLatin1(name));
        return popup && popup->property("opened").toBool();
    };

    // F2 and Shift+F2 rename one item, or ask for a batch rename of several.
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        select({QStringLiteral("f2.txt")});
        h.key(Qt::Key_F2, modifiers);
        ASSERT_TRUE(waitUntil([&] { return openedPopup("renameDialog"); }));
        EXPECT_EQ(screen()->naming()->renameTarget()->name, QStringLiteral("f2.txt"));
        // A key while the dialog is open is the dialog's: the selection stays.
        h.key(Qt::Key_Down);
        EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("f2.txt")});
        // Closed through the model and then awaited, because the next round selects and sends F2
        // again: a popup still open would take that key for itself.
        screen()->naming()->cancelRename();
        ASSERT_TRUE(waitUntil([&] { return !openedPopup("renameDialog"); }));
    }
    select({QStringLiteral("f1.txt"), QStringLiteral("f3.txt")});
    h.key(Qt::Key_F2);
    // With two items the same key leads to the batch sheet. It is asked of the model, not of a
    // popup name, and settle() after the cancel lets the window catch up before the next keys.
    ASSERT_TRUE(screen()->naming()->showsBatchRenameSheet());
    screen()->naming()->cancelBatchRename();
    h.settle();

    // Backspace, Delete and Shift+Delete ask to delete the selection.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        select({QStringLiteral("f1.txt")});
        h.key(key, modifiers);
        ASSERT_TRUE(waitUntil([&] { return openedPopup("deleteConfirm"); }));
        EXPECT_EQ(screen()->naming()->deleteTargets().size(), 1);
        screen()->naming()->cancelDelete();
        ASSERT_TRUE(waitUntil([&] { return !openedPopup("deleteConfirm"); }));
    }
    // The dialogs had the focus in between, so the sink gets it back; otherwise it could not
    // record the Delete that the screen is expected to leave alone.
    h.require(QStringLiteral("keySink"))->forceActiveFocus();
    seen();
    m_pane->setSelection({});
    h.key(Qt::Key_Delete);
    EXPECT_EQ(seen(), QList<int>{Qt::Key_Delete}) << "nothing to delete: the items' key";

    // Ctrl+C copies, Ctrl+X cuts; Ctrl+V pastes into the shown folder (here: the source).
    select({QStringLiteral("f1.txt")});
    h.key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(env().filesServices().shared.clipboard());
    EXPECT_FALSE(env().filesServices().shared.clipboard()->isCut);
    // The cut replaces the copy of the same file. The flag is checked both ways, as it is the
    // difference between the two keys that a later paste depends on.
    h.key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(env().filesServices().shared.clipboard()->isCut);
    h.key(Qt::Key_V, Qt::ControlModifier);
    // The cut file comes from the folder that is shown, so the paste ends in a toast instead of a
    // move.
    ASSERT_TRUE(m_pane->toasts()->current());
    EXPECT_EQ(m_pane->toasts()->current()->text(), QStringLiteral("目标目录与来源相同"));
    // Ctrl+Alt+V moves even a copy: into the sub-folder, whose listing then holds it.
    h.key(Qt::Key_C, Qt::ControlModifier);
    // The iterator is dereferenced without a check against the end, which holds because show() put
    // a sub-folder into this list. The clipboard was filled just before, while f1.txt was still
    // the selection.
    m_pane->navigate(std::find_if(m_pane->items().cbegin(), m_pane->items().cend(), [](auto &item) {
                         return item.isFolder;
                     })->id);
    ASSERT_TRUE(settled(*m_pane));
    h.key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    // Read right after the key: the clipboard is emptied when the move is started, while the moved
    // file has to be waited for in the listing.
    EXPECT_FALSE(env().filesServices().shared.clipboard()) << "a move empties the clipboard";
    ASSERT_TRUE(waitUntil([&] { return names(*m_pane) == QStringList{QStringLiteral("f1.txt")}; }));

    // Alt+Up and Alt+Left go up a folder, as Ctrl+Up does.
    const QString sub = m_pane->currentDirectoryId();
    for (int key : {int(Qt::Key_Up), int(Qt::Key_Left)}) {
        SCOPED_TRACE(key);
        // Both keys start from the sub-folder, so the second round goes back into it after the
        // first has left it.
        m_pane->navigate(sub);
        ASSERT_TRUE(settled(*m_pane));
        // Going up needs to know the parent, which may come later than the listing does. Without
        // this wait the key could be pressed while there is no parent to go to.
        ASSERT_TRUE(waitUntil([&] { return m_pane->parentDirectoryId() == std::optional(m_folder); }));
        h.key(key, Qt::AltModifier);
        EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == m_folder; }));
        ASSERT_TRUE(settled(*m_pane));
    }
}

// Stacks a selection, a copied file, a search result and a pending return to the history, then
// takes them off one by one. Leaving the search adds a layer of its own, the return bar, so five
// presses are used up and the sixth reaches the sink. The order of the checks is the order of
// precedence to keep.
TEST_F(FilesViewKeysTest, EscapeClearsOneLayerAPress)
{
    ScreenHarness &h = show(3);
    m_pane->search()->setSearchText(QStringLiteral("f"));
    m_pane->search()->submitSearch();
    ASSERT_TRUE(waitUntil([&] { return m_pane->search()->isSearchResult() && !m_pane->isLoading(); }));
    // Selected after the results have arrived, since select() looks among the items listed at that
    // moment; a selection made in the folder would not test the layer on top of the search.
    select({QStringLiteral("f1.txt")});
    ASSERT_EQ(m_pane->selection().size(), 1);
    screen()->drops()->copySelection(false);
    m_pane->setHistoryReturnPending(true);
    seen();

    h.key(Qt::Key_Escape);
    EXPECT_TRUE(m_pane->selection().isEmpty());
    EXPECT_TRUE(env().filesServices().shared.clipboard()) << "one layer a press";
    // Shift makes no difference to Escape: this press takes off the second layer, the clipboard,
    // and leaves the search alone.
    h.key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(env().filesServices().shared.clipboard());
    EXPECT_TRUE(m_pane->search()->isSearchResult());
    h.key(Qt::Key_Escape);
    // Leaving the search loads the folder again, so this layer is waited for, where the others are
    // read straight after the key.
    ASSERT_TRUE(waitUntil([&] { return !m_pane->search()->isSearchResult() && !m_pane->isLoading(); }));
    EXPECT_EQ(m_pane->currentDirectoryId(), m_folder) << "back in the folder the search started from";
    EXPECT_TRUE(screen()->frame()->showsSearchReturnBar());
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(screen()->frame()->showsSearchReturnBar());
    EXPECT_TRUE(m_pane->historyReturnPending());
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(m_pane->historyReturnPending());
    // Checked once for all the presses so far: each took off a layer, and none may have reached
    // the sink as well.
    EXPECT_TRUE(seen().isEmpty());
    h.key(Qt::Key_Escape);
    EXPECT_EQ(seen(), QList<int>{Qt::Key_Escape}) << "nothing left: the items' key";
}

TEST_F(FilesViewKeysTest, TypingReachesTheSearchFieldAndEscapeLeavesItBeforeTheCascade)
{
    ScreenHarness &h = show(3);
    select({QStringLiteral("f2.txt")});
    // The focus is asked for through the model; the wait further on is for the real input field,
    // since typing earlier would send the letters to the list.
    screen()->searchField()->setSearchFocused(true);
    screen()->searchField()->setShowSearchHistory(true);
    QQuickItem *field = h.require(QStringLiteral("searchInput"));
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));

    // The text goes from "f3" to "f" with Backspace, Down leaves it alone, and the 1 makes it
    // "f1". Had the list taken these keys, Backspace would have opened the delete confirmation and
    // Down would have moved the selection.
    h.type(QStringLiteral("f3"));
    h.key(Qt::Key_Backspace);
    h.key(Qt::Key_Down);
    h.type(QStringLiteral("1"));
    EXPECT_EQ(m_pane->search()->searchText(), QStringLiteral("f1"));
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("f2.txt")}) << "Backspace and Down were the field's";
    EXPECT_FALSE(screen()->naming()->showsDeleteConfirm());

    // This Escape belongs to the field: it drops the focus and closes the search history in one
    // press, yet leaves the selection. The next one, with the field left, starts on the layers of
    // the list.
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(screen()->searchField()->searchFocused());
    EXPECT_FALSE(screen()->searchField()->showSearchHistory());
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("f2.txt")});
    h.key(Qt::Key_Escape);
    EXPECT_TRUE(m_pane->selection().isEmpty());

    // Return in the field searches.
    screen()->searchField()->setSearchFocused(true);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    h.key(Qt::Key_Return);
    // The selection was cleared and the focus given back before this, so Return can have no
    // meaning here but the search itself.
    ASSERT_TRUE(waitUntil([&] { return m_pane->search()->isSearchResult(); }));
}

TEST_F(FilesViewKeysTest, AFocusedButtonAndAnyFieldKeepTheirOwnKeys)
{
    ScreenHarness &h = show(3);
    const QStringList chosen{QStringLiteral("f2.txt")};

    // A field other than the search keeps every key, Backspace and the arrows included.
    select(chosen);
    QQuickItem *field = h.require(QStringLiteral("otherField"));
    field->forceActiveFocus(Qt::MouseFocusReason);
    // The cursor is put behind "12". Backspace then leaves "1", Down changes nothing, Home goes to
    // the front and Space writes a blank there, which gives " 1"; Return adds nothing.
    field->setProperty("cursorPosition", 2);
    for (auto [key, modifiers] : {std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Down, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Home, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Space, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Return, Qt::KeyboardModifiers()}}) {
        SCOPED_TRACE(key);
        h.key(key, modifiers);
        EXPECT_EQ(selectedNames(), chosen);
        // Space and Return would open the selected file if they got through to the list, and
        // Backspace would ask to delete it, so the selection is kept throughout as a bait.
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_FALSE(screen()->naming()->showsDeleteConfirm());
    }
    EXPECT_EQ(field->property("text").toString(), QStringLiteral(" 1")) << "Backspace and Space edited the field";

    // A button the keyboard reached is pressed by Return, Enter and Space; the selected file
    // is not opened.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)},
                                  std::pair{Qt::Key_Space, Qt::KeyboardModifiers()}}) {
        SCOPED_TRACE(key);
        // The press in the round before cleared the selection, so it is made again, and settle()
        // lets the button for clearing it come back before it is looked up.
        select(chosen);
        h.settle();
        // The reason given for the focus decides the outcome. With the Tab reason a Qt Quick
        // Controls button gets its visual focus and keeps Return, Enter and Space; with the mouse
        // reason, tried last, the same Return goes to the list.
        h.require(QStringLiteral("selectionClear"))->forceActiveFocus(Qt::TabFocusReason);
        h.key(key, modifiers);
        EXPECT_TRUE(waitUntil([&] { return m_pane->selection().isEmpty(); })) << "the button cleared the selection";
        EXPECT_TRUE(m_opened.isEmpty());
    }

    // After a click on a button (no focus mark) the keys are the list's again.
    select(chosen);
    h.settle();
    // The focus takes a way round through the field, so that the button receives it anew with the
    // mouse as the reason. Left on the button, it would keep the reason of the loop.
    field->forceActiveFocus(Qt::MouseFocusReason);
    h.require(QStringLiteral("selectionClear"))->forceActiveFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(h.require(QStringLiteral("selectionClear"))->property("visualFocus").toBool());
    h.key(Qt::Key_Return);
    EXPECT_EQ(m_opened, chosen);
}

TEST_F(FilesViewKeysTest, TheShortcutHelpTakesEveryKeyAndClosesOnEscapeOrCtrlSlash)
{
    ScreenHarness &h = show(2);
    for (auto [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                  std::pair{Qt::Key_Slash, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        // The flag belongs to the environment and not to the pane. Closing the help clears it, so
        // each round sets it again.
        env().setShowFilesShortcutHelp(true);
        seen();
        // Ctrl+A is a key the list would use and Q one it would pass on. Neither may have an
        // effect while the help shows: nothing gets selected and nothing reaches the sink.
        h.key(Qt::Key_A, Qt::ControlModifier);
        h.key(Qt::Key_Q);
        EXPECT_TRUE(m_pane->selection().isEmpty());
        EXPECT_TRUE(seen().isEmpty());
        EXPECT_TRUE(env().showFilesShortcutHelp());
        h.key(key, modifiers);
        EXPECT_FALSE(env().showFilesShortcutHelp());
    }
}

// Three states keep the list from acting, and they differ in where the key goes: a running delete
// swallows it, a sheet has it for itself, and the full audio player lets it through to the items.
// The selection stays on the first item across all of them, so that the last Down can move to the
// second.
TEST_F(FilesViewKeysTest, KeysAreIgnoredDuringADeleteUnderASheetAndBehindTheFullAudioPlayer)
{
    ScreenHarness &h = show(3);
    const QString first = m_pane->items().at(0).name, second = m_pane->items().at(1).name;
    select({first});

    // A delete running: every key is swallowed.
    FilesViewModelBenchAccess::setDeleting(*m_pane, true, 1);
    seen();
    // The keys stand for the three kinds: one that moves the selection, one that opens a dialog,
    // and one that would otherwise pass to the sink. The empty record shows that even the last is
    // held back.
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Delete), int(Qt::Key_Q)})
        h.key(key);
    h.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedNames(), QStringList{first});
    EXPECT_TRUE(seen().isEmpty());
    EXPECT_FALSE(screen()->naming()->showsDeleteConfirm());
    FilesViewModelBenchAccess::setDeleting(*m_pane, false, 0);

    // A sheet open over the window: the keys are the sheet's.
    screen()->sheets()->setRatingTargets(m_pane->selectedItems());
    // The same test of the window that the commands offer is used as the wait condition. A Down
    // sent before the sheet is up would still move the selection.
    ASSERT_TRUE(waitUntil([&] { return FilesCommands::windowHasSheet(h.window()); }));
    h.key(Qt::Key_Down);
    h.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedNames(), QStringList{first});
    screen()->sheets()->closeRatingSheet();
    ASSERT_TRUE(waitUntil([&] { return !FilesCommands::windowHasSheet(h.window()); }));

    // The full audio player over the window: the keys pass.
    h.require(QStringLiteral("keySink"))->forceActiveFocus();
    // Bound to fullAudioPlayerShown of the first screen. The sink was given the focus before this,
    // so that it can prove the key was let through and not swallowed as during a delete.
    h.root()->setProperty("audioShown", true);
    seen();
    h.key(Qt::Key_Down);
    EXPECT_EQ(seen(), QList<int>{Qt::Key_Down});
    EXPECT_EQ(selectedNames(), QStringList{first});
    h.root()->setProperty("audioShown", false);
    // The same key acts again once the flag is off, from the first item to the second, so the
    // stillness before was due to the flag and not to a lost focus or key monitor.
    h.key(Qt::Key_Down);
    EXPECT_EQ(selectedNames(), QStringList{second});
}

TEST_F(FilesViewKeysTest, KeysPressedInAViewerWindowStayTheViewers)
{
    ScreenHarness &h = show(3);
    select({QStringLiteral("f1.txt")});
    PreviewWindowController::present(env().viewerWindows().preview, {env().screenServices(), env().downloadService()}, m_pane->selectedItems(), 0);
    // The test does not own the viewer's controller. A QPointer turns null if the controller is
    // destroyed, which the check on the next line can then see.
    QPointer<PreviewWindowController> preview = env().viewerWindows().preview.open();
    ASSERT_TRUE(preview && preview->window());
    QQuickWindow *viewer = preview->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));

    // Sent straight to the viewer's window, since the harness sends its keys to the screen's own.
    // In the list each of these would leave a trace: a moved selection, a delete confirmation, a
    // rename dialog, or everything selected.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Down, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_F2, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_A, Qt::KeyboardModifiers(Qt::ControlModifier)}})
        QTest::keyClick(viewer, key, modifiers);
    h.settle();
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("f1.txt")});
    EXPECT_FALSE(screen()->naming()->showsDeleteConfirm());
    EXPECT_FALSE(screen()->naming()->showsRenameDialog());

    // A keyboard hook that hears every window hands the viewer's keys on too.
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The window passed along decides. For the viewer's the answer is false, meaning not used, and
    // nothing moves; the same event with the screen's own window is used and moves the selection.
    EXPECT_FALSE(screen()->commands()->handleKeyDown(down, viewer));
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("f1.txt")});
    EXPECT_TRUE(screen()->commands()->handleKeyDown(down, h.window()));
    EXPECT_NE(selectedNames(), QStringList{QStringLiteral("f1.txt")});
    preview->close();
    h.settle();
}

// Eleven files and the sub-folder fill twelve cells at positions 0 to 11. In five columns the rows
// start at 0, 5 and 10, so an arrow up or down changes the position by five and one sideways by
// one.
TEST_F(FilesViewKeysTest, InTheGridArrowsMoveByCellsAndRowsOfTheLaidOutColumns)
{
    ScreenHarness &h = show(11, {700, 640});
    m_pane->sorting()->setViewMode(czk::FileListViewMode::grid);
    h.settle();
    // The count follows from the laid-out width, so it is waited for. The positions below hold for
    // five columns; at another count they would be wrong, and the message prints the one found.
    ASSERT_TRUE(waitUntil([&] { return screen()->commands()->gridColumnCount() == 5; })) << screen()->commands()->gridColumnCount();
    const auto at = [&](int position) { return QStringList{m_pane->items().at(position).name}; };

    select(at(0));
    h.key(Qt::Key_Down);
    EXPECT_EQ(selectedNames(), at(5));
    h.key(Qt::Key_Right);
    EXPECT_EQ(selectedNames(), at(6));
    // Shift extends from 6 back to 5, so both are selected. They are compared without sorting, in
    // the order of the list.
    h.key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(), (QStringList{at(5).first(), at(6).first()}));
    select(at(6));
    h.key(Qt::Key_Down);
    EXPECT_EQ(selectedNames(), at(11)) << "the last item";
    // From 6, Down lands on 6 + 5 = 11, the last item. One more would be 16, which is held at 11,
    // and Up then goes back by a whole row to 6.
    h.key(Qt::Key_Down);
    EXPECT_EQ(selectedNames(), at(11)) << "clamped at the end";
    h.key(Qt::Key_Up);
    EXPECT_EQ(selectedNames(), at(6));
    EXPECT_EQ(screen()->bodies()->scrollTarget()->id, m_pane->items().at(6).id);
}

TEST_F(FilesViewKeysTest, TheBodiesScrollTheRowReachedIntoView)
{
    ScreenHarness &h = show(40);
    QQuickItem *list = h.require(QStringLiteral("listFlickable"));
    // The list is laid out for all its rows, and the folder's remembered offset is restored
    // (its passes would put the list back at the top).
    ASSERT_TRUE(waitUntil([&] { return list->property("contentHeight").toDouble() >= 41 * FilesBodies::kRowHeight; }));
    // Both scheduled passes have to be over. One that runs after End would set the old offset
    // again and make the scrolling look broken.
    const auto restored = [&] {
        return waitUntil([&] {
            const FilesScrollMemory::DirectoryScrollMemory &memory = screen()->scroll()->directoryScrollMemory();
            return !memory.restoreScheduled && !memory.settleRestoreScheduled;
        });
    };
    ASSERT_TRUE(restored());
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    // The offset is read without a wait, so the row has to be in view by the time key() returns.
    h.key(Qt::Key_End);
    const double bottom = list->property("contentY").toDouble();
    EXPECT_GT(bottom, 0);
    // Offset plus height is the lower edge of what is visible. It must reach the end of row 41,
    // that is 40 files and the sub-folder, with one pixel allowed for rounding.
    EXPECT_GE(bottom + list->height(), 41 * FilesBodies::kRowHeight - 1) << "the last row shows whole";
    h.key(Qt::Key_Home);
    EXPECT_EQ(list->property("contentY").toDouble(), 0);

    m_pane->sorting()->setViewMode(czk::FileListViewMode::grid);
    h.settle();
    QQuickItem *grid = h.require(QStringLiteral("gridFlickable"));
    ASSERT_TRUE(waitUntil([&] { return grid->property("contentHeight").toDouble() > grid->height(); }));
    // The change to the grid may schedule a restore again, so it is awaited here too before End is
    // pressed.
    ASSERT_TRUE(restored());
    h.key(Qt::Key_End);
    EXPECT_GT(grid->property("contentY").toDouble(), 0);
}

// The list, and the grid, is a stop of the Tab chain after the toolbar. Focused, it rings the
// row the keys work on (with nothing selected, its visible part); Down moves the ring with the
// selection and Return opens the folder reached.
TEST_F(FilesViewKeysTest, TabReachesTheBodyWhichRingsTheCurrentRowAndReturnOpensAFolder)
{
    ScreenHarness &h = show(3);
    // Takes out the recorder set by show(), so that Return at the end of the test really goes into
    // the folder.
    screen()->onOpenItem = nullptr;
    // A copy, not a reference: the last check needs the folder's id when the pane is already
    // listing that folder's own content.
    const QList<czk::FileItem> items = m_pane->items();
    int folder = 0;
    while (!items.at(folder).isFolder)
        ++folder;
    // Starts from the upload button each time, whatever had the focus before. The limit of 40
    // presses turns a chain that misses the target into a failed check instead of an endless loop.
    const auto tabTo = [&](const QString &target) {
        h.require(QStringLiteral("uploadButton"))->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40 && h.window()->activeFocusItem()->objectName() != target; ++i)
            h.key(Qt::Key_Tab);
        return h.window()->activeFocusItem()->objectName() == target;
    };
    // The grid comes first so that the list is the view left at the end, with the folder as its
    // current row; the menu checks after the loop build on that.
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        m_pane->setSelection({});
        m_pane->sorting()->setViewMode(grid ? czk::FileListViewMode::grid : czk::FileListViewMode::list);
        h.settle();
        QQuickItem *ring = h.require(grid ? QStringLiteral("gridFocusRing") : QStringLiteral("listFocusRing"));
        EXPECT_FALSE(ring->isVisible()) << "no ring while the body is not focused";
        ASSERT_TRUE(tabTo(grid ? QStringLiteral("gridFlickable") : QStringLiteral("listFlickable")));
        h.settle();
        EXPECT_TRUE(ring->isVisible());
        // The grid's rows are 160 apart and a list row is 48 high, so a ring taller than 160
        // cannot be round a single item.
        EXPECT_GT(ring->height(), 160) << "nothing selected: the ring goes round the visible part";
        // With nothing selected the first Down lands on row 0, so the loop ends with the folder as
        // the current row and the sole selection.
        for (int row = 0; row <= folder; ++row) {
            h.key(Qt::Key_Down);
            EXPECT_EQ(screen()->bodies()->currentRow(), row);
        }
        EXPECT_EQ(selectedNames(), QStringList{items.at(folder).name});
        h.settle();
        // Kept at one or more, as the number is used as a divisor for the column and the row.
        const int columns = std::max(1, screen()->bodies()->gridColumns());
        // Cells start 16 from the left and 8 from the top, with gaps of 8 and rows 160 apart; list
        // rows are 48 high and start at the left edge. A folder at position 0 gives (16, 8) in the
        // grid and (0, 0) in the list.
        const QPointF place = grid ? QPointF(16 + (folder % columns) * (screen()->bodies()->gridCellWidth() + 8),
                                             8 + (folder / columns) * 160)
                                   : QPointF(0, folder * 48);
        EXPECT_LE(std::abs(ring->x() - place.x()), 2.5) << "the ring sits on the current row";
        EXPECT_LE(std::abs(ring->y() - place.y()), 2.5) << "the ring sits on the current row";
        EXPECT_TRUE(h.window()->activeFocusItem()->objectName().endsWith(QStringLiteral("Flickable"))) << "the keys kept the focus";
        // Screen readers hear the current row as focused and selected, and the list by its name.
        EXPECT_EQ(h.accessibleName(h.window()->activeFocusItem()), QStringLiteral("文件列表"));
        int told = 0;
        // Walks all items of the window, level by level, because the rows are known here by their
        // accessible name and role and not by an object name. Asking for the role keeps a label
        // with the same text from being counted.
        QList<QQuickItem *> queue{h.window()->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            queue.append(item->childItems());
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (!accessible || !item->isVisible() || accessible->text(QAccessible::Name) != items.at(folder).name
                || (accessible->role() != QAccessible::Row && accessible->role() != QAccessible::Cell))
                continue;
            ++told;
            EXPECT_TRUE(accessible->state().selected);
            EXPECT_TRUE(accessible->state().focused);
        }
        // Without the count the checks in the loop would pass if no row were found at all; more
        // than one would mean that the folder is announced twice.
        EXPECT_EQ(told, 1) << "one row or cell tells the folder";
    }
    // The Menu key and Shift+F10 open the current row's context menu at its place.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        // No position is given with these keys, so the menu has to take its place from the current
        // row, which the last round left on the folder.
        h.key(key, modifiers);
        QObject *menu = h.object(QStringLiteral("rowContextMenu"));
        ASSERT_TRUE(menu && waitUntil([&] { return menu->property("opened").toBool(); })) << key;
        EXPECT_EQ(screen()->menus()->rowMenuEntries().first().toMap().value(QStringLiteral("title")), QStringLiteral("打开"))
            << "the folder's menu";
        // The menu stands at the ring (its host's place plus the menu's own); closed, it gives
        // the focus back to the list.
        const auto *host = qobject_cast<QQuickItem *>(menu->parent());
        ASSERT_NE(host, nullptr);
        // The menu's x is relative to its host, so the host's scene position is added. The sum
        // should lie about 24 to the right of the ring's left edge, with 30 to spare either way.
        EXPECT_NEAR(h.sceneRect(host).left() + menu->property("x").toDouble(),
                    h.sceneRect(h.require(QStringLiteral("listFocusRing"))).left() + 24, 30);
        QMetaObject::invokeMethod(menu, "close");
        // Waits until the menu is gone from the object tree and not merely closed, so that the
        // lookup in the next round cannot find the old one.
        ASSERT_TRUE(waitUntil([&] { return !h.object(QStringLiteral("rowContextMenu")); }));
        EXPECT_EQ(h.window()->activeFocusItem()->objectName(), QStringLiteral("listFlickable"));
    }
    h.key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == items.at(folder).id; })) << "Return opens the folder";
}

// A click on a row, the keys elsewhere (the toolbar), gives the list or the grid the keys: the
// arrows go on from the clicked row.
TEST_F(FilesViewKeysTest, AClickedRowIsWhereTheArrowsGoOnFrom)
{
    ScreenHarness &h = show(3);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        m_pane->setSelection({});
        m_pane->sorting()->setViewMode(grid ? czk::FileListViewMode::grid : czk::FileListViewMode::list);
        h.settle();
        // The focus starts outside the body, so that finding it there afterwards is the work of
        // the click.
        h.require(QStringLiteral("uploadButton"))->forceActiveFocus(Qt::TabFocusReason);
        const QString body = grid ? QStringLiteral("gridFlickable") : QStringLiteral("listFlickable");
        QQuickItem *content = h.require(grid ? QStringLiteral("gridContent") : QStringLiteral("listContent"));
        // The second row's (or cell's) leading part, clear of its hover buttons.
        const QPointF second = grid ? QPointF(16 + screen()->bodies()->gridCellWidth() + 8 + 20, 8 + 40)
                                    : QPointF(24, 48 + 24);
        // With three columns or more, positions 0 to 2 share the first row, so Right goes from the
        // clicked cell to the one beside it.
        if (grid)
            ASSERT_GE(screen()->bodies()->gridColumns(), 3);
        // The point is given in the content item's coordinates. In the list it is (24, 72),
        // halfway down the second 48-high row; in the grid it lies 20 into the second cell, past
        // the margin, one cell and a gap.
        h.click(content, second);
        EXPECT_EQ(h.window()->activeFocusItem()->objectName(), body);
        ASSERT_TRUE(waitUntil([&] { return screen()->bodies()->currentRow() == 1; }));
        // Right in the grid and Down in the list are the keys that go on by one position, so both
        // views are expected at 2.
        h.key(grid ? Qt::Key_Right : Qt::Key_Down);
        EXPECT_EQ(screen()->bodies()->currentRow(), 2);
    }
}

TEST_F(FilesViewKeysTest, OnlyTheActivePaneAnswersAndTabMovesTheActivePane)
{
    m_folder = makeFolder(kDocs, QStringLiteral("left"), 2);
    m_pane = paneShowing(m_folder, 2);
    auto other = paneShowing(makeFolder(kDocs, QStringLiteral("right"), 2), 2);
    // Made before the workspace, whose constructor takes the active pane from it, and tied to the
    // workspace by follow() afterwards.
    WorkspacePaneOwner owner;
    FilesWorkspaceModel workspace({m_pane.get(), other.get()}, owner.activePane(), env().defaults());
    owner.follow(workspace);
    workspace.setLayout(QStringLiteral("columns2"));
    m_h = std::make_unique<ScreenHarness>();
    m_h->loadQml(kScreens,
                 {{QStringLiteral("pane"), QVariant::fromValue(m_pane.get())},
                  {QStringLiteral("otherPane"), QVariant::fromValue(other.get())},
                  {QStringLiteral("workspace"), QVariant::fromValue(&workspace)}},
                 ScreenOptions{.size = {1200, 640}});
    m_h->settle();
    ScreenHarness &h = *m_h;
    // The key monitor goes with handlesGlobalCommands, which the scene binds to the active pane.
    // At the start that is the first pane, so the second must not listen.
    ASSERT_TRUE(screen(QStringLiteral("second"))->commands()->hasKeyMonitor() == false);

    h.key(Qt::Key_Down);
    EXPECT_EQ(m_pane->selection().size(), 1);
    EXPECT_TRUE(other->selection().isEmpty());

    h.key(Qt::Key_Tab);
    // With one pane Tab is left to the items; with two it moves the active pane, and the monitor
    // changes sides with it.
    EXPECT_EQ(workspace.activePane(), 1);
    EXPECT_FALSE(screen()->commands()->hasKeyMonitor());
    EXPECT_TRUE(screen(QStringLiteral("second"))->commands()->hasKeyMonitor());
    h.key(Qt::Key_Up);
    // Nothing was selected in this pane yet, so Up picks its last item. The first pane keeps the
    // item that Down chose there.
    EXPECT_EQ(other->selectedItems().first().id, other->items().last().id);
    EXPECT_EQ(m_pane->selectedItems().first().id, m_pane->items().first().id) << "the other pane stays";

    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(workspace.activePane(), 0);
    // Dropped here and not left to TearDown(): the scene points to the workspace and the other
    // pane, which are local and end with this function.
    m_h.reset();
}

// Two columns chosen in the layout popover by the keys leave the keys on the layout button, and
// the keys go on from there: Tab to the next control and Shift+Tab back, the arrows to the list,
// whose selection they move. From the list, Tab moves the active pane as ever, and the keys go
// with it to that pane's list and back (they stayed on the row of the pane left behind).
TEST_F(FilesViewKeysTest, AfterALayoutChosenByTheKeysTheKeysGoOnFromTheLayoutButton)
{
    m_pane = paneShowing(makeFolder(kDocs, QStringLiteral("left"), 2), 2);
    auto other = paneShowing(makeFolder(kDocs, QStringLiteral("right"), 2), 2);
    WorkspacePaneOwner owner;
    FilesWorkspaceModel workspace({m_pane.get(), other.get()}, owner.activePane(), env().defaults());
    owner.follow(workspace);
    // Starts with a single pane, so that choosing two columns is a real change and brings up the
    // second pane.
    workspace.setLayout(QStringLiteral("single"));
    m_h = std::make_unique<ScreenHarness>();
    // The real workspace view takes the place of the scene with the sink. Where the keys are is
    // therefore read from the window's focus item.
    ASSERT_NE(m_h->loadQml(R"qml(
import QtQuick
import Quorvel
FilesWorkspaceView {
    implicitWidth: 1400
    implicitHeight: 640
    paneContent: FilesWorkspacePane {}
}
)qml",
                           {{QStringLiteral("model"), QVariant::fromValue(&workspace)}}),
              nullptr);
    ScreenHarness &h = *m_h;
    h.settle();
    QQuickWindow *window = h.window();
    // The shown item of a name inside pane `index`.
    const auto shownIn = [&](int index, const QString &name) {
        // Both panes hold items of the same names, so a name alone is not enough: the item must be
        // visible and have the pane's holder among its ancestors. Null means that the pane or the
        // item is not there, which also makes this usable as a wait condition.
        QQuickItem *holder = h.item(QStringLiteral("pane%1").arg(index));
        return holder ? ScreenHarness::findItem(window, [&](QQuickItem *item) {
            if (item->objectName() != name || !item->isVisible())
                return false;
            for (QQuickItem *up = item; up; up = up->parentItem()) {
                if (up == holder)
                    return true;
            }
            return false;
        })
                      : nullptr;
    };
    const auto keys = [&] { return window->activeFocusItem(); };

    QQuickItem *button = shownIn(0, QStringLiteral("paneLayoutButton"));
    ASSERT_NE(button, nullptr);
    button->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Space);
    h.settle();
    QQuickItem *choice = ScreenHarness::findItem(window, [](QQuickItem *item) {
        return item->objectName() == QStringLiteral("layoutChoice_columns2") && item->isVisible();
    });
    ASSERT_NE(choice, nullptr);
    choice->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    // The second pane's list being shown is the sign that the new layout is in place.
    ASSERT_TRUE(h.settleUntil([&] { return shownIn(1, QStringLiteral("listFlickable")) != nullptr; }));
    h.settle();
    // Looked up again, because the change of layout may have built the pane's items anew; the
    // pointer from before is not relied on.
    button = shownIn(0, QStringLiteral("paneLayoutButton"));
    ASSERT_EQ(keys(), button);

    // Tab goes through the pane's stops to its list (the header's checkbox, no control of Qt
    // Quick's, among them), the active pane staying; Shift+Tab from the last stop before the list
    // comes back the same way.
    QQuickItem *list = shownIn(0, QStringLiteral("listFlickable"));
    QList<QQuickItem *> walked{button};
    // Ends at the list or after 20 stops, so a chain that goes round without the list fails at the
    // check behind the loop. The stops are kept in order for the way back.
    while (keys() != list && walked.size() < 20) {
        h.key(Qt::Key_Tab);
        EXPECT_EQ(keys(), walked.last()->nextItemInFocusChain(true)) << "Tab goes on to the next stop";
        EXPECT_EQ(workspace.activePane(), 0);
        walked << keys();
    }
    ASSERT_EQ(keys(), list);
    EXPECT_GT(walked.size(), 3);
    // The list itself is taken off: from there Shift+Tab would move the active pane, so the way
    // back starts at the stop before it.
    walked.removeLast();
    walked.last()->forceActiveFocus(Qt::TabFocusReason);
    // Each round drops the stop that has the focus and expects the one before it, until only the
    // button is left.
    while (walked.size() > 1) {
        walked.removeLast();
        h.key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(keys(), walked.last()) << "Shift+Tab comes back";
        EXPECT_EQ(workspace.activePane(), 0);
    }
    ASSERT_EQ(keys(), button);

    // Right, of no use to a list, takes the keys to it all the same; Down moves its selection.
    h.key(Qt::Key_Right);
    EXPECT_EQ(keys(), list) << "the arrows go to the list";
    EXPECT_TRUE(m_pane->selection().isEmpty());
    // Back on the button for the second arrow. Right only brought the focus to the list; Down
    // brings it and acts in the same press, picking the first item as nothing is selected.
    button->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Down);
    EXPECT_EQ(keys(), list) << "the arrows go to the list";
    ASSERT_EQ(m_pane->selectedItems().size(), 1);
    EXPECT_EQ(m_pane->selectedItems().first().id, m_pane->items().first().id);
    EXPECT_TRUE(other->selection().isEmpty());

    // The focus is on the list now, so the same key that walked through the toolbar stops changes
    // the active pane.
    h.key(Qt::Key_Tab);
    EXPECT_EQ(workspace.activePane(), 1);
    EXPECT_EQ(keys(), shownIn(1, QStringLiteral("listFlickable"))) << "the keys go with the active pane";
    h.key(Qt::Key_Down);
    EXPECT_EQ(other->selectedItems().size(), 1);
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(workspace.activePane(), 0);
    EXPECT_EQ(keys(), shownIn(0, QStringLiteral("listFlickable")));
    // Released before the workspace and the other pane, the local models its view still points to.
    m_h.reset();
}

} // namespace
} // namespace quorvel::test
