// Reading in scroll mode in the reader window as its controller shows it offscreen: the keys
// scroll the chapter's text (a screen less a line, a few lines, its ends, on into the next
// chapter and back), a held key runs no further than what is drawn, the footer's page follows the
// text at the top once scrolling rests (keys, wheel, scroll bar), a book closed in scroll mode
// opens again on the text that was at the top, through a maximise, automatic reading scrolls the
// text on a screen at a time, and a bookmark keeps the text at the top.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookReaderWindowController.h"
#include "Quorvel/features/reader/EbookScrollView.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace {

using quorvel::EbookPageMode;
using quorvel::EbookReaderWindowController;
using quorvel::EbookScrollView;

// Paragraphs of several lines each, named by their number.
QStringList prose(int count, const QString &name)
{
    QStringList paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(QStringLiteral("%1第%2段。").arg(name).arg(i) +
                          QStringLiteral("灯塔守望者独自记下了这一夜的风暴，海浪拍打着礁石，远处的船只亮着微弱的灯。").repeated(3));
    return paragraphs;
}

class EbookScrollReadingTest : public readertest::EbookReaderTest {
protected:
    void TearDown() override
    {
        if (EbookReaderWindowController *open = m_readers.open())
            open->closeAction();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EbookReaderTest::TearDown();
    }

    // Three chapters: two of many screens, then a short one.
    czk::FileItem book()
    {
        return serveBook(QStringLiteral("txt"), readertest::txtBook({prose(60, QStringLiteral("甲")), prose(60, QStringLiteral("乙")),
                                                                     readertest::shortLines(3)}));
    }

    // Shows the book in its window, in scroll mode, one column.
    EbookReaderWindowController *present(const czk::FileItem &item)
    {
        std::shared_ptr<quorvel::EbookReaderModel> model = makeModel(item);
        EbookReaderWindowController::presentModel(m_readers, model);
        EbookReaderWindowController *controller = m_readers.open();
        EXPECT_TRUE(controller && controller->window());
        if (!controller || !controller->window())
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
        quorvel::test::waitUntil([&] { return model->assetsAvailable() || model->assetErrorMessage(); });
        if (model->settings().pageMode != EbookPageMode::scroll) {
            quorvel::EbookSettings settings = model->settings();
            settings.pageMode = EbookPageMode::scroll;
            settings.columns = quorvel::EbookColumns::single;
            model->setSettings(settings);
            model->settingsDidChange();
        }
        m_controller = controller;
        m_view = qobject_cast<EbookScrollView *>(
            quorvel::test::ScreenHarness::findItem(controller->window(), [](QQuickItem *i) { return i->objectName() == u"readerScrollText"; }));
        EXPECT_NE(m_view, nullptr);
        settle();
        return controller;
    }

