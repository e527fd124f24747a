/*
 * Puts questions to coroutine prompts and plays the user who answers, closes, replaces or cancels
 * them. await() starts a prompt and stores its result, the test acts on the prompt object, and
 * waitUntil() lets the coroutine resume before the result is read. The remaining tests check
 * smaller helpers on their own: the upload filter list, the move of old log files, the membership
 * prompts and the clipboard counter.
 */
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/FolderChoicePrompt.h"
#include "Quorvel/foundation/chrome/AppLogs.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/features/security/SecurityVerificationPanel.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "platform/defaults/UserDefaults.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Starts the question and keeps its answer once it is given.
template<typename T>
void await(QCoro::Task<std::optional<T>> task, std::optional<std::optional<T>> &answer)
{
    // The lambda captures nothing and takes the task as a parameter, because parameters live in
    // the coroutine's frame while captures would go with the temporary lambda at the end of this
    // statement. The answer is held by reference, so the caller's variable must outlive the
    // question.
    [](QCoro::Task<std::optional<T>> t, std::optional<std::optional<T>> &out) -> QCoro::Task<void> {
        // The outer optional tells whether the question has ended, the inner one whether it got an
        // answer: a closed prompt leaves the outer set and the inner empty.
        out = co_await t;
    }(std::move(task), answer);
}

TEST(AwaitablePrompts, TheVerificationPanelAnswersOneQuestionAtATime)
{
    SecurityVerificationPanel panel;
    std::optional<std::optional<QString>> first;
    std::optional<std::optional<QString>> second;
    await(panel.present(QUrl(QStringLiteral("https://captcha.zarn.example/"))), first);
    EXPECT_TRUE(panel.isPresented());
    EXPECT_EQ(panel.url(), QUrl(QStringLiteral("https://captcha.zarn.example/")));
    await(panel.present(QUrl(QStringLiteral("https://other/"))), second);
    // Checked without waiting: a question the panel turns down ends within the call itself, while
    // the first one stays open and still gets its answer below.
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << "asked while shown, it answers nothing at once";
    EXPECT_FALSE(first);
    panel.answer(QStringLiteral("123456"));
    ASSERT_TRUE(test::waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, QStringLiteral("123456"));
    EXPECT_FALSE(panel.isPresented());

    // The same panel is asked again after an answer, so it has to be ready for a new question.
    // Closing it ends the question with an empty inner value, as opposed to leaving it pending.
    std::optional<std::optional<QString>> closed;
    await(panel.present(QUrl(QStringLiteral("https://captcha.zarn.example/"))), closed);
    panel.close();
    ASSERT_TRUE(test::waitUntil([&] { return closed.has_value(); }));
    EXPECT_FALSE(*closed);

    // Its token cancelled (the program ends), the panel goes and answers nothing.
    platform::CancelToken ending;
    std::optional<std::optional<QString>> ended;
    await(panel.present(QUrl(QStringLiteral("https://captcha.zarn.example/")), ending), ended);
    EXPECT_TRUE(panel.isPresented());
    // Cancelling the caller's token reaches the question already shown, and the panel also has to
    // hide itself, since nobody calls close() here.
    ending.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return ended.has_value(); }));
    EXPECT_FALSE(*ended);
    EXPECT_FALSE(panel.isPresented());
}

// The rule is the reverse of the verification panel's: there the newer question gives way, here it
// takes over and the older one ends without a choice.
TEST(AwaitablePrompts, AFolderQuestionReplacedByANewOneIsCancelled)
{
    FolderChoicePrompt prompt;
    std::optional<std::optional<QString>> first;
    std::optional<std::optional<QString>> second;
    await(prompt.chooseFolder(FolderChoice{QStringLiteral("选择「a」的保存位置"), QStringLiteral("下载到此处"),
                                           QStringLiteral("/tmp")}),
          first);
    EXPECT_TRUE(prompt.isActive());
    EXPECT_EQ(prompt.message(), QStringLiteral("选择「a」的保存位置"));
    EXPECT_EQ(prompt.folder(), QUrl::fromLocalFile(QStringLiteral("/tmp")));
    await(prompt.chooseFolder(FolderChoice{QStringLiteral("b"), QStringLiteral("下载到此处"), QStringLiteral("/")}),
          second);
    ASSERT_TRUE(test::waitUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(*first);
    prompt.choose(QUrl::fromLocalFile(QStringLiteral("/srv/downloads")));
    ASSERT_TRUE(test::waitUntil([&] { return second.has_value(); }));
    EXPECT_EQ(*second, QStringLiteral("/srv/downloads"));
    EXPECT_FALSE(prompt.isActive());
}

TEST(UploadFilterPatterns, SplitAtCommasTrimmedOfSpacesAndTabs)
{
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("d.json")));
    EXPECT_EQ(uploadFilterPatterns(defaults), (QStringList{".DS_Store", "Thumbs.db", "Desktop.ini"})) << "never written";
    // Each piece loses its outer blanks and empty pieces are dropped: "\tThumbs.db " gives
    // "Thumbs.db", and ",," adds nothing. The space inside "Desk top.ini" stays. A stored list
    // replaces the built-in one, so "Desktop.ini" is no longer there.
    defaults.set(QStringLiteral("uploadFilter"), QStringLiteral(" .DS_Store,\tThumbs.db ,, *.tmp ,Desk top.ini"));
    EXPECT_EQ(uploadFilterPatterns(defaults),
              (QStringList{".DS_Store", "Thumbs.db", "*.tmp", "Desk top.ini"}));
}

