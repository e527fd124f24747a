// The file list screen under the pointer, offscreen over a pane of the stand-in: a double click
// on a folder row opens it, in the list and in the grid; a click on a folder's name opens it
// clean and once, a modifier click on it selects; a row's hover button acts on its row; the
// "新建" menu opens under its button.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class FilesViewPointerTest : public FilesPaneTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    void show()
    {
        m_pane = paneShowing(kDocs);
        ASSERT_FALSE(m_pane->items().isEmpty());
        m_harness = std::make_unique<ScreenHarness>();
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {1280, 680}}));
        m_harness->settle();
    }
    qsizetype indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < m_pane->items().size(); ++i)
            if (m_pane->items()[i].id == id)
                return i;
        return -1;
    }
    void doubleClick(QQuickItem *content, QPointF local)
    {
        const QPoint scene = content->mapToScene(local).toPoint();
        QTest::mouseMove(content->window(), scene);
        m_harness->settle();
        QTest::mouseDClick(content->window(), Qt::LeftButton, Qt::NoModifier, scene);
        m_harness->settle();
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(FilesViewPointerTest, ADoubleClickOnAFolderOpensIt)
{
    show();
    const qsizetype row = indexOf(kProject);
    ASSERT_GE(row, 0);
    // Away from the name, whose own click can have another meaning.
    doubleClick(m_harness->require(QStringLiteral("listContent")), QPointF(150, double(row) * 48 + 24));
    ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kProject && !m_pane->isLoading(); }));
    EXPECT_EQ(m_pane->path().size(), 2);

    m_pane->navigate(kDocs);
    ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kDocs && !m_pane->isLoading(); }));
    m_harness->root()->property("screen").value<FilesView *>()->frame()->setViewMode(true);
    m_harness->settle();
    QQuickItem *cell = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        cell = ScreenHarness::findItem(m_harness->root()->window(), [&](QQuickItem *item) {
            return item->objectName() == QStringLiteral("gridCell") && item->property("itemId").toString() == kProject && item->isVisible();
        });
        return cell != nullptr;
    }));
    const QPointF centre(cell->width() / 2, cell->height() / 2);
    doubleClick(cell, centre);
    EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kProject; })) << "the grid opens it too";
}

// The pane's rows rebuilt between the two clicks of a double click (a reload) make new row
// views, which report each click as a single one: the second still opens the row first pressed,
// and nothing opens when that row has gone.
TEST_F(FilesViewPointerTest, ADoubleClickAcrossARebuildOfTheRowsOpensTheRowFirstPressedIfStillThere)
{
    show();
    // The rebuild and its settling must not outlast the double-click time on a loaded machine.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(5000);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    QQuickItem *content = m_harness->require(QStringLiteral("listContent"));
    const auto clickRow = [&](qsizetype row) {
        const QPoint scene = content->mapToScene(QPointF(150, double(row) * 48 + 24)).toPoint();
        QTest::mouseMove(content->window(), scene);
        QTest::mouseClick(content->window(), Qt::LeftButton, Qt::NoModifier, scene);
        m_harness->settle();
    };
    const auto rebuild = [&](QList<czk::FileItem> items) {
        FilesViewModelBenchAccess::setItems(*m_pane, items, items.size());
        m_harness->settle();
    };
    QList<czk::FileItem> items = m_pane->items();
    const qsizetype row = indexOf(kProject);
    ASSERT_GE(row, 0);

    // The project folder gone between the clicks: the row now under the pointer stays shut.
    clickRow(row);
    QList<czk::FileItem> without = items;
    without.removeAt(row);
    rebuild(without);
    clickRow(row);
    EXPECT_EQ(m_pane->currentDirectoryId(), kDocs) << "the row first pressed has gone";

    // A row added below: the list's rows are all made anew, the project folder stays in place.
    rebuild(items);
    m_harness->settle();
    clickRow(row);
    czk::FileItem added = items.front();
    added.id = QStringLiteral("9007199254749999");
    added.name = QStringLiteral("新来的");
    items.append(added);
    rebuild(items);
    clickRow(row);
    EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kProject; }));
}

