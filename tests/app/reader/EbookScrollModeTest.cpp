// The scroll page mode over a book the stand-in serves: the chapter typeset whole under a
// Flickable, over-scrolls turning chapters (once per 0.6 s, never by momentum or a delta of 1),
// the position reported 0.35 s after scrolling rests, jumps followed, and what re-typesets.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookScrollView.h"

#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using quorvel::EbookScrollView;

TEST(EbookScrollMode, WhenAScrollGoesOnPastAnEnd)
{
    struct Case {
        double delta;
        double top;
        double bottom;
        int direction;
    };
    // A document 1000 high; a view of 300.
    for (const Case &c : {Case{-3, 700, 1000, 1}, Case{-3, 699, 998, 1}, Case{-3, 600, 900, 0}, Case{-1, 700, 1000, 0},
                          Case{3, 0, 300, -1}, Case{3, 2, 302, -1}, Case{3, 3, 303, 0}, Case{1, 0, 300, 0},
                          Case{-3, 0, 1200, 1}, Case{3, 0, 1200, -1}}) {
        EXPECT_EQ(EbookScrollView::overscrollDirection(c.delta, c.top, c.bottom, 1000), c.direction)
            << c.delta << " " << c.top << " " << c.bottom;
    }
}

class EbookScrollModeTest : public readertest::EbookReaderTest {
protected:
    void SetUp() override
    {
        EbookReaderTest::SetUp();
        const auto [ext, bytes] = book();
        model = opened(serveBook(ext, bytes), {600, 600});
        ASSERT_TRUE(model && model->document());
        quorvel::EbookSettings settings = model->settings();
        settings.pageMode = quorvel::EbookPageMode::scroll;
        model->setSettings(settings);
        model->settingsDidChange();
        quorvel::test::ScreenOptions options;
        options.size = QSize(800, 500);
        root = harness.loadQml(R"(
            import QtQuick
            import Quorvel
            Flickable {
                id: flick
                width: 800; height: 500
                interactive: false
                contentHeight: text.documentHeight
                property alias text: text
                EbookScrollView { id: text; objectName: "scrollText"; y: flick.contentY; width: flick.width; height: flick.height
                                  flickable: flick; contentY: flick.contentY }
            })",
                               {}, options);
        ASSERT_NE(root, nullptr);
        view = qobject_cast<EbookScrollView *>(harness.require(QStringLiteral("scrollText")));
        view->setModel(model.get());
        settle();
    }
    virtual std::pair<QString, QByteArray> book() const
    {
        QList<QStringList> chapters{readertest::shortLines(150, QStringLiteral("山川草木，一行一行地写下去。")),
                                    readertest::shortLines(150, QStringLiteral("江河湖海，一字一字地读下去。")),
                                    readertest::shortLines(1, QStringLiteral("短章"))};
        return {QStringLiteral("txt"), readertest::txtBook(chapters)};
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Moves the manual clock and lets the woken waits run.
    void advance(double seconds)
    {
        m_readerClock->advance(seconds);
        settle();
    }
    double contentY() const { return root->property("contentY").toDouble(); }

    std::unique_ptr<quorvel::EbookReaderModel> model;
    quorvel::test::ScreenHarness harness;
    QQuickItem *root = nullptr;
    EbookScrollView *view = nullptr;
};