TEST(AppLogs, OldLogsMoveIntoTheLogsFolderWithoutOverwriting)
{
    QTemporaryDir folder;
    const QString support = folder.filePath(QStringLiteral("data"));
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    // The assertion needs a function that returns void, and on failure it leaves only this lambda,
    // not the test. The file is closed when the QFile goes out of scope, so the bytes are on hand
    // for the move.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(support + QStringLiteral("/Quorvel/TransferLogs/failures.log"), "old");
    // kept.log exists in both folders with different bytes, which is the clash the test is about:
    // afterwards the old copy is still in TransferLogs and the new one still reads "new".
    write(support + QStringLiteral("/Quorvel/TransferLogs/kept.log"), "old");
    write(support + QStringLiteral("/Quorvel/Logs/kept.log"), "new");
    write(temporary + QStringLiteral("/audio_debug.log"), "audio");
    EXPECT_EQ(appLogsDirectory(support), support + QStringLiteral("/Quorvel/Logs"));
    migrateLegacyLogFiles(support, temporary);
    EXPECT_TRUE(QFile::exists(support + QStringLiteral("/Quorvel/Logs/failures.log")));
    EXPECT_TRUE(QFile::exists(support + QStringLiteral("/Quorvel/TransferLogs/kept.log")))
        << "a name the logs folder holds stays where it was";
    QFile kept(support + QStringLiteral("/Quorvel/Logs/kept.log"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "new");
    // The file from the temporary folder changes its name on the way: audio_debug.log becomes
    // audio.log.
    EXPECT_TRUE(QFile::exists(support + QStringLiteral("/Quorvel/Logs/audio.log")));
}

TEST(MembershipGuideConfig, TheUploadPromptsAreMadeOnceWithTheSharedText)
{
    const auto &over5 = MembershipGuideConfig::uploadOver5GB();
    EXPECT_EQ(over5.title, QStringLiteral("单文件大于5GB不能上传"));
    EXPECT_EQ(over5.desc, QStringLiteral("升级体验VIP及以上支持115GB大文件上传"));
    EXPECT_EQ(over5.primary, MembershipGuideAction::upgradeVIP());
    EXPECT_FALSE(over5.secondary);
    EXPECT_TRUE(over5.showScrim);
    // The upload prompts are shared objects, so a second call returns the same id.
    // insufficientSpace() makes a new prompt with a new id on each call, even for the same
    // argument.
    EXPECT_EQ(MembershipGuideConfig::uploadOver5GB().id, over5.id);
    EXPECT_EQ(MembershipGuideConfig::uploadOver15GB().title, QStringLiteral("单文件大于15GB不能上传"));
    EXPECT_NE(MembershipGuideConfig::insufficientSpace(false).id, MembershipGuideConfig::insufficientSpace(false).id);
}

TEST(PasteboardChangeCounter, CountsEveryChangeOfTheClipboard)
{
    auto &counter = PasteboardChangeCounter::general();
    // The counter is shared, so earlier changes may already be in it; only the difference from
    // here counts.
    const qint64 before = counter.changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("one"));
    QGuiApplication::clipboard()->setText(QStringLiteral("two"));
    // Changes may be reported through the event loop, hence the wait. The exact + 2 demands that
    // two quick changes are not merged into one.
    EXPECT_TRUE(test::waitUntil([&] { return counter.changeCount() == before + 2; }));
}

} // namespace
} // namespace quorvel
