// The reader window as its controller shows it offscreen, over books the stand-in serves: one
// reader at a time with its final save, the toolbar per kind of book, the keys (and keys that
// belong to the search field), the mouse wheel and trackpad gestures, and the close routes.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/reader/EbookReaderWindowController.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QDir>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace {

using quorvel::EbookPageMode;
using quorvel::EbookReaderWindowController;
using quorvel::test::ScreenHarness;

// Stands in for the page-curl view: it draws nothing, records what the gesture code asks for and
// reports whether a curl is under way, so a test can read back direction and outcome.
class FakeCurlHost : public quorvel::EbookPageCurlHost {
public:
    bool isCurling() const override { return curling; }
    // The direction is logged even when the curl is refused. The answer and the curling state both
    // come from starts, so isCurling() agrees with what the caller was told.
    bool beginCurl(bool forward, QPointF) override
    {
        begun.append(forward);
        curling = starts;
        return starts;
    }
    void updateCurl(double value) override { progress.append(value); }
    // Committed or not, the curl is over afterwards, which leaves the host ready for the next
    // gesture to begin a new one.
    void endCurl(bool commit) override
    {
        ended.append(commit);
        curling = false;
    }
    // Declines every whole-page curl, so what gets recorded comes only from begin, update and end
    // calls.
    bool turnPageWithCurl(bool) override { return false; }
    void completeCurlNow() override { curling = false; }

    bool curling = false;
    bool starts = true;
    // One entry per beginCurl call, true for forward; ended holds the commit flag of each endCurl
    // in the same way.
    QList<bool> begun;
    QList<double> progress;
    QList<bool> ended;
};

class EbookReaderWindowTest : public readertest::EbookReaderTest {
protected:
    // Closes a reader the test left open and has it deleted before the base fixture is torn down,
    // since the reader still works against what that fixture set up.
    void TearDown() override
    {
        if (EbookReaderWindowController *open = m_readers.open())
            open->closeAction();
        // processEvents() does not carry out deleteLater() by itself here, so the deferred
        // deletions are delivered explicitly; a null receiver means for all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EbookReaderTest::TearDown();
    }

    // A book of `chapters` chapters of `lines` short lines each.
    czk::FileItem textBook(int chapters = 2, int lines = 60)
    {
        QList<QStringList> content;
        for (int i = 0; i < chapters; ++i)
            content.append(readertest::shortLines(lines));
        return serveBook(QStringLiteral("txt"), readertest::txtBook(content));
    }

    // Opens the book through the shared slot, which closes any reader already in it, then waits
    // until the window is exposed and the model has finished loading. A missing controller or
    // window gives null, so callers start with ASSERT_TRUE on the result.
    EbookReaderWindowController *present(const czk::FileItem &item, bool waitForAssets = true)
    {
        std::shared_ptr<quorvel::EbookReaderModel> model = makeModel(item);
        // The manual clock goes in with the model, which lets the wheel tests decide how much time
        // passes between two events.
        EbookReaderWindowController::presentModel(m_readers, model, m_wheelClock);
        EbookReaderWindowController *controller = m_readers.open();
        EXPECT_TRUE(controller && controller->window());
        // EXPECT_TRUE records the failure but does not leave the function, so the null case has to
        // return here before the window is used.
        if (!controller || !controller->window())
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
        // Ends on success or on an error message, and the outcome is deliberately not checked: a
        // test that needs the assets, or needs them to fail, asserts that itself.
        if (waitForAssets)
            quorvel::test::waitUntil([&] { return model->assetsAvailable() || model->assetErrorMessage(); });
        QCoreApplication::processEvents();
        return controller;
    }

    // Holds the one open reader. open() gives null once that reader has closed, which is how the
    // tests see that Esc reached the window.
    EbookReaderWindowController::Slot m_readers;

    // Looks an item up by its objectName anywhere in the window. A name that is not found is
    // reported as a test failure together with that name, and the result is null.
    static QQuickItem *find(EbookReaderWindowController *controller, const QString &name)
    {
        QQuickItem *item = ScreenHarness::findItem(controller->window(), [&](QQuickItem *i) { return i->objectName() == name; });
        EXPECT_NE(item, nullptr) << name.toStdString();
        return item;
    }

