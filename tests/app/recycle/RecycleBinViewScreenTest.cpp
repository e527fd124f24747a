// The recycle-bin page offscreen over the stand-in's bin: what it shows in each state, its
// controls by accessible name, and the PNGs of the list, the grid, the selection and the toast.
#include "tests/app/harness/LargestEnglish.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/recycle/RecycleBinFixture.h"

#include "Quorvel/foundation/ui/AppEvents.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QAccessible>
#include <QTest>


namespace quorvel::test {
namespace {

class RecycleBinViewScreenTest : public RecycleBinPageTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        RecycleBinPageTest::TearDown();
    }
    QQuickItem *show(ScreenOptions options = {.size = {900, 560}})
    {
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/recycle/RecycleBinView.qml")),
                                           {{QStringLiteral("page"), QVariant::fromValue(&page())}}, options);
        EXPECT_TRUE(waitUntil([&] { return !model().isLoading(); }));
        m_harness->settle();
        return root;
    }
    bool shown(const QString &name) const
    {
        QQuickItem *item = m_harness->item(name);
        return item && item->isVisible();
    }
    // The first visible item whose accessible name is the text.
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }

    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(RecycleBinViewScreenTest, AnEmptyBinAndAFilterThatHidesEverything)
{
    fill({{"count", 0}});
    show();
    EXPECT_TRUE(shown("recycleEmpty"));
    EXPECT_EQ(m_harness->require("emptyTitle")->property("text").toString(), QStringLiteral("回收站是空的"));
    EXPECT_FALSE(m_harness->require("clearBin")->isEnabled());
    m_harness->writeVariants(QStringLiteral("recycle-empty"), {}, {QStringLiteral("zh-Hans")});

    fill({{"count", 4}});
    run(model().reload());
    model().setSearchText(QStringLiteral("没有这个"));
    m_harness->settle();
    EXPECT_EQ(m_harness->require("emptyTitle")->property("text").toString(), QStringLiteral("没有匹配的文件"));
    EXPECT_TRUE(m_harness->require("clearBin")->isEnabled());
    EXPECT_EQ(m_harness->require("clearBinLabel")->property("color").value<QColor>(), ReadableColors::dangerText.resolve(ColorScheme::light));
    m_harness->writeVariants(QStringLiteral("recycle-nomatch"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(RecycleBinViewScreenTest, TheListSelectsRestoresAndConfirmsByName)
{
    fill({{"count", 12}});
    show();
    ASSERT_TRUE(shown("recycleList"));
    QQuickItem *row = m_harness->require(QStringLiteral("recycleRow-回收 2.txt"));
    m_harness->click(row, QPointF(200, 24));
    EXPECT_EQ(model().selection(), QSet<QString>({"rb2"}));
    EXPECT_TRUE(shown("recycleSelectionBar"));
    EXPECT_EQ(m_harness->require("selectedCount")->property("text").toString(), QStringLiteral("已选 1 项"));
    QQuickItem *hovered = m_harness->require(QStringLiteral("recycleRow-回收 3.txt"));
    m_harness->hover(hovered);
    QQuickItem *actions = hovered->findChild<QQuickItem *>(QStringLiteral("rowActions"));
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(waitUntil([&] { return actions->isVisible(); }));
    m_harness->writeVariants(QStringLiteral("recycle-list"), {}, {QStringLiteral("zh-Hans")});

    // The location link hands the folder's id, not its name, to the main window.
    QString located;
    page().onLocate = [&](const QString &folder) { located = folder; };
    m_harness->click(row->findChild<QQuickItem *>(QStringLiteral("locateRow")));
    EXPECT_EQ(located, QStringLiteral("9007199254740993"));

    // Every control of the selection bar is reachable by its name.
    for (const char *name : {"还原", "彻底删除", "取消选择"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    m_harness->click(named(QStringLiteral("彻底删除")));
    EXPECT_TRUE(page().hasPending());
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("确认删除")) != nullptr; }));
    m_harness->writePng(QStringLiteral("recycle-confirm"));
    m_harness->key(Qt::Key_Escape);
    EXPECT_FALSE(page().hasPending());

    m_harness->click(named(QStringLiteral("还原")));
    EXPECT_TRUE(waitUntil([&] { return model().listState().items.size() == 11 && !model().isRestoring(); }));
    EXPECT_TRUE(waitUntil([&] { return shown("recycleToast"); }));
    m_harness->writePng(QStringLiteral("recycle-toast"));
}

// Two entries of one name from one folder cannot both go back: the notice that says so is a
// dialog screen readers know by its heading, with the keys on its button.
TEST_F(RecycleBinViewScreenTest, TheRestoreConflictNoticeIsANamedDialog)
{
    fill({{"entries", {{{"name", "同名.txt"}}, {{"name", "同名.txt"}}}}});
    show();
    ASSERT_EQ(model().listState().items.size(), 2);
    model().restore(model().listState().items);
    ASSERT_TRUE(waitUntil([&] { return shown("noticeMessage"); }));
    m_harness->settle();
    QQuickItem *message = m_harness->require(QStringLiteral("noticeMessage"));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("“同名.txt”：该名称已存在"));
    QQuickItem *dialog = message;
    while (dialog && !dialog->inherits("QQuickPopupItem"))
        dialog = dialog->parentItem();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ScreenHarness::accessibleRole(dialog), QAccessible::Dialog);
    EXPECT_EQ(ScreenHarness::accessibleName(dialog), QStringLiteral("提示"));
    EXPECT_TRUE(m_harness->require(QStringLiteral("noticeOk"))->hasActiveFocus());
    m_harness->key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return model().errorMessageText().isEmpty(); }));
}

