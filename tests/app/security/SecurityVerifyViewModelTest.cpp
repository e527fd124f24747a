// The six-digit key entry without a window: what reaches the check, once, and what follows its
// answer.
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

#include <qcoro/qcorotimer.h>

using quorvel::SecurityVerifyViewModel;

namespace {

// Plays the check behind the key entry: it records each key that arrives, answers from a queue and
// counts close requests. The callbacks capture this object, so it has to outlive the models it
// makes; the tests declare it first for that reason.
struct Checks {
    std::vector<QString> keys;
    // A text refuses the key and becomes the error shown, while nullopt accepts it. An empty queue
    // accepts too, so a test only queues its refusals.
    std::deque<std::optional<QString>> answers;
    int closes = 0;

    std::unique_ptr<SecurityVerifyViewModel> model()
    {
        auto made = std::make_unique<SecurityVerifyViewModel>(
            QStringList{}, [this](QString key) -> QCoro::Task<std::optional<QString>> {
                keys.push_back(key);
                // Suspending here keeps the check pending for 20 ms, which lets a test press keys
                // while it runs.
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
                std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                co_return answer;
            },
            [] {}, [this] { ++closes; });
        // Both waits are cut to 30 ms to keep the tests quick. They are plain members, so a test
        // can change them again before entering a key.
        made->shakeDuration = std::chrono::milliseconds(30);
        made->successDelay = std::chrono::milliseconds(30);
        return made;
    }
};

TEST(SecurityVerifyViewModel, PastedOrTypedNumberCharactersReachTheCheckOnceAndUnchanged)
{
    Checks checks;
    auto pasted = checks.model();
    // Eight digits arrive at once; the first six fill the entry and start the check, and 7 and 8
    // are dropped.
    pasted->paste(QStringLiteral("12345678"));
    pasted->keyPressed(Qt::Key_7, QStringLiteral("7")); // while the check runs
    pasted->paste(QStringLiteral("9"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return checks.closes == 1; }));
    EXPECT_EQ(checks.keys, std::vector<QString>{QStringLiteral("123456")});

    // Only the keys are cleared. The close count runs on, which is why the second model is awaited
    // with a count of 2.
    checks.keys.clear();
    auto typed = checks.model();
    // Full-width digits count as number characters and are passed on in that form, not turned into
    // ASCII. Of these six characters the letter is dropped, which leaves five.
    for (const QString &character : {QStringLiteral("１"), QStringLiteral("a"), QStringLiteral("２"), QStringLiteral("３"),
                                     QStringLiteral("４"), QStringLiteral("５")})
        typed->keyPressed(0, character);
    EXPECT_EQ(typed->codeLength(), 5) << "the letter is not taken";
    // The hyphen is dropped from the paste and the full-width six completes the key, so the check
    // starts.
    typed->paste(QStringLiteral("-６"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return checks.closes == 2; }));
    EXPECT_EQ(checks.keys, std::vector<QString>{QStringLiteral("１２３４５６")});
}

TEST(SecurityVerifyViewModel, ARefusalShakesThenEmptiesAndAnAcceptanceClosesOnceAfterItsDelay)
{
    Checks checks;
    // One refusal is queued, so the first key fails and the second finds the queue empty and is
    // accepted.
    checks.answers = {QStringLiteral("安全密钥错误")};
    auto model = checks.model();
    // The default delay is read from a fresh model because model() has already shortened its own.
    EXPECT_EQ(SecurityVerifyViewModel({}, {}, {}, {}).successDelay, std::chrono::milliseconds(450));
    QSignalSpy focus(model.get(), &SecurityVerifyViewModel::focusRequested);
    model->paste(QStringLiteral("654321"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == SecurityVerifyViewModel::Error; }));
    EXPECT_EQ(model->errorText(), QStringLiteral("安全密钥错误"));
    EXPECT_TRUE(model->shake());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == SecurityVerifyViewModel::Input; }));
    EXPECT_FALSE(model->shake());
    EXPECT_EQ(model->codeLength(), 0);
    EXPECT_EQ(focus.count(), 1);

    model->paste(QStringLiteral("123456"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == SecurityVerifyViewModel::Success; }));
    EXPECT_EQ(model->codeLength(), 6) << "all cells stay filled";
    EXPECT_EQ(checks.closes, 0);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return checks.closes == 1; }));
    // The condition never holds, so this is simply a 100 ms wait, over three times the success
    // delay, in which a second close would show.
    quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(checks.closes, 1);
}

} // namespace

namespace {

TEST(SecurityVerifyView, ThePastedKeyFillsTheCellsAndAnAcceptedOneTurnsThemGreen)
{
    Checks checks;
    auto model = checks.model();
    // This has to be set before the key is pasted, since acceptance starts the delay.
    model->successDelay = std::chrono::seconds(60); // held in its success state for the pictures
    quorvel::test::ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/SecurityVerifyView.qml")),
                       {{QStringLiteral("model"), QVariant::fromValue(model.get())}}));
    QQuickItem *entry = h.require(QStringLiteral("securityKeyEntry"));
    entry->forceActiveFocus();
    // Screen readers learn the field by its name, never the digits.
    EXPECT_EQ(h.accessibleTree().passwordFields, QStringList{QStringLiteral("安全密钥")});
    // The spaces are skipped and the first six of the eight digits are taken, giving 123456.
    QGuiApplication::clipboard()->setText(QStringLiteral("12 34 56 78"));
    h.key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == SecurityVerifyViewModel::Success; }));
    EXPECT_EQ(checks.keys, std::vector<QString>{QStringLiteral("123456")});
    h.settle();
    h.writeVariants(QStringLiteral("security-verify-success"), {}, {QStringLiteral("zh-Hans")});
    // The delayed close is still a minute away, so the one close counted here comes from this
    // call.
    model->close();
    EXPECT_EQ(checks.closes, 1);
}

} // namespace