    quorvel::EbookReaderModel &model() const { return *m_controller->model(); }
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Scrolling rests: the view tells the model what is at its top.
    static constexpr double kRestSeconds = EbookScrollView::kSettleSeconds + 0.05;
    void rest()
    {
        settle();
        m_readerClock->advance(kRestSeconds);
        settle();
    }
    // The model's time moves on and the waits it ends run.
    void pass(double seconds)
    {
        m_readerClock->advance(seconds + 1e-6);
        settle();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_controller->window(), key, modifiers);
        settle();
    }
    // A press of a key held down (an auto-repeated press), without letting a frame be drawn.
    // A mouse wheel turned by notches (negative: down) over the text.
    void turnWheel(int notches)
    {
        const QPointF at = m_view->mapToScene(QPointF(m_view->width() / 2, m_view->height() / 2));
        QWheelEvent wheel(at, m_controller->window()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_controller->window(), &wheel);
        settle();
    }
    void repeat(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(m_controller->window(), &event);
    }
    double contentY() const { return m_view->contentY(); }
    double maxContentY() const { return std::max(m_view->documentHeight() - m_view->height(), 0.0); }
    // The document's heights at the view's top edge and above the footer at its foot.
    double topEdge() const { return contentY() - EbookScrollView::kVerticalInset; }
    double footEdge() const { return topEdge() + m_view->height() - m_view->bottomCovered(); }
    // Every line of the document in order, as its top and bottom.
    std::vector<std::pair<double, double>> lines() const
    {
        std::vector<std::pair<double, double>> all;
        const QTextDocument &document = *m_view->document();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const double blockTop = document.documentLayout()->blockBoundingRect(block).top();
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                all.emplace_back(blockTop + line.y(), blockTop + line.y() + line.height());
            }
        }
        return all;
    }
    // The number of the line at the top edge.
    qsizetype lineAtTop() const
    {
        const std::vector<std::pair<double, double>> all = lines();
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto &line) { return line.second > topEdge() + 0.5; });
        return found - all.begin();
    }
    // The number of the last line wholly in view above the footer.
    qsizetype lastWholeLine() const
    {
        const std::vector<std::pair<double, double>> all = lines();
        qsizetype last = lineAtTop();
        while (last + 1 < qsizetype(all.size()) && all.at(last + 1).second <= footEdge() + 0.5)
            ++last;
        return last;
    }
    QString textAt(qint64 character) const { return m_view->document()->toPlainText().mid(character, 16); }
    // The footer's page text and the page it counts.
    QString footerPage() const
    {
        QQuickItem *number = quorvel::test::ScreenHarness::findItem(m_controller->window(),
                                                                   [](QQuickItem *i) { return i->objectName() == u"readerPageNumber"; });
        return number ? number->property("text").toString() : QString();
    }
    QString pageText() const { return QStringLiteral("第%1页").arg(model().bookProgress().first); }
    // Once scrolling rests, the place is the text at the top and the page the one that holds it.
    void expectPlaceFollowsTheTop(const char *what)
    {
        SCOPED_TRACE(what);
        const qint64 top = m_view->characterAtOffset(topEdge());
        EXPECT_EQ(model().scrollCharIndex(), top) << "the text at the top";
        const quorvel::EbookChapterLayout *laidOut = model().currentLayout();
        ASSERT_NE(laidOut, nullptr);
        EXPECT_EQ(model().currentPageInChapter(), *laidOut->pageIndex(top)) << "the page that holds it";
        EXPECT_TRUE(footerPage().startsWith(pageText())) << footerPage().toStdString() << " against " << pageText().toStdString();
    }

    EbookReaderWindowController::Slot m_readers;
    EbookReaderWindowController *m_controller = nullptr;
    EbookScrollView *m_view = nullptr;
};

} // namespace

