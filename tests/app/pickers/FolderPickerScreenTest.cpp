// The folder picker as the file list screen shows it, offscreen over the stand-in: the title and
// blocked folders of a move, recent folders, the panel, walking in, a new folder, searching with
// its states and footer, and the hand-over; with the PNGs of each to look at.
#include "tests/app/pickers/PickerScreenFixture.h"

#include "Quorvel/foundation/components/FolderPickerStores.h"

namespace quorvel::test {
namespace {

using Scope = RecentTargetFolders::Scope;

// Walks through the folder picker as a user would, for a move, a copy and a plain choice of a
// place. A test puts folders or remembered targets in place first, opens the picker in one mode
// with the items to act on, and waits for its listing. Texts are then read from the items shown
// and from the picker's sheet object, and the outcome from the requests sent and the stored recent
// folders. The last test drops the shared harness and loads the picker's body in small hosts of
// its own.
class FolderPickerScreenTest : public PickerScreenTest {
protected:
    // An item made by hand with just id, name and folder flag. The id must be the drive's own for
    // the matching row to be blocked.
    czk::FileItem folder(const QString &id, const QString &name) const
    {
        czk::FileItem item;
        item.id = id;
        item.name = name;
        item.isFolder = true;
        return item;
    }
    // Takes the items by value and moves them into the request. The sheet settles before the wait,
    // which looks the picker's body up by name.
    void openPicker(FilesView::FolderPickerMode mode, QList<czk::FileItem> items)
    {
        screen().sheets()->setFolderPicker(FilesView::FolderPickerRequest{mode, std::move(items)});
        m_harness->settle();
        waitForListing();
    }
    QObject *picker() const { return pickerOf(QStringLiteral("folderPickerBody")); }
    QObject *pickerSheet() const { return picker()->property("sheet").value<QObject *>(); }
    QString footer() const { return ScreenHarness::accessibleName(m_harness->require(QStringLiteral("folderPickerFooter"))); }
    QList<QQuickItem *> all(const QString &name) const { return shown(name); }
    // Searches rows and cells, so the same call works before and after a switch to the grid.
    QQuickItem *row(const QString &name) const
    {
        return entryNamed({QStringLiteral("folderPickerRow"), QStringLiteral("folderPickerCell")}, name);
    }
    QString text(const QString &name) const { return textOf(name); }
    void waitForListing() { waitUntilListed(QStringLiteral("folderPickerBody")); }
};

TEST_F(FolderPickerScreenTest, AMoveBlocksItsFoldersOffersRecentFoldersAndWalksIn)
{
    ScreenHarness &h = *m_harness;
    const qint64 user = StandInService::kDemoUserId;
    // Both folders are remembered before the picker opens. The later one comes first, so Archive
    // becomes the first chip and 文档 the second.
    RecentTargetFolders::remember(env().defaults(), kDocs, QStringLiteral("文档"), Scope::moveCopy, user);
    RecentTargetFolders::remember(env().defaults(), kArchive, QStringLiteral("Archive"), Scope::moveCopy, user);
    const czk::FileItem file2 = shownItem(*m_pane, QStringLiteral("file2.txt"));
    const czk::FileItem file10 = shownItem(*m_pane, QStringLiteral("file10.txt"));
    // One folder and two files: the title counts all three, but only the folder's id is blocked.
    openPicker(FilesView::FolderPickerMode::move, {folder(kDocs, QStringLiteral("文档")), file2, file10});

    EXPECT_EQ(pickerSheet()->property("title").toString(), QStringLiteral("移动到（已选 3 项）"));
    EXPECT_EQ(picker()->property("blockedIds").toStringList(), QStringList{kDocs}) << "files are never blocked";
    QQuickItem *docs = row(QStringLiteral("文档"));
    ASSERT_TRUE(docs);
    // A folder can't be moved into itself, so its row is shown but can't be entered.
    EXPECT_FALSE(docs->isEnabled());
    const auto chips = all(QStringLiteral("folderPickerRecentChip"));
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(ScreenHarness::accessibleName(chips[0]), QStringLiteral("Archive"));
    EXPECT_FALSE(chips[1]->isEnabled()) << "the folder being moved is no destination";
    EXPECT_FALSE(h.item(QStringLiteral("pickerMoreDot"))->isVisible());
    h.writeVariants(QStringLiteral("FolderPicker-list"));

    h.click(h.require(QStringLiteral("folderPickerMore")));
    h.click(h.require(QStringLiteral("pickerGridMode")));
    EXPECT_TRUE(picker()->property("gridMode").toBool());
    EXPECT_TRUE(h.object(QStringLiteral("pickerPanel"))->property("visible").toBool()) << "a choice leaves the panel open";
    h.writeVariants(QStringLiteral("FolderPicker-panel"));
    // The panel stayed open after the choice, so a second click on the same button closes it
    // before the grid is looked at.
    h.click(h.require(QStringLiteral("folderPickerMore")));
    h.settle();
    EXPECT_EQ(footer(), QStringLiteral("当前目录下有：5 个文件夹"));
    h.writeVariants(QStringLiteral("FolderPicker-grid"));
    // The block has to hold in the grid as well, where another item shows the folder.
    EXPECT_FALSE(row(QStringLiteral("文档"))->isEnabled());

    // A recent chip leads straight into its folder, without walking the path there.
    h.click(chips[0]);
    waitForListing();
    EXPECT_EQ(picker()->property("currentId").toString(), kArchive);
    EXPECT_EQ(text(QStringLiteral("folderPickerEmptyText")), QStringLiteral("此目录下没有文件夹，可直接移动到此"));
    h.writeVariants(QStringLiteral("FolderPicker-empty"));

    // The texts made by the model follow a language switch like the view's own.
    h.setLanguage(QStringLiteral("en"));
    // The picker isn't reopened for this, so a title worked out once on opening would still be in
    // the former language.
    EXPECT_EQ(pickerSheet()->property("title").toString(), QStringLiteral("Move to (3 selected)"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("folderPickerConfirm"))), QStringLiteral("Move Here"));
    EXPECT_EQ(text(QStringLiteral("folderPickerRecentTitle")), QStringLiteral("Recent Operations"));
}

TEST_F(FolderPickerScreenTest, ANewFolderIsMadeWhereThePickerStandsAndChosen)
{
    ScreenHarness &h = *m_harness;
    openPicker(FilesView::FolderPickerMode::copy, {shownItem(*m_pane, QStringLiteral("file2.txt"))});
    h.click(row(QStringLiteral("Archive")));
    waitForListing();

    h.click(h.require(QStringLiteral("folderPickerNewFolder")));
    // The name field may not exist yet, hence the null check, and keys reach it only once it has
    // the focus.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *field = h.item(QStringLiteral("folderPickerNewFolderName"));
        return field && field->hasActiveFocus();
    }));
    EXPECT_EQ(text(QStringLiteral("folderPickerNewFolderName")), QStringLiteral("新建文件夹"));
    h.writeVariants(QStringLiteral("FolderPicker-newFolderRow"));
    // The new folder's editor is shown in both layouts while it is open, then the list is restored
    // for the steps below.
    picker()->setProperty("gridMode", true);
    h.settle();
    h.writeVariants(QStringLiteral("FolderPicker-newFolderCell"));
    picker()->setProperty("gridMode", false);
    h.settle();

    // Looked up afresh after the layout switches instead of keeping the item found before them.
    QQuickItem *field = h.require(QStringLiteral("folderPickerNewFolderName"));
    // The suggested name is cleared first, so that the field holds nothing but the three blanks
    // typed next.
    field->setProperty("text", QString());
    h.click(field);
    h.type(QStringLiteral("   "));
    h.click(h.require(QStringLiteral("folderPickerNewFolderCommit")));
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/add")).empty()) << "a blank name does nothing";
    // The editor must stay open after a blank name, so that the user can go on typing.
    ASSERT_TRUE(h.item(QStringLiteral("folderPickerNewFolderRow")));

    h.click(h.require(QStringLiteral("folderPickerNewFolderName")));
    // Selecting everything makes the typed name replace the blanks instead of joining them.
    h.key(Qt::Key_A, Qt::ControlModifier);
    // The blanks around the name are trimmed: the folder is made, and later remembered, as "报告".
    h.type(QStringLiteral("  报告  "));
    h.key(Qt::Key_Return);
    // The picker walks into the folder it has just made, so the current name tells that creating
    // it succeeded.
    ASSERT_TRUE(waitUntil([&] { return picker()->property("currentName").toString() == QStringLiteral("报告"); }));
    waitForListing();
    EXPECT_FALSE(h.item(QStringLiteral("folderPickerNewFolderRow")));
    EXPECT_EQ(text(QStringLiteral("folderPickerEmptyText")), QStringLiteral("此目录下没有文件夹，可直接复制到此"));
    // The new folder's id is known only now, and is needed to compare with the remembered entry.
    const QString made = picker()->property("currentId").toString();

    h.click(h.require(QStringLiteral("folderPickerConfirm")));
    ASSERT_TRUE(waitUntil([&] { return !requestsAt(QStringLiteral("/files/copy")).empty(); }));
    EXPECT_FALSE(screen().sheets()->showsFolderPicker());
    // The hand-over puts the target at the front of the list that moves and copies share.
    const auto recent = RecentTargetFolders::load(env().defaults(), Scope::moveCopy, StandInService::kDemoUserId);
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first(), (RecentTargetFolders::Entry{made, QStringLiteral("报告")}));
}

