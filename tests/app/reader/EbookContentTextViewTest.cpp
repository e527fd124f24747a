// The page view of a text book, offscreen: it draws its page, selects by dragging and by
// double-clicking a word, hands the selection to the model, drops it when the reader moves, and
// shows the arrow and selects nothing while a panel covers the pages.
#include "EbookReaderFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/reader/EbookContentTextView.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "tests/kit/ebook/MobiBuilder.h"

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


// A click on a link of the book's own contents page goes to the place in the other file it
// names, a footnote mark to its note further down the same file; a link out of the book, a drag
// over a link and a click beside one leave the reader where it is.
TEST_F(EbookContentTextViewTest, AClickOnALinkOfTheBookGoesWhereItLeads)
{
    auto model = opened(serveBook(QStringLiteral("epub"), bookWithLinks()), {320, 300});
    ASSERT_FALSE(model->errorMessage().has_value()) << model->errorMessage()->toStdString();
    EbookContentTextView *view = show(*model);
    ASSERT_NE(view, nullptr);
    const QString &text = model->layout(0)->text();
    const auto centre = [&](const QString &word) { return centreOf(*model, text.indexOf(word) + 1); };
    const auto click = [&](QPoint at) {
        QTest::mouseClick(m_screen.window(), Qt::LeftButton, {}, at);
        m_screen.settle();
    };
    const auto placeOf = [&](qint64 chapter, const QString &word) {
        return std::pair<qint64, qint64>{chapter, *model->layout(chapter)->pageIndex(model->layout(chapter)->text().indexOf(word))};
    };
    const auto place = [&] { return std::pair<qint64, qint64>{model->currentChapterIndex(), model->currentPageInChapter()}; };

    click(centre(QStringLiteral("a site")));
    click(centre(QStringLiteral("See the")));
    EXPECT_EQ(place(), (std::pair<qint64, qint64>{0, 0}));
    QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, centre(QStringLiteral("Deep place")));
    QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, centre(QStringLiteral("place")) + QPoint(6, 0));
    EXPECT_EQ(place(), (std::pair<qint64, qint64>{0, 0})) << "a drag selects";

    click(centre(QStringLiteral("Deep place")));
    EXPECT_EQ(place(), placeOf(1, QStringLiteral("Deep\n")));
    EXPECT_GT(place().second, 0);

    model->goToChapter(0, 0);
    view->setChapter(0);
    view->setPage(0);
    m_screen.settle();
    const qint64 mark = text.indexOf(QStringLiteral("note1")) + 4;
    click(centreOf(*model, mark));
    EXPECT_EQ(place(), placeOf(0, QStringLiteral("1. The footnote")));
    EXPECT_GT(place().second, 0);
}

// A MOBI book's contents link names the byte of the book's text it leads to: a click there goes
// to the chapter holding that byte, on the page of the paragraph that begins there.
TEST_F(EbookContentTextViewTest, AClickOnAMobiLinkGoesToTheByteItNames)
{
    QByteArray text = "<html><body><h1>Contents</h1><p><a filepos=0000000000>Chapter two</a></p><mbp:pagebreak/><h1>Two</h1>";
    for (int i = 0; i < 40; ++i)
        text += "<p>Filler line " + QByteArray::number(i) + "</p>";
    const qsizetype target = text.size();
    text += "<p>Target here</p></body></html>";
    const QByteArray position = QByteArray::number(target).rightJustified(10, '0');
    text.replace(text.indexOf("0000000000"), position.size(), position);
    mobitest::Record0 record;
    record.textLength = quint32(text.size());
    record.textRecordCount = quint16((text.size() + 4095) / 4096);
    record.fullName = "Mobi Links";
    QList<QByteArray> records{record.bytes()};
    for (qsizetype at = 0; at < text.size(); at += 4096)
        records.append(text.mid(at, 4096));

    auto model = opened(serveBook(QStringLiteral("mobi"), mobitest::palmDb(records)), {320, 300});
    ASSERT_FALSE(model->errorMessage().has_value()) << model->errorMessage()->toStdString();
    ASSERT_EQ(model->document()->chapters.size(), 2);
    show(*model);
    const QString &shown = model->layout(0)->text();
    QTest::mouseClick(m_screen.window(), Qt::LeftButton, {}, centreOf(*model, shown.indexOf(QStringLiteral("Chapter two")) + 2));
    m_screen.settle();
    const qint64 page = *model->layout(1)->pageIndex(model->layout(1)->text().indexOf(QStringLiteral("Target here")));
    EXPECT_GT(page, 0);
    EXPECT_EQ((std::pair<qint64, qint64>{model->currentChapterIndex(), model->currentPageInChapter()}), (std::pair<qint64, qint64>{1, page}));
}