// An entry deleted from the root: the service names its place "根目录", and the page names it as
// the file list's crumb does, in the interface's language (and again after a change of it).
TEST_F(RecycleBinViewScreenTest, AnEntryDeletedFromTheRootNamesItInTheInterfacesLanguage)
{
    fill({{"entries", {{{"name", "报告.pdf"}, {"size", 2048}, {"in_root", true}}, {{"name", "notes.txt"}, {"size", 10}}}}});
    show({.language = QStringLiteral("en"), .size = {900, 560}});
    QQuickItem *inRoot = m_harness->require(QStringLiteral("recycleRow-报告.pdf"))->findChild<QQuickItem *>(QStringLiteral("locateRow"));
    ASSERT_NE(inRoot, nullptr);
    EXPECT_EQ(inRoot->property("text").toString(), QStringLiteral("Root"));
    EXPECT_EQ(ScreenHarness::accessibleName(inRoot), QStringLiteral("Root"));
    QString located;
    page().onLocate = [&](const QString &folder) { located = folder; };
    m_harness->click(inRoot);
    EXPECT_EQ(located, QStringLiteral("0"));
    m_harness->setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(inRoot->property("text").toString(), QStringLiteral("根目錄"));
    m_harness->writeVariants(QStringLiteral("recycle-root-entry"), {}, {QStringLiteral("en")});
}

// A protected bin asks for its key over the page. The key sheet's notes are keys of the tables:
// a change of language while the sheet shows puts them in the new language.
TEST_F(RecycleBinViewScreenTest, TheKeySheetsNotesFollowAChangeOfLanguage)
{
    fill({{"count", 3}, {"password", "135790"}});
    show();
    model().setSelection({"rb1"});
    page().askToDeleteSelection();
    page().confirmPendingAction();
    advance(0.15); // a bin known to be protected asks 0.15 s after the confirmation
    ASSERT_TRUE(waitUntil([&] { return page().verifier() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return shown("securityNote"); }));
    m_harness->settle();
    const auto notes = [&] {
        QStringList texts;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("securityNote"))
                texts << item->property("text").toString();
            return false;
        });
        return texts;
    };
    EXPECT_TRUE(notes().contains(QStringLiteral("· 删除或清空操作不可撤销，文件将被永久移除"))) << notes().join('\n').toStdString();
    m_harness->setLanguage(QStringLiteral("en"));
    m_harness->settle();
    EXPECT_TRUE(notes().contains(QStringLiteral("· Deleting or emptying cannot be undone; the files are removed for good")))
        << notes().join('\n').toStdString();
    m_harness->setLanguage(QStringLiteral("zh-Hant"));
    m_harness->settle();
    EXPECT_TRUE(notes().contains(QStringLiteral("· 刪除或清空操作不可撤銷，檔案將被永久移除"))) << notes().join('\n').toStdString();
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
    m_harness->writeVariants(QStringLiteral("recycle-key-sheet"), {}, {QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("zh-Hant")});
}

