/*
 * Runs a window's SheetHost with key presses, mouse clicks, cancelled tokens and window closes,
 * and checks who gets which answer. A request goes in through presentAlert, askInWindowOf or
 * present. The test lets the event loop run, acts on the sheet, then reads the result from a
 * Pending: a button index or the view's value, or nullopt when the sheet ended without an answer.
 * SheetHostTest supplies the window and its host, and StackedSheetsTest adds three alerts stacked
 * on each other plus one waiting outside. Sheets open and end over turns of the event loop, so
 * checks come after settle or a polled condition.
 */
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/ViewFailureNotices.h"

#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QAccessible>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;
using quorvel::test::closeViewFailureNotices;
using quorvel::test::viewFailureNotices;

namespace {

// The page item takes focus on Tab and is found by its object name. It plays the part of whatever
// held the keys before a sheet opened.
const QByteArray kBackground = R"(
    import QtQuick
    import Quorvel
    Rectangle {
        implicitWidth: 480; implicitHeight: 320; color: Colors.windowBackground
        Item { objectName: "page"; width: 100; height: 100; activeFocusOnTab: true }
    })";

// Button order matters to the tests: an answer is the index into this list, so 0 is 取消 and 1 is
// 删除. The button flagged true is the one Return presses. Esc gives nullopt, which differs from 0.
Alert twoButtons(const QString &title)
{
    return Alert{UiText::key(title), UiText::key("文件将被移到回收站。"), {{UiText::key("取消"), false}, {UiText::key("删除"), true}}};
}

class SheetHostTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so tests use host without a null
    // check.
    void SetUp() override
    {
        ASSERT_NE(h.loadQml(kBackground), nullptr);
        host = SheetHost::of(h.window());
        ASSERT_NE(host, nullptr);
    }
    // Runs the event loop while it polls and returns as soon as the condition holds. The 20000 ms
    // is just the limit for a failing run. Callers assert on the result, because reading the value
    // of an unfinished Pending would tell nothing.
    bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }

    ScreenHarness h;
    // Comes from SheetHost::of for the harness window. The fixture does not delete it.
    SheetHost *host = nullptr;
};

} // namespace

TEST_F(SheetHostTest, ASheetAnswersTheButtonPressed)
{
    EXPECT_EQ(SheetHost::of(h.window()), host) << "one host per window";
    Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("删除文件？"))));
    h.settle();
    ASSERT_NE(host->currentSheet(), nullptr);
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("删除文件？"));
    h.writePng(QStringLiteral("AlertSheet-light"));
    h.setScheme(ColorScheme::dark);
    h.writePng(QStringLiteral("AlertSheet-dark"));

    // The popup lies in the same window as the page, so the button's scene position can serve as
    // the click position in that window.
    QTest::mouseClick(h.window(), Qt::LeftButton, {},
                      h.sceneRect(h.require(QStringLiteral("alertButton1"))).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
    EXPECT_EQ(alert.value(), 1);
    EXPECT_EQ(host->currentSheet(), nullptr);
}

// What had the keys before a sheet (a web page clicked to open it) taking them back while the
// sheet shows gives them to the sheet again: Esc still ends it.
TEST_F(SheetHostTest, ASheetKeepsTheKeysWhatHadThemBeforeTakesThemBack)
{
    QQuickItem *page = h.require(QStringLiteral("page"));
    page->forceActiveFocus(Qt::MouseFocusReason);
    Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("删除文件？"))));
    h.settle();
    ASSERT_NE(host->currentSheet(), nullptr);
    // Focus is moved by code here, not by a click. The settle after it gives the host the event
    // loop turns in which it hands the keys back to the sheet.
    page->forceActiveFocus(Qt::OtherFocusReason);
    h.settle();
    EXPECT_FALSE(page->hasActiveFocus());
    // The key goes to the window, which passes it to the item with active focus. If the page had
    // kept the focus, the alert would not end and the wait would time out.
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
    EXPECT_EQ(alert.value(), std::nullopt);
    EXPECT_TRUE(page->hasActiveFocus()) << "the keys go back to the page once the sheet ends";
}

