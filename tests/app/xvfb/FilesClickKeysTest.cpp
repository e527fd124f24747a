// The file list's clicks on an X display read the keys the click itself was made with. The keyboard
// of the display holds no key here, as it holds none any more when a busy program reads a
// Control-click the user has finished: the click's own keys decide, in the list and in the grid.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class FilesClickKeysTest : public FilesPaneTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    void show(bool grid)
    {
        m_harness.reset();
        m_pane = paneShowing(kDocs);
        ASSERT_GE(m_pane->items().size(), 4);
        m_harness = std::make_unique<ScreenHarness>();
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {1280, 680}}));
        m_harness->root()->property("screen").value<FilesView *>()->frame()->setViewMode(grid);
        m_harness->settle();
        m_grid = grid;
    }
    // Away from the name, whose own click can have another meaning.
    QPoint pointOf(qsizetype row)
    {
        if (!m_grid) {
            QQuickItem *content = m_harness->require(QStringLiteral("listContent"));
            return content->mapToScene(QPointF(150, double(row) * 48 + 24)).toPoint();
        }
        const QString id = m_pane->items()[row].id;
        QQuickItem *cell = nullptr;
        waitUntil([&] {
            cell = ScreenHarness::findItem(m_harness->root()->window(), [&](QQuickItem *item) {
                return item->objectName() == QStringLiteral("gridCell") && item->property("itemId").toString() == id
                       && item->isVisible();
            });
            return cell != nullptr;
        });
        EXPECT_NE(cell, nullptr) << "no cell of row " << row;
        return cell ? cell->mapToScene(QPointF(cell->width() / 2, 12)).toPoint() : QPoint();
    }
    void click(qsizetype row, Qt::KeyboardModifiers keys)
    {
        QQuickWindow *window = m_harness->root()->window();
        const QPoint scene = pointOf(row);
        QTest::mouseMove(window, scene);
        m_harness->settle();
        QTest::mouseClick(window, Qt::LeftButton, keys, scene);
        m_harness->settle();
    }
    QSet<QString> ids(std::initializer_list<qsizetype> rows) const
    {
        QSet<QString> set;
        for (qsizetype row : rows)
            set.insert(m_pane->items()[row].id);
        return set;
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
    bool m_grid = false;
};

TEST_F(FilesClickKeysTest, AClickWithControlOrShiftSelectsAsItsKeysSayWhateverTheKeyboardHoldsNow)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        show(grid);
        click(0, Qt::NoModifier);
        ASSERT_EQ(m_pane->selection(), ids({0}));
        click(2, Qt::ControlModifier);
        EXPECT_EQ(m_pane->selection(), ids({0, 2})) << "Control adds the row";
        click(0, Qt::ControlModifier);
        EXPECT_EQ(m_pane->selection(), ids({2})) << "and takes it out again";
        click(3, Qt::ShiftModifier);
        EXPECT_EQ(m_pane->selection(), ids({2, 3})) << "Shift extends from the anchor";
        click(1, Qt::NoModifier);
        EXPECT_EQ(m_pane->selection(), ids({1})) << "a plain click selects the row alone";
    }
}

} // namespace
} // namespace quorvel::test