// Each key that turns pages scrolls the text instead: forward a screen less a line (the last
// line in view above the footer comes to the top, whole), back a screen, three lines down and
// up, Home and End to the chapter's ends; each time the footer's page follows the text at the
// top once the scrolling rests.
TEST_F(EbookScrollReadingTest, TheKeysScrollTheTextAndTheFooterCountsThePageAtTheTop)
{
    ASSERT_TRUE(present(book()));
    ASSERT_GT(m_view->documentHeight(), 8 * m_view->height()) << "a chapter of many screens";
    ASSERT_GT(m_view->bottomCovered(), 10) << "the footer covers the view's foot";
    ASSERT_DOUBLE_EQ(contentY(), 0);
    const std::vector<std::pair<double, double>> all = lines();
    // The farthest one line's top lies from the next one's, across paragraphs too.
    double pitch = 0;
    for (size_t i = 1; i < all.size(); ++i)
        pitch = std::max(pitch, all[i].first - all[i - 1].first);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int direction;
        bool screen;
    };
    const Step steps[] = {{Qt::Key_PageDown, Qt::NoModifier, 1, true}, {Qt::Key_Space, Qt::NoModifier, 1, true},
                          {Qt::Key_Right, Qt::NoModifier, 1, true},    {Qt::Key_PageDown, Qt::NoModifier, 1, true},
                          {Qt::Key_Down, Qt::NoModifier, 1, false},    {Qt::Key_Up, Qt::NoModifier, -1, false},
                          {Qt::Key_PageUp, Qt::NoModifier, -1, true},  {Qt::Key_Space, Qt::ShiftModifier, -1, true},
                          {Qt::Key_Left, Qt::NoModifier, -1, true}};
    QList<qint64> pages;
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << (step.modifiers ? " with Shift" : ""));
        const double top = topEdge();
        const double foot = footEdge();
        const qsizetype lineBefore = lineAtTop();
        // The lines wholly in view.
        qsizetype firstWhole = lineBefore;
        while (all.at(firstWhole).first < top - 0.5)
            ++firstWhole;
        qsizetype lastWhole = firstWhole;
        while (all.at(lastWhole + 1).second <= foot + 0.5)
            ++lastWhole;
        press(step.key, step.modifiers);
        EXPECT_EQ(topEdge() > top ? 1 : -1, step.direction);
        const qsizetype lineNow = lineAtTop();
        EXPECT_NEAR(all.at(lineNow).first, topEdge(), 0.5) << "a whole line at the top";
        if (step.screen && step.direction > 0) {
            EXPECT_EQ(lineNow, lastWhole) << "the last line wholly in view comes to the top";
        } else if (step.screen) {
            // The first line wholly in view goes to the foot, wholly in view still, a line (and
            // the space before it) from the screen's end at most.
            EXPECT_LE(all.at(firstWhole).second, footEdge() + 0.5);
            EXPECT_GT(top - topEdge(), footEdge() - topEdge() - 2 * pitch);
        } else {
            EXPECT_EQ(lineNow, lineBefore + step.direction * EbookScrollView::kKeyLines) << "three lines";
        }
        rest();
        expectPlaceFollowsTheTop("after the key");
        pages.append(model().currentPageInChapter());
    }
    // Four screens on and back: the footer counted pages on and back.
    EXPECT_GE(pages.at(3), 3);
    EXPECT_LT(pages.last(), pages.at(5));

    press(Qt::Key_End);
    EXPECT_DOUBLE_EQ(contentY(), maxContentY());
    rest();
    expectPlaceFollowsTheTop("at the chapter's end");
    EXPECT_GE(model().currentPageInChapter(), model().pageCountOfCurrentChapter() - 2);
    press(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(contentY(), 0);
    rest();
    EXPECT_EQ(model().scrollCharIndex(), 0);
    EXPECT_EQ(model().currentPageInChapter(), 0);
    EXPECT_EQ(model().currentChapterIndex(), 0) << "Home and End stay in the chapter";
}

// The wheel and the scroll bar move the text; once they rest, the footer counts the page of the
// text at the top.
TEST_F(EbookScrollReadingTest, AWheelOrAScrollBarThatRestsMovesTheFootersPage)
{
    ASSERT_TRUE(present(book()));
    const QString firstPage = footerPage();
    QQuickItem *scrollArea = quorvel::test::ScreenHarness::findItem(m_controller->window(),
                                                                   [](QQuickItem *i) { return i->objectName() == u"readerScroll"; });
    ASSERT_NE(scrollArea, nullptr);
    turnWheel(-40);
    ASSERT_GT(contentY(), 2 * m_view->height()) << "the wheel scrolls the text";
    rest();
    expectPlaceFollowsTheTop("after the wheel");
    EXPECT_GT(model().currentPageInChapter(), 1);
    EXPECT_NE(footerPage(), firstPage);

    const qint64 page = model().currentPageInChapter();
    scrollArea->setProperty("contentY", contentY() + 3 * m_view->height());
    rest();
    expectPlaceFollowsTheTop("after the scroll bar");
    EXPECT_GT(model().currentPageInChapter(), page);
}