// Both requests are made before the event loop runs, and neither names a sheet to open over, so
// the second has to queue behind the first.
TEST_F(SheetHostTest, SheetsShowOneAtATimeInTheOrderPresented)
{
    Pending<std::optional<int>> first(presentAlert(*host, twoButtons(QStringLiteral("第一"))));
    Pending<std::optional<int>> second(presentAlert(*host, twoButtons(QStringLiteral("第二"))));
    h.settle();
    // The count covers requests not yet shown: of the two made, one is up and one waits.
    EXPECT_EQ(host->waitingCount(), 1);
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("第一"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    EXPECT_EQ(first.value(), 1) << "Return presses the primary button";
    // The first answer can arrive before the next sheet is up, so its appearance is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() != nullptr; }));
    EXPECT_EQ(host->waitingCount(), 0);
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("第二"));
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return second.done(); }));
    EXPECT_EQ(second.value(), std::nullopt) << "Esc cancels";
}

// Each request has its own way to end: a token for the shown one, a token for the waiting one, and
// none for the last, which must outlive both.
TEST_F(SheetHostTest, CancellingATokenEndsItsSheetShownOrWaiting)
{
    platform::CancelToken shownToken, waitingToken;
    Pending<std::optional<int>> shown(presentAlert(*host, twoButtons(QStringLiteral("显示")), shownToken));
    Pending<std::optional<int>> waiting(presentAlert(*host, twoButtons(QStringLiteral("等待")), waitingToken));
    Pending<std::optional<int>> last(presentAlert(*host, twoButtons(QStringLiteral("最后"))));
    h.settle();
    // The waiting request is cancelled first, while a sheet is still up. The queue drops from two
    // to one and the shown sheet stays as it is.
    waitingToken.cancel();
    ASSERT_TRUE(waitUntil([&] { return waiting.done(); }));
    EXPECT_EQ(waiting.value(), std::nullopt);
    EXPECT_FALSE(shown.done());
    EXPECT_EQ(host->waitingCount(), 1);

    shownToken.cancel();
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
    EXPECT_EQ(shown.value(), std::nullopt);
    // With the middle request gone from the queue, the turn passes straight to the last one.
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() != nullptr; }));
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("最后"));

    // A token cancelled before the request ends it inside the call. No settle comes before done()
    // is read, so an answer that needed an event loop turn would fail here. The sheet already
    // showing is not disturbed.
    platform::CancelToken early;
    early.cancel();
    Pending<std::optional<int>> never(presentAlert(*host, twoButtons(QStringLiteral("不显示")), early));
    EXPECT_TRUE(never.done());
    EXPECT_EQ(never.value(), std::nullopt);
    EXPECT_FALSE(last.done());
}

