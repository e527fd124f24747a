// The file list screen under the pointer, offscreen over a pane of the stand-in: a double click
// on a folder row opens it, in the list and in the grid; a row's hover button acts on its row;
// the "新建" menu opens under its button.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"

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
