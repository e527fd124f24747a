// The page view of a text book, offscreen: it draws its page, selects by dragging and by
// double-clicking a word, hands the selection to the model, drops it when the reader moves, and
// shows the arrow and selects nothing while a panel covers the pages.
#include "EbookReaderFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/reader/EbookContentTextView.h"
#include "Quorvel/reader/EbookSelectionController.h"

#include <QTest>

using namespace quorvel;
using namespace readertest;

namespace {

class EbookContentTextViewTest : public EbookReaderTest {
protected:
    EbookContentTextView *show(EbookReaderModel &model, qint64 chapter = 0, qint64 page = 0)
    {
        QQuickItem *root = m_screen.loadQml("import QtQuick\nimport Quorvel\nEbookContentTextView { width: 320; height: 300 }\n", {},
                                            {.size = QSize(320, 300)});
        auto *view = qobject_cast<EbookContentTextView *>(root);
        EXPECT_NE(view, nullptr);
        if (view) {
            view->setModel(&model);
            view->setChapter(int(chapter));
            view->setPage(int(page));
        }
        m_screen.settle();
        return view;
    }
    // The middle of a character of the page, in the window.
    QPoint centreOf(EbookReaderModel &model, qint64 character, qint64 page = 0)
    {
        return model.layout(0)->markPieces({character, 1}, page).at(0).box.center().toPoint();
    }

    quorvel::test::ScreenHarness m_screen;
};

} // namespace

TEST_F(EbookContentTextViewTest, DraggingSelectsAndTheModelsMoveClearsIt)
{
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("雨落在青石板上像一首诗")}, {QStringLiteral("第二章的字")}})),
                        {320, 300});
    EbookContentTextView *view = show(*model);
    ASSERT_NE(view, nullptr);
    const qint64 body = QStringLiteral("第1章\n").size();
    QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, centreOf(*model, body + 1) - QPoint(4, 0));
    QTest::mouseMove(m_screen.window(), centreOf(*model, body + 3));
    QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, centreOf(*model, body + 4) + QPoint(4, 0));
    EXPECT_EQ(view->selectionStart(), body + 1);
    EXPECT_EQ(view->selectionLength(), 4);
    ASSERT_TRUE(model->selection().selection().has_value());
    EXPECT_EQ(model->selection().selection()->renderedRange, (EbookTextRange{body + 1, 4}));

    // Drawn behind the glyphs in the selection colour.
    m_screen.writePng(QStringLiteral("reader-page-view-selection"));
    const QImage shown = m_screen.grab();
    const QRectF box = model->layout(0)->markPieces({body + 1, 4}, 0).at(0).box;
    const QColor top = shown.pixelColor(QPoint(int(box.center().x()), int(box.top())));
    EXPECT_GT(top.blue(), top.red() + 20) << top.name().toStdString();

    model->nextPage();
    EXPECT_EQ(view->selectionStart(), -1);
    EXPECT_EQ(model->selection().selection(), std::nullopt);
}

TEST_F(EbookContentTextViewTest, ADoubleClickSelectsAWord)
{
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("hello quiet world")}})), {320, 300});
    EbookContentTextView *view = show(*model);
    ASSERT_NE(view, nullptr);
    const qint64 body = QStringLiteral("第1章\n").size();
    QTest::mouseDClick(m_screen.window(), Qt::LeftButton, {}, centreOf(*model, body + 8));
    EXPECT_EQ(view->selectionStart(), body + 6);
    EXPECT_EQ(view->selectionLength(), 5);
    ASSERT_TRUE(model->selection().selection().has_value());
    EXPECT_EQ(model->selection().selection()->renderedRange, (EbookTextRange{body + 6, 5}));
    EXPECT_EQ(model->selection().selection()->excerpt, QStringLiteral("quiet"));
}

TEST_F(EbookContentTextViewTest, UnderAPanelThePointerIsTheArrowAndNothingIsSelected)
{
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("雨落在青石板上")}})), {320, 300});
    EbookContentTextView *view = show(*model);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
    model->setActivePanel(ReaderPanel::toc);
    EXPECT_TRUE(view->readerOverlayPresented());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    const qint64 body = QStringLiteral("第1章\n").size();
    QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, centreOf(*model, body));
    QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, centreOf(*model, body + 4));
    EXPECT_EQ(view->selectionStart(), -1);
    model->setActivePanel(std::nullopt);
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
}