// Three endings share one answer list: the page is deleted, the user answers, the owner is
// deleted. The first two each add an entry and the third must add none, so the list ends at size
// 2.
TEST_F(SheetHostTest, APagesQuestionEndsWithItsPageAndNeverAnswersAGoneOwner)
{
    std::vector<std::optional<int>> answers;
    const auto record = [&answers](std::optional<int> pressed) { answers.push_back(pressed); };
    auto owner = std::make_unique<QObject>();
    // Looks the title up with item, not require, because on early polls there may be no alert yet.
    // Comparing the text also keeps an earlier question from being taken for the new one.
    const auto shows = [&](const QString &title) {
        return waitUntil([&] {
            QQuickItem *shown = h.item(QStringLiteral("alertTitle"));
            return shown && shown->property("text").toString() == title;
        });
    };

    // A child of the root, so it has a window to ask in, yet it can be deleted without touching
    // the rest of the scene. The owner lives on, so the callback still has someone to answer.
    auto *page = new QQuickItem(h.root());
    ASSERT_TRUE(askInWindowOf(page, owner.get(), twoButtons(QStringLiteral("页面")), record));
    ASSERT_TRUE(shows(QStringLiteral("页面")));
    delete page;
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() == nullptr && !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<std::optional<int>>{std::nullopt}));

    ASSERT_TRUE(askInWindowOf(h.root(), owner.get(), twoButtons(QStringLiteral("回答")), record));
    ASSERT_TRUE(shows(QStringLiteral("回答")));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.back(), 1);

    ASSERT_TRUE(askInWindowOf(h.root(), owner.get(), twoButtons(QStringLiteral("主人")), record));
    ASSERT_TRUE(shows(QStringLiteral("主人")));
    // The sheet goes when its owner does, but the callback must stay silent. The settle after the
    // wait gives a late call time to show up before the count is compared.
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() == nullptr; }));
    h.settle();
    EXPECT_EQ(answers.size(), 2u);

    // An item outside any scene has no window, so the question is refused with false and nothing
    // is shown.
    QQuickItem loose;
    QObject someone;
    EXPECT_FALSE(askInWindowOf(&loose, &someone, twoButtons(QStringLiteral("无窗口")), record));
}

// Closing must release the shown request and the queued one alike, otherwise code awaiting a sheet
// would hang.
TEST_F(SheetHostTest, ClosingTheWindowEndsEveryWaitEmpty)
{
    Pending<std::optional<int>> shown(presentAlert(*host, twoButtons(QStringLiteral("一"))));
    Pending<std::optional<int>> waiting(presentAlert(*host, twoButtons(QStringLiteral("二"))));
    h.settle();
    h.window()->close();
    ASSERT_TRUE(waitUntil([&] { return shown.done() && waiting.done(); }));
    EXPECT_EQ(shown.value(), std::nullopt);
    EXPECT_EQ(waiting.value(), std::nullopt);
    EXPECT_EQ(host->currentSheet(), nullptr);
    // done() is read with no event loop turn in between: the request is turned down at once, not
    // queued for a window that will not come back.
    Pending<std::optional<int>> afterwards(presentAlert(*host, twoButtons(QStringLiteral("三"))));
    EXPECT_TRUE(afterwards.done()) << "a closed window shows no sheet";
}

TEST_F(SheetHostTest, AViewThatCannotBeMadeAnswersNothingAndTheUserIsTold)
{
    // The URL names no existing view. The request has to finish with nullopt, or its caller would
    // wait for a sheet that never comes up.
    Pending<std::optional<QVariant>> broken(host->present(QUrl(QStringLiteral("qrc:/Quorvel/foundation/ui/Missing.qml")), {}));
    ASSERT_TRUE(waitUntil([&] { return broken.done(); }));
    EXPECT_EQ(broken.value(), std::nullopt);
    EXPECT_EQ(host->currentSheet(), nullptr);
    const QStringList warnings = h.takeWarnings();
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("Missing.qml"))) << warnings.join('\n').toStdString();
    EXPECT_EQ(viewFailureNotices().size(), 1);
    // The notice is a window of its own, not part of the harness scene, so it is closed here to
    // keep it out of later counts.
    closeViewFailureNotices();

    // The host goes on: the next sheet shows.
    Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("之后"))));
    h.settle();
    EXPECT_NE(host->currentSheet(), nullptr);
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
}