TEST_F(FolderPickerScreenTest, SearchShowsItsStatesAndFooter)
{
    ScreenHarness &h = *m_harness;
    // 150 matching folders need two pages of results, 100 and then 50.
    control(QStringLiteral("/__test/pane/drive"),
            {{"action", "add"}, {"pid", kVideos}, {"name", "季度 Quarter {n}"}, {"folder", true}, {"count", 150}});
    // With no items, the title goes without the count in brackets.
    openPicker(FilesView::FolderPickerMode::move, {});
    EXPECT_EQ(pickerSheet()->property("title").toString(), QStringLiteral("移动到"));

    QQuickItem *search = h.require(QStringLiteral("folderPickerSearch"));
    h.click(search);
    h.type(QStringLiteral("   "));
    h.settle();
    EXPECT_FALSE(h.item(QStringLiteral("pickerCrumbs"))->isVisible()) << "blanks hide the path row";
    EXPECT_EQ(text(QStringLiteral("folderPickerEmptyText")), QStringLiteral("没有找到「   」相关文件夹"));
    // Well past the pause, blanks alone still must not lead to a search.
    m_clock->advance(1);
    h.settle();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/search")).empty());

    h.type(QStringLiteral("Quarter"));
    h.settle();
    // The clock hasn't moved since the typing, so the searching text already shows during the
    // pause, before a request goes out.
    EXPECT_EQ(text(QStringLiteral("folderPickerEmptyText")), QStringLiteral("正在搜索中…"));
    m_clock->advance(0.25);
    ASSERT_TRUE(waitUntil([&] { return picker()->property("searchResultCount").toInt() == 100; }));
    h.settle();
    EXPECT_EQ(footer(), QStringLiteral("找到 100 个文件夹，滚动加载更多"));
    // The next page waits at a gate while the paging row is swept.
    service().holdAnswersAt(QStringLiteral("/files/search"), QStringLiteral("nextPage"));

    // Scrolling to the end brings the last rows into view, which asks for the next page.
    auto *list = h.require(QStringLiteral("folderPickerList"));
    // The method belongs to the QML list view and is called by name through the meta-object.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // The held answer keeps this flag up until the gate opens, so the paging row can be checked
    // and pictured without a race.
    ASSERT_TRUE(waitUntil([&] { return picker()->property("loadingMoreSearch").toBool(); }));
    h.settle();
    EXPECT_TRUE(h.item(QStringLiteral("folderPickerPaging"))->isVisible());
    h.writeVariants(QStringLiteral("FolderPicker-results"));
    service().openGate(QStringLiteral("nextPage"));
    ASSERT_TRUE(waitUntil([&] { return picker()->property("searchResultCount").toInt() == 150; }));
    // With all 150 loaded, the footer drops its hint to scroll for more.
    EXPECT_EQ(footer(), QStringLiteral("找到 150 个文件夹"));

    // The next text is typed without another click, so the search field has to keep or regain the
    // focus when it is cleared.
    h.click(h.require(QStringLiteral("pickerClearSearch")));
    h.type(QStringLiteral("zzz"));
    m_clock->advance(0.25);
    // The searching flag is up from the typing on, so its drop means that the answer for "zzz" is
    // in.
    ASSERT_TRUE(waitUntil([&] { return !picker()->property("searching").toBool(); }));
    h.settle();
    EXPECT_EQ(text(QStringLiteral("folderPickerEmptyText")), QStringLiteral("没有找到「zzz」相关文件夹"));
    h.writeVariants(QStringLiteral("FolderPicker-noResults"));

    h.click(h.require(QStringLiteral("folderPickerCancel")));
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsFolderPicker());
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/move")).empty()) << "cancel hands over nothing";
}