// From a chapter's end each forward key goes on to the next chapter's top, and from its top each
// back key to the previous chapter's end; the toolbar's chapters start at their top, never at
// the offset the last chapter was scrolled to.
TEST_F(EbookScrollReadingTest, AChapterEnteredByTheKeysStartsAtItsTopOrGoingBackAtItsEnd)
{
    ASSERT_TRUE(present(book()));
    struct Turn {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Turn turn : {Turn{Qt::Key_PageDown, Qt::NoModifier}, Turn{Qt::Key_Space, Qt::NoModifier}, Turn{Qt::Key_Right, Qt::NoModifier},
                            Turn{Qt::Key_Down, Qt::NoModifier}}) {
        SCOPED_TRACE(testing::Message() << "forward by " << turn.key);
        model().goToChapter(0, 0);
        settle();
        press(Qt::Key_End);
        rest();
        ASSERT_EQ(model().currentChapterIndex(), 0);
        press(turn.key, turn.modifiers);
        EXPECT_EQ(model().currentChapterIndex(), 1);
        EXPECT_TRUE(textAt(0).startsWith(QStringLiteral("第2章")));
        EXPECT_DOUBLE_EQ(contentY(), 0) << "at the chapter's top";
        rest();
        EXPECT_EQ(model().scrollCharIndex(), 0);
        EXPECT_EQ(model().currentPageInChapter(), 0);
    }
    for (const Turn turn : {Turn{Qt::Key_PageUp, Qt::NoModifier}, Turn{Qt::Key_Space, Qt::ShiftModifier}, Turn{Qt::Key_Left, Qt::NoModifier},
                            Turn{Qt::Key_Up, Qt::NoModifier}}) {
        SCOPED_TRACE(testing::Message() << "back by " << turn.key);
        model().goToChapter(1, 0);
        settle();
        ASSERT_DOUBLE_EQ(contentY(), 0);
        press(turn.key, turn.modifiers);
        EXPECT_EQ(model().currentChapterIndex(), 0);
        EXPECT_TRUE(textAt(0).startsWith(QStringLiteral("第1章")));
        EXPECT_NEAR(contentY(), maxContentY(), 0.5) << "at the chapter's end";
        rest();
        expectPlaceFollowsTheTop("at the previous chapter's end");
        EXPECT_EQ(model().currentPageInChapter(), *model().currentLayout()->pageIndex(model().scrollCharIndex()));
        EXPECT_GT(model().currentPageInChapter(), 0);
    }

    // Scrolled far into a chapter, the toolbar's next chapter opens at its top.
    press(Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_PageDown);
    rest();
    ASSERT_GT(contentY(), 2 * m_view->height());
    m_controller->nextChapterAction();
    settle();
    EXPECT_EQ(model().currentChapterIndex(), 1);
    EXPECT_DOUBLE_EQ(contentY(), 0) << "not at the offset chapter 1 was scrolled to";
    rest();
    EXPECT_EQ(model().scrollCharIndex(), 0);
}

// A key held down scrolls one screen a frame at most: a repeated press that comes before the last
// step was drawn is dropped, so that letting go stops the text at once; a press of its own always
// scrolls.
TEST_F(EbookScrollReadingTest, AHeldKeyScrollsNoFurtherThanWhatIsDrawn)
{
    ASSERT_TRUE(present(book()));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_view->hasUndrawnStep(); }));
    repeat(Qt::Key_PageDown);
    const double first = contentY();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(m_view->hasUndrawnStep());
    repeat(Qt::Key_PageDown);
    repeat(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(contentY(), first) << "no screen queued beyond the one being drawn";

    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_view->hasUndrawnStep(); }));
    repeat(Qt::Key_PageDown);
    const double second = contentY();
    EXPECT_GT(second, first) << "drawn, the held key goes on";
    QTest::keyClick(m_controller->window(), Qt::Key_PageDown);
    EXPECT_GT(contentY(), second) << "a press of its own scrolls at once";
}