TEST_F(SheetHostTest, ASheetThatAsksForItOrDoesNotFitGetsAChildWindowOfItsOwnSize)
{
    // Declared before the requests so that it outlives each sheet that holds a pointer to it. Its
    // cancel and confirm end the sheet from code, with no key or click needed.
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    const QUrl view(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(&model)}};
    {
        // The first request lives in its own scope and is finished before the same view and model
        // are presented again, so the second does not queue behind it.
        Pending<std::optional<QVariant>> popup(host->present(view, properties));
        h.settle();
        ASSERT_NE(host->currentSheet(), nullptr);
        EXPECT_EQ(host->currentSheetWindow(), nullptr) << "a sheet that fits is a popup";
        model.cancel();
        ASSERT_TRUE(waitUntil([&] { return popup.done(); }));
    }
    // Same view and model as before, so the child window comes from the requested presentation and
    // not from the size of the content.
    Pending<std::optional<QVariant>> own(host->present(view, properties, {}, SheetHost::Presentation::childWindow));
    h.settle();
    QQuickWindow *window = host->currentSheetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->transientParent(), h.window());
    EXPECT_EQ(window->modality(), Qt::WindowModal);
    QQuickItem *sheet = host->currentSheet();
    // Implicit sizes are floating point and window sizes are whole pixels, hence the rounding on
    // both sides.
    EXPECT_EQ(window->size(), QSize(qRound(sheet->implicitWidth()), qRound(sheet->implicitHeight())));
    EXPECT_EQ(sheet->window(), window);
    // The answer can arrive while the window still exists. A QPointer turns null on deletion, so
    // the end of the window can be waited for without touching a dangling pointer.
    QPointer<QQuickWindow> gone(window);
    model.confirm(QStringLiteral("mkv"));
    ASSERT_TRUE(waitUntil([&] { return own.done(); }));
    EXPECT_EQ(own.value(), QVariant(QStringLiteral("mkv")));
    EXPECT_TRUE(waitUntil([&] { return gone.isNull(); })) << "the window goes with the sheet";
}

// A sheet that ends cuts only the host's own links to its frame: whoever else watches the frame
// (Qt's accessibility cache, a list of windows) hears it go, and the bus is left with no object
// of a deleted window.
TEST_F(SheetHostTest, AnEndedSheetsFrameTellsWhoeverWatchesItThatItWent)
{
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    const QUrl view(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(&model)}};
    for (const auto presentation : {SheetHost::Presentation::automatic, SheetHost::Presentation::childWindow}) {
        const bool ownWindow = presentation == SheetHost::Presentation::childWindow;
        SCOPED_TRACE(ownWindow ? "in a window of its own" : "in the window");
        Pending<std::optional<QVariant>> sheet(host->present(view, properties, {}, presentation));
        h.settle();
        ASSERT_NE(host->currentSheet(), nullptr);
        // The frame is the sheet's parent object. With childWindow it is the window itself. In the
        // automatic case currentSheetWindow is null while the frame is not, so the comparison
        // below gives false, matching ownWindow.
        QPointer<QObject> frame = host->currentSheet()->parent();
        ASSERT_EQ(frame.data() == host->currentSheetWindow(), ownWindow);
        bool heard = false;
        // Stands in for an outside watcher. If the host cut every connection of the frame and not
        // just its own, this lambda would not run.
        QObject::connect(frame, &QObject::destroyed, [&heard] { heard = true; });
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(frame);
        ASSERT_EQ(shown != nullptr, ownWindow) << "a window is on the bus (a popup is by its item)";
        // The id is kept, not the interface pointer, because the interface is deleted with the
        // window and must not be used after that. An id of 0 marks the popup case, which has no
        // interface to look up.
        const QAccessible::Id id = shown ? QAccessible::uniqueId(shown) : 0;

        model.cancel();
        // An answered request does not yet mean a deleted frame, so both are waited for before the
        // flag and the id are checked.
        ASSERT_TRUE(waitUntil([&] { return sheet.done() && frame.isNull(); }));
        EXPECT_TRUE(heard);
        if (id)
            EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the window's interface went with it";
    }
}