    // Sends the key to the window, not to an item, so focus decides who receives it as it would
    // for a user. Pending events are then run so the next line can check the result.
    static void key(EbookReaderWindowController *controller, Qt::Key k)
    {
        QTest::keyClick(controller->window(), k);
        QCoreApplication::processEvents();
    }

    using Place = std::pair<qint64, qint64>;
    // Chapter and page as a pair, both counted from zero: Place(1, 0) is the first page of the
    // second chapter.
    static Place place(EbookReaderWindowController *controller)
    {
        return {controller->model()->currentChapterIndex(), controller->model()->currentPageInChapter()};
    }

    // A wheel event of a trackpad (pixels) or a mouse wheel, answering whether the reader took it.
    static bool wheel(EbookReaderWindowController *controller, QPointF delta, Qt::ScrollPhase phase, bool pixels)
    {
        const QPointF at(400, 300);
        // Qt gives wheel angles in eighths of a degree, so a mouse delta is given here in degrees
        // and multiplied by 8: -15 becomes -120, one notch of a common wheel. Trackpad deltas go
        // in unchanged as pixels, and the other field stays empty so the handler can tell the two
        // apart.
        const QWheelEvent event(at, at, pixels ? delta.toPoint() : QPoint(), pixels ? QPoint() : (delta * 8).toPoint(),
                                Qt::NoButton, Qt::NoModifier, phase, false);
        // The handler is called directly because its return value is what the tests need; sending
        // the event through the window would lose it.
        return controller->handleScrollWheel(EbookReaderWindowController::Wheel::of(event));
    }

    // Forces a single column along with the mode, so that one turn is exactly one page and the
    // tests can count pages. In two columns a turn moves by two.
    static void setPageMode(EbookReaderWindowController *controller, EbookPageMode mode)
    {
        quorvel::EbookSettings settings = controller->model()->settings();
        settings.pageMode = mode;
        settings.columns = quorvel::EbookColumns::single;
        controller->model()->setSettings(settings);
        // The settings are edited as a copy and stored first; only then is the model told, so that
        // it reacts to the new values and not the old ones.
        controller->model()->settingsDidChange();
    }

    // Tells the test service how to answer for a book. It must run before present(), because the
    // reader asks for its assets while opening.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/book_reader/describe"), json);
    }

    // Moves only when a test calls advance(), so wheel intervals do not depend on how fast the
    // test runs. It is shared with the reader it is passed to.
    std::shared_ptr<platform::ManualClock> m_wheelClock = std::make_shared<platform::ManualClock>();
};

// Presenting a second book in the same slot must close and delete the first reader, yet its
// reading place must still reach the service.
TEST_F(EbookReaderWindowTest, OpeningAnotherBookClosesTheFirstAfterItsFinalSave)
{
    const czk::FileItem first = textBook();
    EbookReaderWindowController *controller = present(first);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->model()->assetsAvailable());
    EXPECT_EQ(controller->window()->minimumSize(), QSize(760, 520));
    EXPECT_FALSE(quorvel::isEligibleMainWindow(controller->window())) << "never given the main window's close interceptor";
    // Guarded pointers are needed here: the second present() ends the life of this window and
    // controller, and a QPointer turns null where a raw pointer would dangle.
    QPointer<QQuickWindow> firstWindow = controller->window();
    // Moves off the first page, so the save on closing has a place other than the starting one to
    // report.
    key(controller, Qt::Key_Right);
    ASSERT_GT(controller->model()->currentPageInChapter(), 0);

    QPointer<EbookReaderWindowController> firstController = controller;
    EbookReaderWindowController *second = present(textBook());
    ASSERT_TRUE(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstController.isNull());
    // Either outcome will do: the window is already deleted, or it still exists but is hidden.
    EXPECT_TRUE(firstWindow.isNull() || !firstWindow->isVisible());
    EXPECT_EQ(m_readers.open(), second);
    // The first book's place was saved on the way out, though its model is gone from the window.
    EXPECT_TRUE(quorvel::test::waitUntil([&] {
        // The pick code in the body ties the save to the first book; a save_progress for the
        // second one must not satisfy the wait.
        for (const auto &request : requests(readertest::kReaderPath)) {
            if (request.method == "POST" && request.body.contains("op=save_progress") &&
                request.body.contains(first.pickCode->toUtf8()))
                return true;
        }
        return false;
    }));
}