// A folder's name in the list or the grid, by the name of its entry: the row's "rowName" or the
// cell's "cellName" (whose text is marked up; its accessible name is the plain name).
class FolderNameClickTest : public FilesViewPointerTest {
protected:
    // Shows the folder in the list or the grid with the setting of a folder name's click.
    void showFolder(const QString &folder, bool grid, const QString &setting = QStringLiteral("open"))
    {
        m_harness.reset();
        m_pane.reset();
        FileListPreferences::kFolderNameClickAction.write(*m_defaults, setting);
        m_pane = paneShowing(folder);
        ASSERT_FALSE(m_pane->items().isEmpty());
        m_harness = std::make_unique<ScreenHarness>();
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {1280, 680}}));
        m_harness->root()->property("screen").value<FilesView *>()->frame()->setViewMode(grid);
        m_harness->settle();
        m_grid = grid;
    }
    QQuickItem *nameOf(const QString &name) const
    {
        QQuickItem *found = nullptr;
        waitUntil([&] {
            found = ScreenHarness::findItem(m_harness->root()->window(), [&](QQuickItem *item) {
                const bool isName = item->objectName() == (m_grid ? QStringLiteral("cellName") : QStringLiteral("rowName"));
                return isName && item->isVisible() && ScreenHarness::accessibleName(item) == name;
            });
            return found != nullptr;
        });
        return found;
    }
    // A press and release at the middle of the entry's name.
    QPoint clickName(const QString &name, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QQuickItem *label = nameOf(name);
        EXPECT_NE(label, nullptr) << name.toStdString();
        if (!label)
            return {};
        const QPoint scene = label->mapToScene(QPointF(label->width() / 2, label->height() / 2)).toPoint();
        clickAt(scene, keys);
        return scene;
    }
    void clickAt(QPoint scene, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QQuickWindow *window = m_harness->root()->window();
        QTest::mouseMove(window, scene);
        m_harness->settle();
        QTest::mouseClick(window, Qt::LeftButton, keys, scene);
        m_harness->settle();
    }
    bool shows(const QString &folder) { return waitUntil([&] { return m_pane->currentDirectoryId() == folder && settled(*m_pane); }); }
    QStringList selectedNames() const
    {
        QStringList names;
        for (const czk::FileItem &item : m_pane->selectedItems())
            names << item.name;
        return names;
    }

    bool m_grid = false;
};

// With "进入文件夹", one click on a folder's name opens it with nothing selected (the row's own
// click of the same press selected the folder after it had opened); Control and Shift clicks on a
// name select as the row's click does, once a press. With "选中文件夹" the name's click selects.
TEST_F(FolderNameClickTest, AClickOnAFoldersNameOpensItCleanAndAModifierClickSelects)
{
    const QString parent = makeFolder(QStringLiteral("0"), QStringLiteral("名称单击 parent"), 0);
    const QString first = makeFolder(parent, QStringLiteral("first folder"), 1);
    const QString second = makeFolder(parent, QStringLiteral("second folder"), 1);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        showFolder(parent, grid);
        const qsizetype depth = m_pane->path().size();
        clickName(QStringLiteral("first folder"), Qt::ControlModifier);
        EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("first folder")}) << "Control toggles it in";
        clickName(QStringLiteral("second folder"), Qt::ControlModifier);
        EXPECT_EQ(m_pane->selection(), (QSet<QString>{first, second})) << "and toggles the next one in";
        clickName(QStringLiteral("first folder"), Qt::ControlModifier);
        EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("second folder")}) << "and out again";
        clickName(QStringLiteral("first folder"), Qt::ShiftModifier);
        EXPECT_EQ(m_pane->selection(), (QSet<QString>{first, second})) << "Shift extends from the anchor";
        EXPECT_EQ(m_pane->currentDirectoryId(), parent);

        clickName(QStringLiteral("first folder"));
        ASSERT_TRUE(shows(first));
        EXPECT_TRUE(m_pane->selection().isEmpty()) << selectedNames().join(u',').toStdString();
        EXPECT_EQ(m_pane->path().size(), depth + 1);

        showFolder(parent, grid, QStringLiteral("select"));
        clickName(QStringLiteral("first folder"));
        EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("first folder")});
        EXPECT_EQ(m_pane->currentDirectoryId(), parent) << "the name's click selects";
    }
}