TEST_F(RecycleBinViewScreenTest, AnEntrysContextMenuOffersRestoreAndDeleteWithTheirIcons)
{
    fill({{"count", 4}});
    show();
    QQuickItem *row = m_harness->require(QStringLiteral("recycleRow-回收 2.txt"));
    const QPointF at = row->mapToScene(QPointF(200, 24));
    QTest::mouseClick(m_harness->window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
    ASSERT_TRUE(waitUntil([&] { return shown("recycleEntryRestore"); })) << "the menu opens";
    EXPECT_TRUE(model().selection().isEmpty()) << "opening the menu selects nothing";
    QQuickItem *restore = m_harness->require("recycleEntryRestore");
    QQuickItem *erase = m_harness->require("recycleEntryDelete");
    EXPECT_EQ(ScreenHarness::accessibleName(restore), QStringLiteral("还原"));
    EXPECT_EQ(ScreenHarness::accessibleName(erase), QStringLiteral("彻底删除"));
    EXPECT_TRUE(restore->isEnabled() && erase->isEnabled());
    m_harness->writeVariants(QStringLiteral("recycle-menu"), {}, {QStringLiteral("zh-Hans")});
    // The menu widens to an entry its 160 points cannot hold.
    EXPECT_EQ(test::faultsInLargestEnglish(*m_harness, QStringLiteral("past")), QStringList());

    m_harness->click(erase);
    EXPECT_TRUE(page().hasPending()) << "the delete asks first";
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("确认删除")) != nullptr; }));
    m_harness->key(Qt::Key_Escape);
    EXPECT_FALSE(page().hasPending());
}