// Closing must not drop a page turn whose delayed save has not run yet. The model counts pages
// from zero and the request from one, so index 2 has to arrive as page_no=3.
TEST_F(EbookReaderWindowTest, APdfTurnedJustBeforeClosingKeepsItsPlace)
{
    const czk::FileItem pdf = serveBook(QStringLiteral("pdf"), readertest::pdfOfPages(5));
    EbookReaderWindowController *controller = present(pdf);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->model()->assetsAvailable());
    setPageMode(controller, EbookPageMode::slide);
    key(controller, Qt::Key_Right);
    key(controller, Qt::Key_Right);
    ASSERT_EQ(controller->model()->currentPageInChapter(), 2);
    // Closed at once, well within the 3 s before the turn's own save: the last save still has page 3.
    key(controller, Qt::Key_Escape);
    EXPECT_EQ(m_readers.open(), nullptr);
    EXPECT_TRUE(quorvel::test::waitUntil([&] {
        for (const auto &request : requests(readertest::kReaderPath)) {
            if (request.method == "POST" && request.body.contains("op=save_progress") && request.body.contains("page_no=3"))
                return true;
        }
        return false;
    }));
}

// Opens a text book, a PDF and a comic in turn and checks which toolbar buttons are live for each.
// No round closes its reader; the next present() replaces it.
TEST_F(EbookReaderWindowTest, TheToolbarOffersWhatTheKindOfBookSupports)
{
    struct Case {
        const char *name;
        czk::FileItem item;
        QStringList enabled;
        QStringList disabled;
    };
    // The text book has a single chapter, so both chapter buttons are disabled because there is
    // nowhere to go, not because the format lacks chapters.
    const QList<Case> cases{
        {"text", textBook(1),
         {"eb.toc", "eb.bookmarkList", "eb.highlightList", "eb.noteList", "eb.speak", "eb.search", "eb.settings"},
         {"eb.prevChapter", "eb.nextChapter"}},
        {"pdf", serveBook(QStringLiteral("pdf"), readertest::pdfOfPages(3)),
         {"eb.bookmarkList", "eb.highlightList", "eb.noteList"},
         {"eb.toc", "eb.search", "eb.speak", "eb.prevChapter"}},
        {"comic", serveBook(QStringLiteral("cbz"), readertest::cbzOfPages(3)),
         {"eb.bookmarkList"},
         {"eb.toc", "eb.highlightList", "eb.noteList", "eb.search", "eb.speak"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EbookReaderWindowController *controller = present(c.item);
        ASSERT_TRUE(controller);
        EXPECT_FALSE(controller->model()->errorMessage().has_value());
        QDir().mkpath(QStringLiteral(QUORVEL_SCREENSHOT_DIR));
        // The picture is for looking at; no assertion depends on it.
        controller->window()->grabWindow().save(QStringLiteral(QUORVEL_SCREENSHOT_DIR "/reader-window-%1.png").arg(QLatin1String(c.name)));
        for (const QString &name : c.enabled)
            EXPECT_TRUE(find(controller, name)->isEnabled()) << name.toStdString();
        for (const QString &name : c.disabled)
            EXPECT_FALSE(find(controller, name)->isEnabled()) << name.toStdString();
        // The contents button marks the formats with fewer features: here that is the PDF and the
        // comic, whose disabled controls must give the reason as accessible name or tooltip.
        if (!c.enabled.contains(QStringLiteral("eb.toc"))) {
            EXPECT_EQ(ScreenHarness::accessibleName(find(controller, QStringLiteral("eb.search"))), QStringLiteral("此格式不支持该功能"));
            EXPECT_EQ(find(controller, QStringLiteral("eb.toc"))->property("tooltip").toString(), QStringLiteral("此格式不支持该功能"));
            // Panels the book does not offer stay shut, by key too.
            key(controller, Qt::Key_T);
            EXPECT_FALSE(controller->model()->activePanel().has_value());
        }
    }
}

TEST_F(EbookReaderWindowTest, ARefusedBookSaysWhyAndNothingOfItStaysLive)
{
    // Twenty chapters that say they hold 60 MiB each: together past what a book of this size may
    // expand to. One chapter larger than one entry may hold, whatever the budget. A comic that is
    // no archive at all.
    std::vector<ebooktest::ZipEntryLayout> twenty{ebooktest::deflated("c00.xhtml", "<html><body><p>first</p></body></html>")};
    // One small real chapter plus 19 that declare 60 MiB each makes 19 x 60 = 1140 MiB, while the
    // data stored for each is tiny. It is the declared size, the last argument, that has to
    // trigger the refusal, and no single chapter comes near the 300 MiB of the second case.
    for (int n = 1; n < 20; ++n)
        twenty.push_back(ebooktest::deflatedStream(QStringLiteral("c%1.xhtml").arg(n, 2, 10, QLatin1Char('0')).toUtf8(),
                                                   ebooktest::deflatedZeros(1), 60u << 20));
    const QString tooLarge = QStringLiteral("电子书过大，无法打开，请下载后查看");
    struct Case {
        const char *what;
        czk::FileItem item;
        QString message;
    };
    const QList<Case> cases{
        {"chapters past the book's budget", serveBook(QStringLiteral("epub"), readertest::epubOfChapters(twenty, "Big")), tooLarge},
        {"one chapter past what an entry may hold",
         serveBook(QStringLiteral("epub"),
                   readertest::epubOfChapters({ebooktest::deflatedStream("c.xhtml", ebooktest::deflatedZeros(1), 300u << 20)}, "Big")),
         tooLarge},
        {"a comic that is no archive", serveBook(QStringLiteral("cbz"), QByteArray("not a zip")), QStringLiteral("电子书文件解析失败")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EbookReaderWindowController *controller = present(c.item);
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->model()->errorMessage(), c.message);
        QQuickItem *message = find(controller, QStringLiteral("readerErrorText"));
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(ScreenHarness::accessibleName(message), c.message);
        // No page count or progress behind the message, and no control of the book.
        EXPECT_FALSE(find(controller, QStringLiteral("readerPageNumber"))->isVisible());
        EXPECT_FALSE(find(controller, QStringLiteral("readerPercent"))->isVisible());
        EXPECT_FALSE(find(controller, QStringLiteral("readerProgressBar"))->isVisible());
        EXPECT_FALSE(controller->view()->showsArrows());
        for (const char *name : {"eb.prevChapter", "eb.nextChapter", "eb.toc", "eb.bookmarkList", "eb.highlightList", "eb.noteList",
                                 "eb.speak", "eb.settings", "eb.search", "eb.bookmark", "eb.more"})
            EXPECT_FALSE(find(controller, QString::fromLatin1(name))->isEnabled()) << name;
        // The tooltip stays the plain label even for the broken comic, although a comic that opens
        // shows the unsupported-format text here. The book was refused, so the format is not given
        // as the reason.
        EXPECT_EQ(find(controller, QStringLiteral("eb.toc"))->property("tooltip").toString(), QStringLiteral("目录"))
            << "nothing the format lacks";
        // The reader's keys do nothing behind it; Esc still closes the window.
        for (const Qt::Key k : {Qt::Key_T, Qt::Key_N, Qt::Key_B, Qt::Key_Space, Qt::Key_Right})
            key(controller, k);
        EXPECT_FALSE(controller->model()->activePanel().has_value());
        EXPECT_FALSE(controller->model()->showSettings());
        QDir().mkpath(QStringLiteral(QUORVEL_SCREENSHOT_DIR));
        // The loop variable is a reference into the list, so its address minus the start of the
        // data is the case's index: 0, 1 or 2.
        controller->window()->grabWindow().save(QStringLiteral(QUORVEL_SCREENSHOT_DIR "/reader-window-refused-%1.png").arg(&c - cases.data()));
        // The spy has to be in place before Esc is sent, or the signal would be missed.
        QSignalSpy closed(controller, &EbookReaderWindowController::closed);
        key(controller, Qt::Key_Escape);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(m_readers.open(), nullptr);
        // Deletes the closed reader now, so the next round does not start with an old controller
        // still waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EbookReaderWindowTest, TheNightThemeColoursThePageWhileTheToolbarFollowsTheAppearance)
{
    EbookReaderWindowController *controller = present(textBook(1));
    ASSERT_TRUE(controller);
    QQuickItem *toolbar = find(controller, QStringLiteral("readerToolbar"));
    // Taken before the theme changes, as the reference the toolbar colour must still equal
    // afterwards.
    const QColor day = toolbar->property("color").value<QColor>();
    quorvel::EbookSettings settings = controller->model()->settings();
    settings.theme = quorvel::EbookTheme::dark;
    controller->model()->setSettings(settings);
    controller->model()->settingsDidChange();
    QTest::qWait(50);
    // The toolbar is the window's chrome: it takes the program's appearance, not the page's theme.
    EXPECT_EQ(toolbar->property("color").value<QColor>(), day);
    QDir().mkpath(QStringLiteral(QUORVEL_SCREENSHOT_DIR));
    // The font scale is shared by the whole process, so its level is remembered here and put back
    // at the end; otherwise later tests would run at level 4.
    const int before = quorvel::AppFontScale::shared().level();
    using quorvel::ColorScheme;
    // Two colour schemes times two font levels give four pictures for comparison by eye. Nothing
    // is asserted in these loops.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        quorvel::Colors::setScheme(controller->window(), scheme);
        for (const int level : {1, 4}) {
            quorvel::AppFontScale::shared().setLevel(level);
            QTest::qWait(50);
            controller->window()->grabWindow().save(QStringLiteral(QUORVEL_SCREENSHOT_DIR "/reader-window-night-%1-%2.png")
                                                        .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                        .arg(level));
        }
    }
    quorvel::AppFontScale::shared().setLevel(before);
}

// Walks through the keys in one session, so each expected place builds on the one before. Esc is
// checked to undo one layer per press: selection, then panel or settings, then the window.
TEST_F(EbookReaderWindowTest, KeysTurnPagesAndEscapeClosesPanelsBeforeTheWindow)
{
    EbookReaderWindowController *controller = present(textBook());
    ASSERT_TRUE(controller);
    setPageMode(controller, EbookPageMode::slide);
    const Place start = place(controller);
    key(controller, Qt::Key_Right);
    key(controller, Qt::Key_Space);
    key(controller, Qt::Key_Down);
    // Three forward keys give +3. Left and Up then bring it to +1, two PageDowns to +3, PageUp to
    // +2 and Shift+Space to +1, all within the first chapter.
    EXPECT_EQ(place(controller), Place(start.first, start.second + 3));
    key(controller, Qt::Key_Left);
    key(controller, Qt::Key_Up);
    EXPECT_EQ(place(controller), Place(start.first, start.second + 1));
    key(controller, Qt::Key_PageDown);
    key(controller, Qt::Key_PageDown);
    EXPECT_EQ(place(controller), Place(start.first, start.second + 3));
    key(controller, Qt::Key_PageUp);
    EXPECT_EQ(place(controller), Place(start.first, start.second + 2));
    QTest::keyClick(controller->window(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(place(controller), Place(start.first, start.second + 1)) << "Shift+Space turns back";

    // A selection's pop-up is on top: Esc dismisses it and leaves the window open.
    quorvel::EbookSelectionController &selection = controller->model()->selection();
    // The selection is set on the model directly, which avoids depending on where the text happens
    // to be laid out.
    selection.setSelection(quorvel::EbookSelection{0, {1, 4}, 0, 4, QStringLiteral("text"), {10, 200, 40, 10}, std::nullopt, std::nullopt});
    key(controller, Qt::Key_Escape);
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_EQ(m_readers.open(), controller);
    // Chapters by the toolbar.
    QTest::mouseClick(controller->window(), Qt::LeftButton, {},
                      find(controller, QStringLiteral("eb.nextChapter"))->mapToScene({10, 10}).toPoint());
    // The next chapter opens at its first page, whatever page the previous one was left on. This
    // needs the two chapters textBook() makes by default.
    EXPECT_EQ(place(controller), Place(1, 0));

    key(controller, Qt::Key_T);
    EXPECT_EQ(controller->model()->activePanel(), quorvel::ReaderPanel::toc);
    key(controller, Qt::Key_Right);
    EXPECT_EQ(place(controller), Place(1, 0)) << "keys pass on while a panel is open";
    // With a selection over the panel, the first Esc takes the selection, the next the panel.
    selection.setSelection(quorvel::EbookSelection{1, {1, 4}, 0, 4, QStringLiteral("text"), {10, 200, 40, 10}, std::nullopt, std::nullopt});
    key(controller, Qt::Key_Escape);
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_EQ(controller->model()->activePanel(), quorvel::ReaderPanel::toc);
    key(controller, Qt::Key_Escape);
    EXPECT_FALSE(controller->model()->activePanel().has_value());

    // With the settings showing, N must not open a panel behind them, and the Esc that follows
    // shuts only the settings.
    controller->settingsAction();
    key(controller, Qt::Key_N);
    EXPECT_FALSE(controller->model()->activePanel().has_value());
    key(controller, Qt::Key_Escape);
    EXPECT_FALSE(controller->model()->showSettings());
    EXPECT_EQ(m_readers.open(), controller);
    // Created only now, so the count covers this last Esc and shows that it closes the window
    // exactly once.
    QSignalSpy closed(controller, &EbookReaderWindowController::closed);
    key(controller, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(m_readers.open(), nullptr);
}

// With two pages side by side, reading order runs from right to left, so page positions, arrow
// keys and on-screen arrows are all mirrored.
TEST_F(EbookReaderWindowTest, ABookReadRightToLeftBeginsItsSpreadOnTheRightAndTurnsLeftwards)
{
    EbookReaderWindowController *controller = present(serveBook(QStringLiteral("epub"), readertest::rightToLeftBook()));
    ASSERT_TRUE(controller);
    quorvel::EbookSettings settings = controller->model()->settings();
    settings.pageMode = EbookPageMode::slide;
    settings.columns = quorvel::EbookColumns::double_;
    controller->model()->setSettings(settings);
    controller->model()->settingsDidChange();
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller->model()->isTwoUp());
    QQuickItem *left = find(controller, QStringLiteral("readerLeftPage"));
    QQuickItem *right = find(controller, QStringLiteral("readerRightPage"));
    // Reads the right page first, since that is the earlier one here. If the spread starts at page
    // 0 the pair is (0, 1), and after one turn forward (2, 3).
    const auto shown = [&] { return std::pair{right->property("page").toInt(), left->property("page").toInt()}; };
    const qint64 first = controller->model()->currentPageInChapter();
    EXPECT_EQ(shown(), std::pair(int(first), int(first) + 1)) << "the spread's first page on the right";
    EXPECT_GT(right->x(), left->x());

    key(controller, Qt::Key_Left);
    EXPECT_EQ(controller->model()->currentPageInChapter(), first + 2) << "the left arrow turns forward";
    EXPECT_EQ(shown(), std::pair(int(first) + 2, int(first) + 3));
    key(controller, Qt::Key_Right);
    EXPECT_EQ(controller->model()->currentPageInChapter(), first);
    // The next page's arrow stands on the left.
    EXPECT_LT(find(controller, QStringLiteral("readerNextPage"))->x(), find(controller, QStringLiteral("readerPreviousPage"))->x());
}

// While the search field has focus, letters and spaces must end up in it as text and not act as
// reader shortcuts.
TEST_F(EbookReaderWindowTest, KeysTypedIntoTheSearchFieldOnlyType)
{
    EbookReaderWindowController *controller = present(textBook());
    ASSERT_TRUE(controller);
    QQuickItem *field = find(controller, QStringLiteral("eb.search"));
    field->forceActiveFocus();
    const Place start = place(controller);
    // The typed text includes shortcut keys: T opens the contents, B bookmarks and Space turns the
    // page. The checks below look at the place, the panel, the toast and the window state, so a
    // key that leaks through shows up.
    for (QChar c : QStringLiteral("btn f"))
        QTest::keyClick(controller->window(), c.toLatin1());
    QCoreApplication::processEvents();
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("btn f"));
    EXPECT_EQ(place(controller), start);
    EXPECT_FALSE(controller->model()->activePanel().has_value());
    EXPECT_FALSE(controller->model()->toastMessage().has_value());
    EXPECT_NE(controller->window()->visibility(), QWindow::Maximized);

    // Return searches and opens the search panel.
    key(controller, Qt::Key_Return);
    EXPECT_EQ(controller->model()->activePanel(), quorvel::ReaderPanel::search);
    EXPECT_EQ(controller->model()->searchQuery(), QStringLiteral("btn f"));
}

TEST_F(EbookReaderWindowTest, BookmarkingWithoutReadingAssetsShowsTheFailureToast)
{
    // The pick code must be the one the book below is served under. If it were not, the assets
    // would load and the ASSERT_FALSE would stop the test.
    describe(R"({"pick_code":"pcbook1","fail":["html"]})");
    EbookReaderWindowController *controller = present(textBook());
    ASSERT_TRUE(controller);
    ASSERT_FALSE(controller->model()->assetsAvailable());
    QQuickItem *bookmark = find(controller, QStringLiteral("eb.bookmark"));
    EXPECT_FALSE(bookmark->isEnabled());
    EXPECT_EQ(ScreenHarness::accessibleName(bookmark), QStringLiteral("阅读资产暂不可用，无法添加书签"));
    // The key is not blocked along with the disabled button: it still answers, with a toast giving
    // the same reason as the button's accessible name.
    key(controller, Qt::Key_B);
    EXPECT_EQ(controller->model()->toastMessage(), QStringLiteral("阅读资产暂不可用，无法添加书签"));
    EXPECT_EQ(controller->model()->toastKind(), quorvel::EbookToastKind::failure);
    // Waits for full opacity, because the toast may still be fading in when the model already has
    // its message.
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return find(controller, QStringLiteral("readerToast"))->opacity() == 1; }));
}

// Events that turn no page must still return true, so that the reader keeps them; false is
// expected only where the wheel is left to the view.
TEST_F(EbookReaderWindowTest, AMouseWheelTurnsOncePerIntervalAndSwallowsTinyDeltas)
{
    // One long chapter of 200 lines leaves room for all the turns below without reaching a
    // chapter's end.
    EbookReaderWindowController *controller = present(textBook(1, 200));
    ASSERT_TRUE(controller);
    setPageMode(controller, EbookPageMode::slide);
    const qint64 start = controller->model()->currentPageInChapter();
    EXPECT_TRUE(wheel(controller, {0, -15}, Qt::NoScrollPhase, false));
    m_wheelClock->advance(0.4);
    // Exactly 0.4 s after the first turn is still too early, but the event is taken. At 0.41 s the
    // next one turns, which also shows that the swallowed event did not restart the interval.
    EXPECT_TRUE(wheel(controller, {0, -15}, Qt::NoScrollPhase, false));
    EXPECT_EQ(controller->model()->currentPageInChapter(), start + 1) << "a spinning wheel turns once per 0.4 s";
    m_wheelClock->advance(0.01);
    EXPECT_TRUE(wheel(controller, {0, -15}, Qt::NoScrollPhase, false));
    EXPECT_EQ(controller->model()->currentPageInChapter(), start + 2);
    // A full second rules out the interval as the reason nothing turns, leaving only the size of
    // the delta.
    m_wheelClock->advance(1);
    EXPECT_TRUE(wheel(controller, {0, 1}, Qt::NoScrollPhase, true));
    EXPECT_EQ(controller->model()->currentPageInChapter(), start + 2) << "|delta| <= 1 is swallowed";
    // The clock has not moved since the tiny delta, so this turn back shows that a swallowed delta
    // starts no interval either.
    EXPECT_TRUE(wheel(controller, {0, 15}, Qt::NoScrollPhase, false));
    EXPECT_EQ(controller->model()->currentPageInChapter(), start + 1);

    // A trackpad swipe turns once past 18 pixels; momentum never turns.
    EXPECT_TRUE(wheel(controller, {-10, 0}, Qt::ScrollBegin, true));
    EXPECT_EQ(controller->model()->currentPageInChapter(), start + 1);
    EXPECT_TRUE(wheel(controller, {-9, 0}, Qt::ScrollUpdate, true));
    EXPECT_TRUE(wheel(controller, {-40, 0}, Qt::ScrollUpdate, true));
    EXPECT_TRUE(wheel(controller, {0, 0}, Qt::ScrollEnd, true));
    EXPECT_TRUE(wheel(controller, {-40, 0}, Qt::ScrollMomentum, true));
    EXPECT_EQ(controller->model()->currentPageInChapter(), start + 2);

    // In scroll mode, and under the settings, the wheel is the view's.
    setPageMode(controller, EbookPageMode::scroll);
    EXPECT_FALSE(wheel(controller, {0, -15}, Qt::NoScrollPhase, false));
    // Back to slide mode first, so that the open settings alone explain the second refusal.
    setPageMode(controller, EbookPageMode::slide);
    controller->settingsAction();
    EXPECT_FALSE(wheel(controller, {0, -15}, Qt::NoScrollPhase, false));
}

// In flip mode a swipe moves the curl instead of turning at once, and its end decides whether the
// page goes over. The fake host records that decision.
TEST_F(EbookReaderWindowTest, AFlipSwipeDrivesTheCurlAndCommitsByTravelOrByItsLastDelta)
{
    EbookReaderWindowController *controller = present(textBook(1, 200));
    ASSERT_TRUE(controller);
    setPageMode(controller, EbookPageMode::flip);
    FakeCurlHost host;
    controller->model()->setCurlHost(&host);
    struct Case {
        QList<double> deltas; // the gesture's updates; the last one ends it
        bool commits;
    };
    // The first two cases end with a delta of 0, so only travel decides: 83.2 commits, 83 does
    // not. The next two stay below that, at 76 and 75.5, so only the last delta decides: 26
    // commits, 25.5 does not. The final case shows that the direction makes no difference to the
    // limit.
    const QList<Case> cases{
        {{-40, -43.2, 0}, true},   // 83.2 of travel: 0.32 of 260
        {{-40, -43, 0}, false},    // 83
        {{-20, -30, -26}, true},   // 76, but a last delta of 26
        {{-20, -30, -25.5}, false},
        {{30, 50, 10}, true},      // backwards, 90
    };
    for (const Case &c : cases) {
        // The host is reused for every case, so its records are emptied to make the size check
        // count this gesture alone.
        host.ended.clear();
        host.begun.clear();
        using Wheel = EbookReaderWindowController::Wheel;
        // Begins with a zero delta, so the travel is exactly the sum of the case's numbers.
        controller->handleScrollWheel(Wheel{{0, 0}, Qt::ScrollBegin, {400, 300}});
        // The last delta arrives with the end event itself, so it counts towards the travel and
        // also serves as the closing speed.
        for (qsizetype i = 0; i < c.deltas.size(); ++i)
            controller->handleScrollWheel(
                Wheel{{c.deltas[i], 0}, i + 1 == c.deltas.size() ? Qt::ScrollEnd : Qt::ScrollUpdate, {400, 300}});
        ASSERT_EQ(host.ended.size(), 1);
        // One begin per gesture, in the direction of its first delta: a negative one, to the left,
        // is forward.
        EXPECT_EQ(host.begun, QList<bool>{c.deltas.first() < 0});
        EXPECT_EQ(host.ended.first(), c.commits);
    }
    // The host is a local variable while the reader stays open until TearDown, so the model has to
    // let go of it here.
    controller->model()->setCurlHost(nullptr);
}

} // namespace