TEST_F(FolderPickerScreenTest, APlainChoiceOfAPlaceHandsOverTheNamedFolderAndRecordsNothing)
{
    const qint64 user = StandInService::kDemoUserId;
    // Remembered for transfers only, so the chip in the first round can come from no other list.
    RecentTargetFolders::remember(env().defaults(), kPhotos, QStringLiteral("Photos"), Scope::transfer, user);
    m_harness.reset(); // one harness at a time
    // A presenter of `select`, with the received shares' list (1) and with none (-1).
    for (int scope : {1, -1}) {
        // Made inside the loop, so one presenter is gone before the next is loaded, also when the
        // round ends early.
        ScreenHarness presenter;
        // The host's required properties are filled by the map at the end of the call. Picks are
        // gathered as "id|name", and concat builds a new array, because changing one in place
        // wouldn't signal the property's change.
        ASSERT_TRUE(presenter.loadQml(R"(
import QtQuick
import Quorvel
Item {
    id: host
    required property FilesViewModel pane
    required property int scope
    property var picks: []
    implicitWidth: 560
    implicitHeight: 540
    FolderPickerBody {
        anchors.fill: parent
        mode: 2
        recentScope: host.scope
        pane: host.pane
        onPickedNamed: (id, name) => host.picks = host.picks.concat([id + "|" + name])
    }
})",
                                      {{QStringLiteral("pane"), QVariant::fromValue(m_pane.get())},
                                       {QStringLiteral("scope"), scope}}));
        // m_harness is null since the reset, so lookups go through the presenter and not through
        // helpers that read m_harness.
        QObject *picker = presenter.object(QStringLiteral("folderPickerBody"))->property("picker").value<QObject *>();
        ASSERT_TRUE(waitUntil([&] { return !picker->property("loading").toBool(); }));
        presenter.settle();
        EXPECT_EQ(picker->property("sheet").value<QObject *>()->property("title").toString(), QStringLiteral("选择保存位置"));
        // There may be no chip item at all, so both checks below test the pointer before its
        // visibility.
        QQuickItem *chip = presenter.item(QStringLiteral("folderPickerRecentChip"));
        if (scope < 0) {
            EXPECT_FALSE(chip && chip->isVisible()) << "no list named, no chips";
            continue;
        }
        ASSERT_TRUE(chip && chip->isVisible());
        EXPECT_EQ(picker->property("sheet").value<QObject *>()->property("recentTitle").toString(), QStringLiteral("最近转存"));
        presenter.click(chip);
        // Both conditions are needed: the name says the chip's folder is current, the flag that
        // its listing is done before the choice is confirmed.
        ASSERT_TRUE(waitUntil([&] { return picker->property("currentName").toString() == QStringLiteral("Photos")
                                           && !picker->property("loading").toBool(); }));
        presenter.click(presenter.require(QStringLiteral("folderPickerConfirm")));
        // Exactly one pick arrives, carrying the folder's name along with its id.
        EXPECT_EQ(presenter.root()->property("picks").toStringList(), QStringList{kPhotos + "|Photos"});
    }
    // Checked after both rounds: choosing a place adds nothing to the move and copy list, and the
    // transfer list still has just the entry remembered at the start.
    EXPECT_TRUE(RecentTargetFolders::load(env().defaults(), Scope::moveCopy, user).isEmpty());
    EXPECT_EQ(RecentTargetFolders::load(env().defaults(), Scope::transfer, user).size(), 1);
}

} // namespace
} // namespace quorvel::test