// A dark window whose sheets are light (the player's): the sheet takes a window of its own in
// its scheme; a request naming the window's scheme stays a popup over it.
TEST_F(SheetHostTest, ASheetInAnotherSchemeThanTheWindowGetsAWindowInThatScheme)
{
    h.setScheme(ColorScheme::dark);
    // Set before the first request, and left in place for the second one, so the popup further
    // down is due to the scheme named in that request.
    host->setSheetScheme(ColorScheme::light);
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    const QUrl view(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(&model)}};
    {
        Pending<std::optional<QVariant>> light(host->present(view, properties));
        h.settle();
        QQuickWindow *window = host->currentSheetWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Colors::scheme(window), ColorScheme::light);
        EXPECT_EQ(Colors::scheme(h.window()), ColorScheme::dark) << "the window below keeps its own";
        model.cancel();
        ASSERT_TRUE(waitUntil([&] { return light.done(); }));
    }
    // The last argument names the scheme for this one request and wins over the host's light
    // setting. It matches the dark window, so no separate window is needed.
    Pending<std::optional<QVariant>> dark(
        host->present(view, properties, {}, SheetHost::Presentation::automatic, {}, ColorScheme::dark));
    h.settle();
    ASSERT_NE(host->currentSheet(), nullptr);
    EXPECT_EQ(host->currentSheetWindow(), nullptr);
    model.cancel();
    ASSERT_TRUE(waitUntil([&] { return dark.done(); }));
}

// Sheets over sheets: three alerts, each asked for from the one below, and a fourth from outside
// that waits. Ending one level ends the levels above it and brings back the one below.
class StackedSheetsTest : public SheetHostTest {
protected:
    // One alert of the stack. The token ends it from code. The answer is a pointer because a Level
    // exists before its request has been made.
    struct Level {
        platform::CancelToken token;
        std::unique_ptr<Pending<std::optional<int>>> answer;
    };