TEST_F(EbookScrollModeTest, OverScrollsTurnChaptersOncePerIntervalAndNeverByMomentum)
{
    ASSERT_GT(view->documentHeight(), 2000);
    EXPECT_EQ(model->currentChapterIndex(), 0);
    // Up at the very top of the first chapter: nothing before it, though the lock starts.
    view->scrollBy(3, false);
    EXPECT_EQ(model->currentChapterIndex(), 0);
    advance(0.7);

    // Down to 10 points short of the end: no turn; a delta of 1 and momentum reach the end
    // without turning; the next step down turns to the next chapter, at its top.
    const double height = view->documentHeight();
    ASSERT_GT(view->height(), 400);
    view->scrollBy(-(height - view->height() - 10), false);
    EXPECT_EQ(model->currentChapterIndex(), 0);
    view->scrollBy(-1, false);
    view->scrollBy(-30, true);
    EXPECT_NEAR(contentY(), view->documentHeight() - view->height(), 0.5);
    EXPECT_EQ(model->currentChapterIndex(), 0) << "a delta of 1 and momentum do not count";
    view->scrollBy(-30, false);
    settle();
    EXPECT_EQ(model->currentChapterIndex(), 1);
    EXPECT_TRUE(view->contentKey().startsWith(QStringLiteral("1-")));
    EXPECT_DOUBLE_EQ(contentY(), 0);

    // Up at the top within 0.6 s: nothing; after it: the first chapter, at its end.
    view->scrollBy(30, false);
    EXPECT_EQ(model->currentChapterIndex(), 1);
    advance(0.7);
    view->scrollBy(30, false);
    settle();
    EXPECT_EQ(model->currentChapterIndex(), 0);
    EXPECT_NEAR(contentY(), view->documentHeight() - view->height(), 1);

    // A chapter that fits in the view: down moves forward.
    advance(0.7);
    model->goToChapter(2, 0);
    settle();
    ASSERT_LT(view->documentHeight(), view->height());
    view->scrollBy(-5, false);
    settle();
    EXPECT_EQ(model->currentChapterIndex(), 2) << "the last chapter has no next one";
    advance(0.7);
    view->scrollBy(5, false);
    settle();
    EXPECT_EQ(model->currentChapterIndex(), 1);
}

TEST_F(EbookScrollModeTest, ThePlaceIsReportedWhenScrollingRestsAndJumpsAreFollowed)
{
    EXPECT_EQ(model->scrollCharIndex(), 0);
    view->scrollBy(-400, false);
    advance(0.2);
    view->scrollBy(-400, false);
    advance(0.34);
    EXPECT_EQ(model->scrollCharIndex(), 0) << "scrolling has not rested for 0.35 s";
    advance(0.02);
    const qint64 top = view->characterAtOffset(contentY() - EbookScrollView::kVerticalInset);
    EXPECT_GT(top, 0);
    EXPECT_EQ(model->scrollCharIndex(), top);
    EXPECT_NEAR(view->offsetOf(top), contentY() - EbookScrollView::kVerticalInset, 40);

    // A jump that changes the place scrolls the view there; the view's own report does not.
    const double before = contentY();
    model->setScrollCharIndex(top + 800);
    settle();
    EXPECT_NEAR(contentY(), view->offsetOf(top + 800), 0.5);
    EXPECT_GT(contentY(), before);

    // The margin moves the text without typesetting it again; the size typesets and returns to
    // the stored place.
    const QTextDocument *typeset = view->document();
    quorvel::EbookSettings settings = model->settings();
    settings.margin = quorvel::EbookMargin::large;
    model->setSettings(settings);
    model->settingsDidChange();
    settle();
    EXPECT_EQ(view->document(), typeset);
    settings.fontSize = 24;
    model->setSettings(settings);
    model->settingsDidChange();
    settle();
    EXPECT_NE(view->document(), typeset);
    EXPECT_NEAR(contentY(), view->offsetOf(model->scrollCharIndex()), 0.5);
}

class EbookScrollModeLinksTest : public EbookScrollModeTest {
protected:
    std::pair<QString, QByteArray> book() const override { return {QStringLiteral("epub"), readertest::bookWithLinks()}; }
    // The middle of a character of the shown text, in the view.
    QPointF pointOf(qint64 character) const
    {
        const QTextBlock block = view->document()->findBlock(int(character));
        const QTextLayout *lines = block.layout();
        const QTextLine line = lines->lineForTextPosition(int(character - block.position()));
        const double x = line.cursorToX(int(character - block.position())) + 3;
        const double y = lines->position().y() + line.y() + line.height() / 2;
        return {x + EbookScrollView::marginInset(model->settings().margin), y + EbookScrollView::kVerticalInset - contentY()};
    }
};