// Scrolled by the wheel and the keys, closed by the window manager, opened again at the size it
// first opened at and maximised: twice over, the text at the top is the text that was at the top
// when it closed, and the footer counts the same page.
TEST_F(EbookScrollReadingTest, ABookReopenedAndMaximisedShowsTheTextThatWasAtTheTop)
{
    const czk::FileItem item = book();
    ASSERT_TRUE(present(item));
    const QSize opening = m_controller->window()->size();
    const QSize maximised(1500, 960);
    m_controller->window()->resize(maximised);
    settle();
    turnWheel(-30);
    press(Qt::Key_Down);
    rest();
    const qint64 closedAt = model().scrollCharIndex();
    const QString topText = textAt(closedAt);
    // The page shown (the total is an estimate until every chapter is counted).
    const auto pageShown = [&] { return footerPage().section(QStringLiteral(" / "), 0, 0); };
    const QString page = pageShown();
    ASSERT_FALSE(page.isEmpty());
    ASSERT_GT(closedAt, 0);
    ASSERT_EQ(m_view->characterAtOffset(topEdge()), closedAt);

    for (int reopening = 0; reopening < 2; ++reopening) {
        SCOPED_TRACE(testing::Message() << "reopening " << reopening + 1);
        const auto saves = [&] {
            qsizetype count = 0;
            for (const auto &request : requests(readertest::kReaderPath))
                count += request.method == "POST" && request.body.contains("op=save_progress") ? 1 : 0;
            return count;
        };
        const qsizetype before = saves();
        m_controller->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(m_readers.open(), nullptr);
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return saves() > before; })) << "the final save";

        ASSERT_TRUE(present(item));
        ASSERT_EQ(model().settings().pageMode, EbookPageMode::scroll);
        ASSERT_EQ(m_controller->window()->size(), opening);
        rest();
        m_controller->window()->resize(maximised);
        settle();
        rest();
        EXPECT_EQ(textAt(model().scrollCharIndex()), topText) << "the place kept";
        EXPECT_NEAR(m_view->offsetOf(model().scrollCharIndex()), contentY(), 0.5) << "shown at the top";
        EXPECT_EQ(pageShown(), page);
    }
}

// Scrolling chosen in the settings and the settings closed by Escape, the keys are the reader's:
// Space scrolls the text rather than press the hidden panel's control that had the keys.
TEST_F(EbookScrollReadingTest, SpaceScrollsOnceTheSettingsThatChoseScrollingAreClosed)
{
    ASSERT_TRUE(present(book()));
    m_controller->settingsAction();
    settle();
    QQuickItem *chip = quorvel::test::ScreenHarness::findItem(
        m_controller->window(), [](QQuickItem *i) { return i->objectName() == u"settingsChip-pageMode-scroll"; });
    ASSERT_NE(chip, nullptr);
    // As a click on it gives it.
    chip->forceActiveFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(chip->hasActiveFocus());
    press(Qt::Key_Escape);
    ASSERT_FALSE(model().showSettings());
    EXPECT_FALSE(chip->hasActiveFocus());
    press(Qt::Key_Space);
    EXPECT_GT(contentY(), 0) << "Space scrolls the text";
    EXPECT_EQ(model().settings().pageMode, EbookPageMode::scroll);
}