    // Builds the stack from the bottom up: level 0 first, each later alert naming the current
    // sheet as the one it opens over. Returns void because the ASSERT macros leave the function
    // without a value. The host must be empty on entry, since the counts are checked from 1.
    void openThreeLevels()
    {
        const QStringList titles{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
        for (int i = 0; i < 3; ++i) {
            // Null on the first pass, when no sheet is up. That request opens because the host is
            // free, not because it names a sheet.
            QQuickItem *below = host->currentSheet();
            levels[i].answer = std::make_unique<Pending<std::optional<int>>>(
                presentAlert(*host, twoButtons(titles[i]), levels[i].token, below));
            h.settle();
            ASSERT_EQ(host->shownCount(), i + 1) << "level " << i + 1 << " opens over the one below";
        }
        // Names no sheet, so it queues although three are showing. It gets its turn when the whole
        // stack has ended.
        outside = std::make_unique<Pending<std::optional<int>>>(presentAlert(*host, twoButtons(QStringLiteral("外"))));
        h.settle();
        ASSERT_EQ(host->shownCount(), 3);
        ASSERT_EQ(host->waitingCount(), 1) << "a request from outside any sheet waits its turn";
        ASSERT_EQ(topTitle(), QStringLiteral("三"));
    }
    // Searches inside the top sheet, because each alert in the stack has its own alertTitle and a
    // search of the window could find a lower one. Gives an empty string when no sheet is up,
    // which lets callers poll it between two sheets.
    QString topTitle() const
    {
        QQuickItem *sheet = host->currentSheet();
        QObject *title = sheet ? sheet->findChild<QObject *>(QStringLiteral("alertTitle")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // Bottom level first. All three answers must have been created, so call it after
    // openThreeLevels.
    std::vector<bool> done() const
    {
        return {levels[0].answer->done(), levels[1].answer->done(), levels[2].answer->done()};
    }

    // Index 0 is the bottom sheet and 2 the top one.
    Level levels[3];
    std::unique_ptr<Pending<std::optional<int>>> outside;
};

TEST_F(StackedSheetsTest, CancellingALevelEndsItAndTheLevelsAboveIt)
{
    // The level whose token is cancelled, which answers must then be finished, and the title left
    // on top. Cancelling 1, for example, ends levels 1 and 2 and leaves 一 showing.
    struct Case {
        int cancelled;
        std::vector<bool> done;
        QString top;
    };
    const Case cases[] = {
        {2, {false, false, true}, QStringLiteral("二")},
        {1, {false, true, true}, QStringLiteral("一")},
        {0, {true, true, true}, QStringLiteral("外")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cancelled);
        openThreeLevels();
        levels[c.cancelled].token.cancel();
        ASSERT_TRUE(waitUntil([&] { return done() == c.done; }));
        for (int i = c.cancelled; i < 3; ++i)
            EXPECT_EQ(levels[i].answer->value(), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return topTitle() == c.top; }));
        EXPECT_EQ(outside->done(), false);
        // Levels below the cancelled one stay: cancelling 2 leaves two sheets and cancelling 1
        // leaves one. Cancelling 0 leaves none of the stack, but the outside alert then opens, so
        // the count is 1 and not 0.
        EXPECT_EQ(host->shownCount(), std::max(c.cancelled, 1));

        // Tidy up for the next case: the outside request ends last.
        for (Level &level : levels)
            level.token.cancel();
        ASSERT_TRUE(waitUntil([&] { return topTitle() == QStringLiteral("外"); }));
        h.key(Qt::Key_Escape);
        // The next pass counts sheets from zero, so the host has to be empty as well as the
        // request answered.
        ASSERT_TRUE(waitUntil([&] { return outside->done() && host->shownCount() == 0; }));
        // Fresh tokens are needed for the next pass: a request made with a cancelled token ends at
        // once and its level would not open.
        for (Level &level : levels)
            level = Level{};
    }
}

// Takes the stack down one level at a time, each in another way: Esc gives nullopt, Return gives
// 1, and a click on the first button gives 0.
TEST_F(StackedSheetsTest, EscEndsOnlyTheTopSheetAndTheOneBelowTakesTheKeysBack)
{
    openThreeLevels();
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return levels[2].answer->done(); }));
    EXPECT_EQ(levels[2].answer->value(), std::nullopt);
    h.settle();
    EXPECT_EQ(done(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(topTitle(), QStringLiteral("二"));

    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return levels[1].answer->done(); }));
    EXPECT_EQ(levels[1].answer->value(), 1) << "Return reached the sheet below once the top one ended";
    h.settle();
    EXPECT_FALSE(levels[0].answer->done());
    h.writePng(QStringLiteral("SheetHost-level1-back"));

    QQuickItem *sheet = host->currentSheet();
    // Filters by ancestor as well as by name, so the button found belongs to the sheet now on top
    // and not to another alert with the same object names.
    QQuickItem *cancel = ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        return item->objectName() == QStringLiteral("alertButton0") && sheet->isAncestorOf(item);
    });
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, h.sceneRect(cancel).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return levels[0].answer->done(); }));
    // Pressing 取消 is an answer with index 0, unlike Esc, which leaves the answer empty.
    EXPECT_EQ(levels[0].answer->value(), 0);
    ASSERT_TRUE(waitUntil([&] { return topTitle() == QStringLiteral("外"); })) << "the outside request's turn came";
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return outside->done(); }));
}

// A question over a sheet (a discard-changes alert over a form): once it is answered, the keys are
// back in the field of the sheet that had them, not on the sheet, so typing goes on where it was.
TEST_F(StackedSheetsTest, TheSheetBelowGivesTheKeysBackToTheFieldThatHadThem)
{
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    Pending<std::optional<QVariant>> dialog(host->present(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml")),
                                                          {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    h.settle();
    QQuickItem *field = h.require(QStringLiteral("suffixField"));
    field->forceActiveFocus(Qt::MouseFocusReason);
    h.settle();
    ASSERT_TRUE(field->hasActiveFocus());
    // Tries both ways of ending the alert, since an answer and a cancel must each return the
    // focus. The second pass also shows that it works again after a first return.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // Names the dialog by its model. The host finds the sheet whose view was given that object
        // and opens the alert over it instead of queuing it.
        Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("放弃修改？")), {}, &model));
        h.settle();
        ASSERT_EQ(host->shownCount(), 2);
        EXPECT_FALSE(field->hasActiveFocus());
        QTest::keyClick(field->window(), Qt::Key(key));
        ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
        h.settle();
        EXPECT_EQ(host->shownCount(), 1);
        EXPECT_TRUE(field->hasActiveFocus()) << "the keys are on "
                                             << (field->window()->activeFocusItem()
                                                     ? field->window()->activeFocusItem()->metaObject()->className()
                                                     : "nothing");
    }
    // Sent to the window, not to the field, so the letter arrives just when the field really holds
    // the focus.
    QTest::keyClick(field->window(), 'x');
    EXPECT_TRUE(field->property("text").toString().endsWith(QStringLiteral("x"))) << "typing goes on in the field";
    model.cancel();
    ASSERT_TRUE(waitUntil([&] { return dialog.done(); }));
}