TEST_F(RecycleBinViewScreenTest, ARestoreInBatchesShowsItsProgressAndHoldsTheActions)
{
    fill({{"count", 120}});
    show();
    ASSERT_EQ(model().listState().items.size(), 120);
    // The first batch of 50 comes back, the second waits at a gate that stays shut.
    service().holdAnswers(QStringLiteral("/rb/revert"), std::chrono::milliseconds(0), 1);
    service().holdAnswersAt(QStringLiteral("/rb/revert"), QStringLiteral("secondBatch"));
    page().toggleSelectAll();
    m_harness->settle();
    // Pixels of the light accent inside the button: its title and icon while it can be used.
    const auto accentPixels = [this](const QQuickItem *button) {
        const QImage shot = m_harness->grab();
        const QRect area = m_harness->sceneRect(button).toRect() & shot.rect();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += QColor(shot.pixel(x, y)) == QColor(0x27, 0x77, 0xf8);
        return count;
    };
    EXPECT_GT(accentPixels(m_harness->require("restoreSelection")), 0);
    m_harness->click(m_harness->require("restoreSelection"));
    ASSERT_TRUE(waitUntil([&] { return model().isRestoring() && model().revertedCount() == 50; }));
    m_harness->settle();
    EXPECT_TRUE(shown("restoreProgress"));
    EXPECT_EQ(m_harness->require("restoreProgress")->property("text").toString(), QStringLiteral("50/120"));
    EXPECT_FALSE(m_harness->require("restoreSelection")->isEnabled()) << "no second restore while one runs";
    EXPECT_EQ(accentPixels(m_harness->require("restoreSelection")), 0) << "and it looks disabled";
    m_harness->writeVariants(QStringLiteral("recycle-restoring"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(RecycleBinViewScreenTest, TheGridAndTheHeaderControls)
{
    fill({{"count", 9}});
    show();
    for (const char *name : {"全选", "清空回收站", "搜索文件", "列表模式", "缩略图模式", "刷新", "名称", "大小", "删除时间"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    m_harness->click(named(QStringLiteral("缩略图模式")));
    EXPECT_TRUE(model().gridMode());
    EXPECT_TRUE(shown("recycleGrid"));
    model().setSelection({"rb1", "rb4"});
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("recycle-grid"), {}, {QStringLiteral("zh-Hans")});

    // A band dragged over the first two cells of the first row selects them, drawn while held.
    QQuickItem *cells = m_harness->require("recycleCells");
    m_harness->press(cells, QPointF(20, 40));
    for (const QPointF to : {QPointF(40, 50), QPointF(120, 90), QPointF(200, 120), QPointF(201, 121)})
        m_harness->moveTo(cells, to);
    m_harness->settle();
    EXPECT_TRUE(shown("recycleGridBand"));
    EXPECT_EQ(model().selection(), QSet<QString>({model().displayItems().at(0).id, model().displayItems().at(1).id}));
    m_harness->writeVariants(QStringLiteral("recycle-grid-band"), {}, {QStringLiteral("zh-Hans")});
    m_harness->release(cells, QPointF(201, 121));
    EXPECT_FALSE(shown("recycleGridBand"));

    m_harness->click(named(QStringLiteral("取消选择")));
    EXPECT_TRUE(model().selection().isEmpty());
    m_harness->click(named(QStringLiteral("更多（排序筛选）")));
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("最旧")) != nullptr; }));
    m_harness->click(named(QStringLiteral("视频")));
    EXPECT_EQ(model().typeFilter(), czk::FileTypeFilter::video);
    EXPECT_TRUE(shown("filterBadge"));
    m_harness->writeVariants(QStringLiteral("recycle-panel"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(named(QStringLiteral("全部")));
    m_harness->key(Qt::Key_Escape);
    EXPECT_FALSE(shown("filterBadge"));

    m_harness->click(m_harness->require("selectAll"));
    EXPECT_EQ(model().selection().size(), 9);
}

// The list, and the grid, is one stop of the Tab chain named in the interface language. Focused,
// it rings the keyboard's current entry, which screen readers hear as focused: the arrows move it
// without selecting, Space selects it as a click does (Ctrl+Space as a Ctrl click), Shift with
// the arrows extends; the Menu key and Shift+F10 open the current entry's menu, whose restore the
// keys work, and the focus comes back to the list.
TEST_F(RecycleBinViewScreenTest, TheKeyboardAloneReachesSelectsAndRestoresAnEntry)
{
    fill({{"count", 12}});
    QQuickItem *root = show();
    m_harness->setLanguage(QStringLiteral("en"));
    m_harness->settle();
    QList<czk::RecycleBinItem> shownItems = model().displayItems();
    const auto ids = [&](std::initializer_list<int> at) {
        QSet<QString> result;
        for (const int i : at)
            result.insert(shownItems.at(i).id);
        return result;
    };
    const auto focused = [&] { return m_harness->window()->activeFocusItem(); };
    const auto tabTo = [&](const QString &target) {
        m_harness->require("selectAll")->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40 && focused()->objectName() != target; ++i)
            m_harness->key(Qt::Key_Tab);
        return focused()->objectName() == target;
    };
    // The visible entries the accessibility tree tells by that name, with their states.
    const auto told = [&](const QString &name) {
        QList<QAccessible::State> states;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (item->isVisible() && accessible && accessible->role() == QAccessible::ListItem
                && accessible->text(QAccessible::Name) == name)
                states << accessible->state();
            return false;
        });
        return states;
    };
    // The list and the grid each have their entry menu: the one open.
    const auto openMenu = [&]() -> QObject * {
        for (QObject *menu : root->findChildren<QObject *>(QStringLiteral("recycleEntryMenu")))
            if (menu->property("opened").toBool())
                return menu;
        return nullptr;
    };
    const auto ring = [&](int index) {
        QQuickItem *row = m_harness->require(QStringLiteral("recycleRow-") + shownItems.at(index).fileName);
        auto *frame = row->findChild<QQuickItem *>(QStringLiteral("recycleRowRing"));
        return frame && frame->isVisible();
    };

    EXPECT_FALSE(shown("recycleListRing"));
    ASSERT_TRUE(tabTo(QStringLiteral("recycleRows")));
    EXPECT_EQ(ScreenHarness::accessibleName(focused()), QStringLiteral("Recycle Bin items"));
    EXPECT_TRUE(shown("recycleListRing")) << "no current entry: the ring goes round the list";
    m_harness->key(Qt::Key_Down);
    m_harness->key(Qt::Key_Down);
    m_harness->settle();
    EXPECT_EQ(page().currentIndex(), 1);
    EXPECT_TRUE(model().selection().isEmpty()) << "the arrows alone select nothing";
    EXPECT_TRUE(ring(1));
    EXPECT_FALSE(ring(0));
    EXPECT_FALSE(shown("recycleListRing"));

    struct Step {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int current;
        QSet<QString> selection;
    };
    for (const Step &step : {
             Step{"Space selects the current entry alone", Qt::Key_Space, {}, 1, ids({1})},
             Step{"Shift+Down extends from it", Qt::Key_Down, Qt::ShiftModifier, 2, ids({1, 2})},
             Step{"Shift+Down again", Qt::Key_Down, Qt::ShiftModifier, 3, ids({1, 2, 3})},
             Step{"Shift+Up shrinks back", Qt::Key_Up, Qt::ShiftModifier, 2, ids({1, 2})},
             Step{"Ctrl+Space toggles the current entry out", Qt::Key_Space, Qt::ControlModifier, 2, ids({1})},
             Step{"Ctrl+Space toggles it in", Qt::Key_Space, Qt::ControlModifier, 2, ids({1, 2})},
             Step{"Space leaves it alone selected", Qt::Key_Space, {}, 2, ids({2})},
             Step{"Space on the entry selected alone clears", Qt::Key_Space, {}, 2, {}},
             Step{"Up", Qt::Key_Up, {}, 1, {}},
             Step{"Up to the first entry", Qt::Key_Up, {}, 0, {}},
             Step{"Up is held at the first entry", Qt::Key_Up, {}, 0, {}},
         }) {
        SCOPED_TRACE(step.what);
        m_harness->key(step.key, step.modifiers);
        EXPECT_EQ(page().currentIndex(), step.current);
        EXPECT_EQ(model().selection(), step.selection);
    }
    m_harness->key(Qt::Key_Down);
    m_harness->key(Qt::Key_Down);
    m_harness->key(Qt::Key_Space);
    m_harness->settle();
    EXPECT_EQ(model().selection(), ids({2}));
    const QList<QAccessible::State> states = told(shownItems.at(2).fileName);
    ASSERT_EQ(states.size(), 1) << "one row tells the entry";
    EXPECT_TRUE(states.first().selected);
    EXPECT_TRUE(states.first().focused);
    ASSERT_EQ(told(shownItems.at(1).fileName).size(), 1);
    EXPECT_FALSE(told(shownItems.at(1).fileName).first().focused);
    EXPECT_FALSE(told(shownItems.at(1).fileName).first().selected);
    m_harness->writeVariants(QStringLiteral("recycle-keyboard"), {}, {QStringLiteral("en")});

    // Shift+F10 opens the current entry's menu, named, the keys on its first entry; Return
    // restores it.
    const QString restored = shownItems.at(2).id;
    m_harness->key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    QObject *menu = openMenu();
    EXPECT_EQ(menu->property("entryId").toString(), restored);
    EXPECT_TRUE(waitUntil([&] { return focused() == m_harness->item(QStringLiteral("recycleEntryRestore")); }))
        << "the menu opens with the keys on " << (focused() ? focused()->objectName().toStdString() : "nothing");
    auto *content = menu->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(ScreenHarness::accessibleName(content->parentItem()), czk::AppLanguageBundle::localized(QStringLiteral("回收站菜单")));
    m_harness->key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return model().listState().items.size() == 11 && !model().isRestoring(); }));
    EXPECT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));
    m_harness->settle();
    EXPECT_EQ(focused()->objectName(), QStringLiteral("recycleRows")) << "the closed menu gives the focus back";
    for (const auto &item : model().displayItems())
        EXPECT_NE(item.id, restored);

    // The grid: Left and Right move a place, Up and Down a row of cells; the Menu key opens the
    // current cell's menu.
    m_harness->click(m_harness->require("gridMode"));
    ASSERT_TRUE(shown("recycleGrid"));
    m_harness->settle();
    shownItems = model().displayItems();
    QQuickItem *cells = m_harness->require("recycleCells");
    const int columns = int(cells->width() / cells->property("cellWidth").toDouble());
    ASSERT_GE(columns, 2);
    ASSERT_TRUE(tabTo(QStringLiteral("recycleCells")));
    EXPECT_EQ(ScreenHarness::accessibleName(focused()), QStringLiteral("Recycle Bin items"));
    model().setSelection({});
    EXPECT_EQ(page().currentIndex(), -1) << "the restored entry is gone";
    m_harness->key(Qt::Key_Right);
    m_harness->key(Qt::Key_Right);
    EXPECT_EQ(page().currentIndex(), 1);
    m_harness->key(Qt::Key_Down);
    EXPECT_EQ(page().currentIndex(), 1 + columns);
    m_harness->key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(page().currentIndex(), columns);
    EXPECT_EQ(model().selection(), ids({columns, columns + 1}));
    m_harness->settle();
    QQuickItem *cell = m_harness->require(QStringLiteral("recycleCell-") + shownItems.at(columns).fileName);
    auto *cellRing = cell->findChild<QQuickItem *>(QStringLiteral("recycleCellRing"));
    EXPECT_TRUE(cellRing && cellRing->isVisible());
    ASSERT_EQ(told(shownItems.at(columns).fileName).size(), 1);
    EXPECT_TRUE(told(shownItems.at(columns).fileName).first().focused);
    m_harness->key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    menu = openMenu();
    EXPECT_EQ(menu->property("entryId").toString(), shownItems.at(columns).id);
    m_harness->key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(model().selection(), ids({columns, columns + 1})) << "the menu changes no selection";
    EXPECT_EQ(focused()->objectName(), QStringLiteral("recycleCells"));
}