// A double click on a folder's name opens that folder and no other: its first click opened it,
// and the second lands on the folder shown under the pointer in the opened one (its listing is
// there before the second click, as a quick service's is). A click after the double-click time
// opens as any click does.
TEST_F(FolderNameClickTest, ADoubleClickOnAFoldersNameGoesOneFolderDeep)
{
    // The opened folder's listing must come within the double-click time on a loaded machine.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    const QString parent = makeFolder(QStringLiteral("0"), QStringLiteral("名称双击 parent"), 0);
    const QString outer = makeFolder(parent, QStringLiteral("outer folder name"), 0);
    // Every entry of the opened folder is a folder: whichever lies under the pointer, its name
    // would open it.
    const QString inner = makeFolder(outer, QStringLiteral("inner folder name 1"), 1);
    makeFolder(outer, QStringLiteral("inner folder name 2"), 1);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        hints->setMouseDoubleClickInterval(5000);
        showFolder(parent, grid);
        const qsizetype depth = m_pane->path().size();
        const QPoint at = clickName(QStringLiteral("outer folder name"));
        ASSERT_TRUE(shows(outer));
        ASSERT_NE(nameOf(QStringLiteral("inner folder name 1")), nullptr);
        clickAt(at);
        m_harness->settle();
        EXPECT_TRUE(shows(outer));
        EXPECT_EQ(m_pane->path().size(), depth + 1) << "one folder deep";
        EXPECT_TRUE(m_pane->selection().isEmpty()) << selectedNames().join(u',').toStdString();

        hints->setMouseDoubleClickInterval(0);
        clickName(QStringLiteral("inner folder name 1"));
        EXPECT_TRUE(shows(inner)) << "a later click opens";
    }
}

TEST_F(FilesViewPointerTest, ARowsHoverButtonsActOnTheirRow)
{
    show();
    const QString fileId = m_pane->items().constLast().id;
    QQuickItem *rename = nullptr;
    QQuickItem *content = m_harness->require(QStringLiteral("listContent"));
    const qsizetype row = indexOf(fileId);
    QTest::mouseMove(content->window(), content->mapToScene(QPointF(150, double(row) * 48 + 24)).toPoint());
    m_harness->settle();
    ASSERT_TRUE(waitUntil([&] {
        rename = ScreenHarness::findItem(content->window(), [&](QQuickItem *item) {
            return item->objectName() == QStringLiteral("rowRename") && item->isVisible();
        });
        return rename != nullptr;
    }));
    // Resting on the button shows its tooltip first, as a person's pointer does.
    QTest::mouseMove(content->window(), rename->mapToScene(QPointF(13, 13)).toPoint());
    QObject *tip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QObject *candidate : rename->findChildren<QObject *>(QStringLiteral("appHelpToolTip")))
            if (candidate->property("opened").toBool())
                tip = candidate;
        return tip != nullptr;
    }));
    m_harness->click(rename);
    EXPECT_TRUE(waitUntil([&] { return m_harness->root()->property("screen").value<FilesView *>()->naming()->showsRenameDialog(); }));
}

TEST_F(FilesViewPointerTest, TheNewMenuOpensUnderItsButtonAndAsksForAFolder)
{
    show();
    m_harness->click(m_harness->require(QStringLiteral("newToolMenu")));
    QObject *popover = m_harness->object(QStringLiteral("newToolMenuPopover"));
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(waitUntil([&] { return popover->property("opened").toBool(); }));
    m_harness->click(m_harness->require(QStringLiteral("newMenuFolder")));
    auto *screen = m_harness->root()->property("screen").value<FilesView *>();
    EXPECT_TRUE(waitUntil([&] { return screen->naming()->showNewFolder() && !popover->property("opened").toBool(); }));
}

} // namespace
} // namespace quorvel::test