// Covers the three places a request can be in when the window goes: below another sheet, on top,
// and in the queue.
TEST_F(StackedSheetsTest, ClosingTheWindowWithTwoUpEndsEveryWait)
{
    Pending<std::optional<int>> first(presentAlert(*host, twoButtons(QStringLiteral("一"))));
    h.settle();
    Pending<std::optional<int>> second(presentAlert(*host, twoButtons(QStringLiteral("二")), {}, host->currentSheet()));
    Pending<std::optional<int>> waiting(presentAlert(*host, twoButtons(QStringLiteral("外"))));
    h.settle();
    ASSERT_EQ(host->shownCount(), 2);
    h.window()->close();
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done() && waiting.done(); }));
    EXPECT_EQ(first.value(), std::nullopt);
    EXPECT_EQ(second.value(), std::nullopt);
    EXPECT_EQ(waiting.value(), std::nullopt);
    EXPECT_EQ(host->shownCount(), 0);
    EXPECT_EQ(host->waitingCount(), 0);
}

// Checks what a request may pass to say which sheet it comes from. A match puts two sheets up with
// none waiting. No match leaves one up and one waiting.
TEST_F(StackedSheetsTest, ARequestNamesItsSheetByViewItemOrModelElseWaits)
{
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    const QUrl view(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml"));
    Pending<std::optional<QVariant>> dialog(host->present(view, {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    h.settle();
    QQuickItem *dialogView = host->currentSheet();
    ASSERT_NE(dialogView, nullptr);
    QObject stranger;
    // value(0) gives null for an empty list, so a view without children fails the assertion below
    // instead of reading out of range.
    QQuickItem *inside = dialogView->childItems().value(0);
    ASSERT_NE(inside, nullptr);

    struct Case {
        const char *name;
        SheetHost::Over over;
        bool stacks;
    };
    const Case cases[] = {
        {"the sheet's view", SheetHost::Over(dialogView), true},
        {"an item inside it", SheetHost::Over(inside), true},
        {"its model", SheetHost::Over(&model), true},
        {"any sheet", SheetHost::Over::anySheet(), true},
        {"an object of no sheet", SheetHost::Over(&stranger), false},
        {"nothing", SheetHost::Over(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case. Its cancel ends the alert whether it was shown or still queued, and
        // leaves the dialog on top for the next case.
        platform::CancelToken token;
        Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("提示")), token, c.over));
        h.settle();
        EXPECT_EQ(host->shownCount(), c.stacks ? 2 : 1);
        EXPECT_EQ(host->waitingCount(), c.stacks ? 0 : 1);
        token.cancel();
        ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
        h.settle();
        EXPECT_EQ(host->currentSheet(), dialogView);
    }
    model.cancel();
    ASSERT_TRUE(waitUntil([&] { return dialog.done(); }));
}

// The alert must follow the sheet it belongs to into the child window, where the user is looking,
// and not open in the main window behind it.
TEST_F(StackedSheetsTest, ASheetOverAChildWindowSheetOpensInThatWindow)
{
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    Pending<std::optional<QVariant>> own(host->present(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml")),
                                                       {{QStringLiteral("model"), QVariant::fromValue(&model)}}, {},
                                                       SheetHost::Presentation::childWindow));
    h.settle();
    QQuickWindow *sheetWindow = host->currentSheetWindow();
    ASSERT_NE(sheetWindow, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sheetWindow->isVisible(); }));

    Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("提示")), {}, &model));
    h.settle();
    ASSERT_EQ(host->shownCount(), 2);
    // currentSheetWindow reports a window made for the top sheet itself. The alert is a popup
    // inside the dialog's window, so this is null although the alert is in a child window.
    ASSERT_EQ(host->currentSheetWindow(), nullptr) << "the alert fits the sheet's window";
    EXPECT_EQ(host->currentSheet()->window(), sheetWindow);
    // Keys go to the dialog's window, the one both sheets live in. The first Esc ends the alert
    // and the second, further down, ends the dialog.
    QTest::keyClick(sheetWindow, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
    h.settle();
    EXPECT_FALSE(own.done()) << "Esc ended only the alert over the sheet";
    EXPECT_EQ(host->currentSheetWindow(), sheetWindow);
    QTest::keyClick(sheetWindow, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return own.done(); }));
}