// A click on an entry, the keys elsewhere (the search field), gives the list or the grid the keys
// from that entry on.
TEST_F(RecycleBinViewScreenTest, AClickedEntryIsWhereTheArrowsGoOnFrom)
{
    fill({{"count", 6}});
    show();
    m_harness->settle();
    const QList<czk::RecycleBinItem> shownItems = model().displayItems();
    const auto clickThenDown = [&](const char *entryPrefix, const char *body, int entry) {
        model().setSelection({});
        m_harness->settle();
        m_harness->require("recycleSearch")->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_EQ(m_harness->window()->activeFocusItem()->objectName(), QStringLiteral("recycleSearch"));
        // Near the entry's leading edge: a row's middle holds its restore and delete buttons.
        QQuickItem *clicked = m_harness->require(QString::fromLatin1(entryPrefix) + shownItems.at(entry).fileName);
        m_harness->click(clicked, QPointF(24, clicked->height() / 2));
        EXPECT_EQ(m_harness->window()->activeFocusItem()->objectName(), QString::fromLatin1(body));
        EXPECT_EQ(page().currentIndex(), entry);
        m_harness->key(Qt::Key_Down);
        EXPECT_GT(page().currentIndex(), entry);
    };
    clickThenDown("recycleRow-", "recycleRows", 1);
    model().setSelection({});
    m_harness->settle();
    m_harness->click(m_harness->require("gridMode"));
    ASSERT_TRUE(shown("recycleGrid"));
    m_harness->settle();
    clickThenDown("recycleCell-", "recycleCells", 0);
}