// A tap on a link of the scrolled chapter goes where it leads, into the other file's chapter at
// the place it names; a tap beside a link, or under a panel, stays.
TEST_F(EbookScrollModeLinksTest, ATapOnALinkGoesWhereItLeads)
{
    const QString text = view->document()->toPlainText();
    EXPECT_FALSE(view->followLinkAt(pointOf(text.indexOf(QStringLiteral("See the"))).x(), pointOf(text.indexOf(QStringLiteral("See the"))).y()));
    const QPointF link = pointOf(text.indexOf(QStringLiteral("Deep place")));
    model->setActivePanel(quorvel::ReaderPanel::toc);
    EXPECT_FALSE(view->followLinkAt(link.x(), link.y()));
    model->setActivePanel(std::nullopt);
    EXPECT_EQ(model->currentChapterIndex(), 0);

    ASSERT_TRUE(view->followLinkAt(link.x(), link.y()));
    settle();
    EXPECT_EQ(model->currentChapterIndex(), 1);
    const QString shown = view->document()->toPlainText();
    EXPECT_EQ(model->scrollCharIndex(), shown.indexOf(QStringLiteral("Deep\n")));
    // The heading stands near the chapter's end: the view scrolls as far towards it as it can.
    const double furthest = root->property("contentHeight").toDouble() - root->height();
    EXPECT_GT(contentY(), 0);
    EXPECT_NEAR(contentY(), std::min(view->offsetOf(model->scrollCharIndex()), furthest), 0.5);
}

} // namespace

namespace {

// A right-to-left book read in two-page spreads, whose first page shows on the right.
class EbookScrollModeRightToLeftTest : public EbookScrollModeTest {
protected:
    std::pair<QString, QByteArray> book() const override
    {
        QByteArray body = R"(<html><body><h1>פרק</h1>)";
        for (int i = 0; i < 120; ++i)
            body += "<p>שורה " + QByteArray::number(i) + " של הספר, שורה ארוכה שנשברת על פני כמה קווים בעמוד הצר.</p>";
        return {QStringLiteral("epub"), readertest::rightToLeftBook({body + "</body></html>"})};
    }
    void setMode(quorvel::EbookPageMode mode, quorvel::EbookColumns columns)
    {
        quorvel::EbookSettings settings = model->settings();
        settings.pageMode = mode;
        settings.columns = columns;
        model->setSettings(settings);
        model->settingsDidChange();
    }
    // The source offset of the character the scroll reads from.
    qint64 scrolledSource() const
    {
        const quorvel::EbookChapterLayout *laidOut = model->currentLayout();
        return laidOut->sourceMap().sourceOffset(std::max<qint64>(model->scrollCharIndex() - laidOut->titlePrefixLength(), 0));
    }
};

} // namespace

// From a spread of a right-to-left book, scroll mode starts at the spread's first text, its right
// page, and stays there once the view rests and through text size steps: the view's report of
// the top line put the reader a line before it at every rest.
TEST_F(EbookScrollModeRightToLeftTest, ScrollingFromASpreadStartsAtItsRightPageAndStaysThrough)
{
    ASSERT_TRUE(model->document()->rightToLeft);
    setMode(quorvel::EbookPageMode::slide, quorvel::EbookColumns::double_);
    model->updatePageSize(280, 500);
    for (int i = 0; i < 5; ++i)
        model->nextPage();
    const quorvel::EbookChapterLayout *spread = model->currentLayout();
    ASSERT_EQ(model->currentPageInChapter(), 10);
    const qint64 source = spread->sourceMap().sourceOffset(spread->characterRange(10)->location - spread->titlePrefixLength());

    setMode(quorvel::EbookPageMode::scroll, quorvel::EbookColumns::double_);
    model->updatePageSize(600, 500);
    settle();
    advance(0.4);
    EXPECT_EQ(scrolledSource(), source);
    EXPECT_NEAR(contentY(), view->offsetOf(model->scrollCharIndex()), 0.5);
    for (int step = 0; step < 3; ++step) {
        quorvel::EbookSettings settings = model->settings();
        settings.fontSize += 2;
        model->setSettings(settings);
        model->settingsDidChange();
        settle();
        advance(0.4);
        EXPECT_EQ(scrolledSource(), source) << "step " << step + 1;
        EXPECT_NEAR(contentY(), view->offsetOf(model->scrollCharIndex()), 0.5) << "step " << step + 1;
    }
}