// Automatic reading in scroll mode moves the text as Space does: every page time a screen less a
// line on (the last line wholly in view comes to the top), the footer's page following the text
// at the top once it rests, and the rest of its own move does not start its time again; from a
// chapter's end on to the next chapter's top; at the end of the book's text it stops with its
// toast, the text left where it stands.
TEST_F(EbookScrollReadingTest, AutomaticReadingScrollsTheTextAScreenOnAndTheFooterFollows)
{
    ASSERT_TRUE(present(serveBook(QStringLiteral("txt"), readertest::txtBook({prose(60, QStringLiteral("甲")), prose(60, QStringLiteral("乙"))}))));
    quorvel::EbookAutoTurnController &turner = model().autoTurn();
    turner.setSpeed(quorvel::EbookAutoTurnController::kMaxSpeed);
    const double screenTime = quorvel::EbookAutoTurnController::pageSeconds(turner.speed());
    m_controller->autoTurnAction();
    ASSERT_TRUE(turner.isRunning());

    // Seconds since the cycle last began a screen's time.
    double since = 0;
    QList<qint64> pages{model().currentPageInChapter()};
    for (int screen = 1; screen <= 3; ++screen) {
        SCOPED_TRACE(testing::Message() << "screen " << screen);
        const std::vector<std::pair<double, double>> all = lines();
        const double before = contentY();
        const qsizetype lastWhole = lastWholeLine();
        pass(screenTime - since - 0.05);
        EXPECT_DOUBLE_EQ(contentY(), before) << "the screen's time has not passed";
        pass(0.05);
        ASSERT_GT(contentY(), before) << "the text moved on";
        EXPECT_EQ(lineAtTop(), lastWhole) << "the last line wholly in view comes to the top";
        EXPECT_NEAR(all.at(lineAtTop()).first, topEdge(), 0.5) << "a whole line at the top";
        rest();
        since = kRestSeconds;
        expectPlaceFollowsTheTop("at rest after automatic reading's move");
        pages.append(model().currentPageInChapter());
        EXPECT_TRUE(turner.isRunning());
    }
    EXPECT_GT(pages.last(), pages.first()) << "the footer counted pages on";
    EXPECT_EQ(model().currentChapterIndex(), 0);

    // From the chapter's end (the reader's own key starts the time again once it rests) on into
    // the next chapter's top.
    press(Qt::Key_End);
    rest();
    pass(screenTime - 0.05);
    EXPECT_EQ(model().currentChapterIndex(), 0);
    pass(0.05);
    EXPECT_EQ(model().currentChapterIndex(), 1);
    EXPECT_TRUE(textAt(0).startsWith(QStringLiteral("第2章")));
    EXPECT_DOUBLE_EQ(contentY(), 0) << "at the next chapter's top";
    rest();
    EXPECT_EQ(model().scrollCharIndex(), 0);
    EXPECT_EQ(model().currentPageInChapter(), 0);
    EXPECT_TRUE(turner.isRunning());

    // At the end of the last chapter: stopped, with the toast, the text and its page kept.
    press(Qt::Key_End);
    rest();
    const double end = contentY();
    ASSERT_DOUBLE_EQ(end, maxContentY());
    const qint64 page = model().currentPageInChapter();
    pass(screenTime);
    EXPECT_FALSE(turner.isRunning());
    EXPECT_EQ(model().toastMessage(), QStringLiteral("已到全书末尾，自动阅读已停止"));
    EXPECT_EQ(model().toastKind(), quorvel::EbookToastKind::success);
    EXPECT_DOUBLE_EQ(contentY(), end);
    EXPECT_EQ(model().currentChapterIndex(), 1);
    EXPECT_EQ(model().currentPageInChapter(), page);
    expectPlaceFollowsTheTop("at the book's end");
}

// A bookmark added in scroll mode keeps the text at the top of the view as its excerpt, the text
// its place names, not the start of the page that holds it.
TEST_F(EbookScrollReadingTest, ABookmarkAddedInScrollingKeepsTheTextAtTheTop)
{
    ASSERT_TRUE(present(book()));
    ASSERT_TRUE(model().assetsAvailable());
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_PageDown);
    press(Qt::Key_Down);
    rest();
    const quorvel::EbookChapterLayout &laidOut = *model().currentLayout();
    const qint64 top = model().scrollCharIndex();
    ASSERT_GT(top, laidOut.characterRange(model().currentPageInChapter())->location) << "the top lies past its page's start";

    platform::runSync(model().annotations().toggleBookmark());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model().annotations().bookmarkToggleInFlight(); }));
    QString excerpt;
    for (const auto &request : requests(readertest::kReaderPath)) {
        if (request.formItems().value(QStringLiteral("op")) == u"save_annotation")
            excerpt = request.formItems().value(QStringLiteral("excerpt"));
    }
    ASSERT_FALSE(excerpt.isEmpty()) << "the bookmark was saved";
    EXPECT_EQ(excerpt, laidOut.text().mid(top, quorvel::EbookAnnotationStore::kBookmarkExcerptCharacters).replace(u'\n', u' ').trimmed());
}