TEST_F(RecycleBinViewScreenTest, ThePagerBarShowsInPagedModeAndStoresTheSize)
{
    setPaging(true, 30);
    fill({{"count", 70}});
    show();
    EXPECT_TRUE(shown("recyclePager"));
    model().setSelection({"rb1"});
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("recycle-pager"), {}, {QStringLiteral("zh-Hans")});
    EXPECT_EQ(m_harness->require("pagerCount")->property("text").toString(), QStringLiteral("共 70 项"));
    model().setTypeFilter(czk::FileTypeFilter::document);
    m_harness->settle();
    EXPECT_EQ(m_harness->require("pagerCount")->property("text").toString(),
              QStringLiteral("共 %1 项").arg(model().displayItems().size()))
        << "the rows the filter shows";
    model().setTypeFilter(czk::FileTypeFilter::all);

    model().storePageSize(50);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/rb")).size() == 2 && !model().isLoading(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("/rb")).back().queryItems().value("limit"), "50");
    EXPECT_EQ(m_defaults->integer(FileListPreferences::kPageSizeKey), 50);

    setPaging(false);
    emit env().events().filesPagingSettingsChanged();
    EXPECT_TRUE(waitUntil([&] { return !shown("recyclePager"); }));
}

// The header's sort and filter panel works by the keys as the file list's popups do: opened by the
// keys or by a click, the keys go into it, it is named on the bus, and Esc gives them back to its
// button.
TEST_F(RecycleBinViewScreenTest, TheSortAndFilterPanelWorksByTheKeys)
{
    show();
    EXPECT_EQ(m_harness->popupKeyFaultsBothWays(m_harness->require(QStringLiteral("moreBin"))), QStringList());
}

} // namespace
} // namespace quorvel::test