// The application lock holds the window's sheets: nothing asked for meanwhile opens, from
// outside a sheet or from the sheet already shown. The release shows them as they were asked
// for; a sheet that ends under the hold lets none that waits take its place.
TEST_F(SheetHostTest, AHeldHostOpensNothingUntilReleasedThenShowsWhatWasAsked)
{
    platform::CancelToken beforeToken;
    Pending<std::optional<int>> before(presentAlert(*host, twoButtons(QStringLiteral("之前")), beforeToken));
    h.settle();
    ASSERT_NE(host->currentSheet(), nullptr);
    QQuickItem *shown = host->currentSheet();

    // The sheet already up stays. The three requests that follow are all kept back, including the
    // one that names the shown sheet and would otherwise stack at once.
    host->setHeld(true);
    platform::CancelToken droppedToken;
    Pending<std::optional<int>> over(presentAlert(*host, twoButtons(QStringLiteral("之上")), {}, shown));
    Pending<std::optional<int>> dropped(presentAlert(*host, twoButtons(QStringLiteral("取消的")), droppedToken));
    Pending<std::optional<int>> outside(presentAlert(*host, twoButtons(QStringLiteral("之外"))));
    h.settle();
    EXPECT_EQ(host->shownCount(), 1);
    EXPECT_EQ(host->heldCount(), 3);
    EXPECT_EQ(host->currentSheet(), shown);
    // A token still works under the hold: its request ends without having been shown, and the held
    // count goes from 3 to 2.
    droppedToken.cancel();
    ASSERT_TRUE(waitUntil([&] { return dropped.done(); }));
    EXPECT_EQ(host->heldCount(), 2);

    // Each request goes where it would have gone without the hold: 之上 opens over the shown sheet,
    // giving two up, and 之外 joins the queue as the one waiting.
    host->setHeld(false);
    h.settle();
    EXPECT_EQ(host->shownCount(), 2) << "the request from the shown sheet opens over it";
    EXPECT_EQ(host->waitingCount(), 1);
    EXPECT_EQ(h.accessibleName(host->currentSheet()->findChild<QQuickItem *>(QStringLiteral("alertTitle"))),
              QStringLiteral("之上"));

    host->setHeld(true);
    // Ending the bottom sheet takes the one over it along. That frees the host, but the hold keeps
    // 之外 back until the release below.
    beforeToken.cancel();
    ASSERT_TRUE(waitUntil([&] { return over.done() && before.done(); }));
    h.settle();
    EXPECT_EQ(host->shownCount(), 0);
    EXPECT_FALSE(outside.done());
    host->setHeld(false);
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() != nullptr; }));
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return outside.done(); }));
}
