// Files handed over from outside a file pane (the quick-upload hand-off): held until a login,
// filtered by name, limited by the membership's single-file size and by the space left, then
// queued as single uploads into the root folder; and their copies deleted once uploaded.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/shell/app/QuickUploadHandOff.h"

#include <QDir>
#include <QFile>

#include <limits>

namespace quorvel::test {
namespace {

// The cast keeps products in 64 bits: 5 * kGiB is 5368709120, more than a 32-bit int can hold.
constexpr qint64 kGiB = qint64(1) << 30;

class IntakeTest : public AppEnvironmentTest {
protected:
    // The demo account's membership mark and space (bytes).
    void setProfile(qint64 mark, qint64 total = qint64(1) << 50, qint64 used = 0)
    {
        // The method above hides the base class's overloads of the same name, so the qualified
        // call is what reaches the one taking a pair.
        AppEnvironmentTest::setProfile(mark, std::pair{total, used});
    }
    // An environment whose upload engine queues but starts nothing: these tests are about
    // what reaches the queue.
    void makeQueueOnlyEnvironment()
    {
        makeEnvironment();
        // Has to come before the first hand-over: set later, a task could already have begun
        // reading a file of several GiB, and counts could shift as tasks change.
        env().uploadEngine().setMaxConcurrent(0);
    }
    void signedInAs(qint64 mark, qint64 total = qint64(1) << 50, qint64 used = 0)
    {
        // The order matters: the service's answers and the stored session must exist before the
        // environment is built, and the refresh is run to its end because the size limit is read
        // from the user information. With none held, nothing would be refused by size.
        setProfile(mark, total, used);
        storeSession();
        makeQueueOnlyEnvironment();
        run(env().screenServices().account.refreshUserInfo());
        ASSERT_TRUE(env().screenServices().account.userInfo());
    }
    // A file of that size (sparse: it takes no room).
    QUrl file(const QString &name, qint64 size = 4)
    {
        // A second call with the same name truncates and resizes the same file and returns the
        // same URL, which is how the tests hand over duplicates.
        const QString path = QDir(m_folder.filePath(QStringLiteral("handed"))).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));
        return QUrl::fromLocalFile(path);
    }
    const czk::UploadTaskList &tasks() { return env().uploadEngine().tasks(); }
    QStringList queuedNames()
    {
        QStringList names;
        for (const auto &task : tasks())
            names << task.fileName;
        return names;
    }
    // Hands the files over and waits until the intake has finished with them.
    void handOver(const QList<QUrl> &urls, qsizetype queued)
    {
        // `queued` is the length of the whole queue afterwards, not the number added. The wait
        // ends as soon as that length is reached; settle() then gives surplus tasks time to
        // arrive, and the second check catches them.
        env().enqueueExternalUploads(urls);
        ASSERT_TRUE(waitUntil([&] { return tasks().size() == queued; }));
        settle();
        EXPECT_EQ(tasks().size(), queued);
    }
    // Without a prompt this is an empty string, so a comparison with a title simply fails instead
    // of dereferencing nothing.
    QString guideTitle() { return env().membershipGuide() ? env().membershipGuide()->title : QString(); }
};

TEST_F(IntakeTest, TheSingleFileLimitFollowsTheMembership)
{
    signedInAs(0);
    // The limit is inclusive: 5 GiB exactly passes and one byte more is refused. The rest of the
    // batch goes on, and with 2^50 bytes free the space check cannot interfere.
    handOver({file("exact.bin", 5 * kGiB), file("over.bin", 5 * kGiB + 1), file("small.txt")}, 2);
    EXPECT_EQ(queuedNames(), (QStringList{"exact.bin", "small.txt"}));
    EXPECT_EQ(env().membershipGuide(), MembershipGuideConfig::uploadOver5GB());
    EXPECT_EQ(guideTitle(), QStringLiteral("单文件大于5GB不能上传"));
    for (const auto &task : tasks()) {
        EXPECT_EQ(task.targetDirectoryId, "0");
        EXPECT_EQ(task.shareId, std::nullopt);
        EXPECT_EQ(task.groupId, std::nullopt);
    }

    env().screenServices().membership.dismissMembershipGuide();
    setProfile(12);
    // setProfile changes what the service answers; the information the environment holds follows
    // with this refresh.
    run(env().screenServices().account.refreshUserInfo());
    // 6 GiB would have been refused under mark 0, so its passing shows the new limit. The expected
    // 3 is the two earlier tasks plus this one.
    handOver({file("six.bin", 6 * kGiB), file("fifteen+1.bin", 15 * kGiB + 1)}, 3);
    EXPECT_EQ(queuedNames().first(), "six.bin") << "new tasks come first";
    EXPECT_EQ(guideTitle(), QStringLiteral("单文件大于15GB不能上传")) << "a trial member";

    env().screenServices().membership.dismissMembershipGuide();
    setProfile(11);
    run(env().screenServices().account.refreshUserInfo());
    // One file handed over twice gives one task, hence 3 + 1 = 4.
    handOver({file("huge.bin", 40 * kGiB), file("huge.bin", 40 * kGiB)}, 4);
    EXPECT_FALSE(env().membershipGuide()) << "from the experience level up there is no limit";
}

TEST_F(IntakeTest, WithoutUserInformationNothingIsRefusedBySize)
{
    setProfile(0);
    storeSession();
    makeEnvironment();
    // The session is restored but no profile has been fetched, the state in which no limit can be
    // known.
    ASSERT_FALSE(env().screenServices().account.userInfo());
    std::optional<MembershipGuideConfig> prompt;
    qint64 total = 0;
    czk::UploadEngine::UploadItem big;
    big.size = std::numeric_limits<qint64>::max();
    czk::UploadEngine::UploadItem unknown;
    // The accepted items are returned; the prompt and the byte total come back through the last
    // two arguments. Two items of the largest qint64 would overflow a plain sum.
    const auto accepted = env().screenServices().membership.applyUploadSizeLimit({big, big, unknown}, prompt, total);
    EXPECT_EQ(accepted.size(), 3);
    EXPECT_FALSE(prompt);
    EXPECT_EQ(total, std::numeric_limits<qint64>::max()) << "the sum holds at the largest value instead of wrapping";

    // A saturated total meets the space check like any other.
    setProfile(0, 10 * kGiB, 0);
    const auto guide = run(env().screenServices().membership.spaceGuide(total));
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->title, QStringLiteral("剩余空间不足"));
}

TEST_F(IntakeTest, TheFilterDropsExactNamesAndSuffixesCaseSensitively)
{
    signedInAs(11);
    // The list is split at commas and the blank before *.tmp is ignored. Exact names drop
    // .DS_Store, Thumbs.db and Desktop.ini, the suffix drops a.tmp; Thumbs.db.bak stays because a
    // plain entry must match the whole name.
    m_defaults->set(QStringLiteral("uploadFilter"), QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini, *.tmp"));
    handOver({file(".DS_Store"), file("Thumbs.db"), file("Thumbs.db.bak"), file("thumbs.db"), file("a.tmp"),
              file("b.TMP"), file("Desktop.ini")},
             3);
    // Within one batch the order of the hand-over is kept, although a later batch goes in front of
    // earlier ones.
    EXPECT_EQ(queuedNames(), (QStringList{"Thumbs.db.bak", "thumbs.db", "b.TMP"}));

    env().enqueueExternalUploads({QUrl("https://example.com/a.txt"), QUrl("quorvel://quickupload")});
    env().enqueueExternalUploads({});
    // No change is expected, so there is no condition to wait for; settling gives a wrongly
    // accepted URL the turns it would need to reach the queue.
    settle();
    EXPECT_EQ(tasks().size(), 3) << "web URLs are no files";
}

TEST_F(IntakeTest, FilesWaitForALoginAndTakeTheFilterOfThatMoment)
{
    setProfile(11);
    makeQueueOnlyEnvironment();
    env().enqueueExternalUploads({file("a.txt"), file("b.log"), QUrl("https://example.com/c")});
    env().enqueueExternalUploads({file("a.txt")});
    // Web URLs are dropped on arrival, while the filter and the removal of duplicates wait for the
    // login: a.txt, b.log and a.txt again make 3.
    EXPECT_EQ(env().sessionServices().pendingExternalUploads().size(), 3) << "unfiltered, duplicates kept";
    settle();
    EXPECT_TRUE(tasks().isEmpty());

    // Set after the hand-over and before the login, so b.log is dropped only if the filter is read
    // when the files are released.
    m_defaults->set(QStringLiteral("uploadFilter"), QStringLiteral("*.log"));
    logIn();
    EXPECT_TRUE(env().sessionServices().pendingExternalUploads().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return tasks().size() == 1; }));
    settle();
    EXPECT_EQ(queuedNames(), QStringList{"a.txt"}) << "the queue keeps one task per file and folder";
}

TEST_F(IntakeTest, TheSpacePromptReplacesTheSizePromptAndHoldsTheBatchBack)
{
    // 10 GiB less 9 GiB used leaves 1 GiB: two.bin at 2 GiB is too much, half.bin fits.
    signedInAs(0, 10 * kGiB, 9 * kGiB);
    const auto spaceCalls = [&] { return requestsTo(QStringLiteral("/files/index_info")).size(); };
    env().enqueueExternalUploads({file("over.bin", 5 * kGiB + 1)});
    ASSERT_TRUE(waitUntil([&] { return env().membershipGuide().has_value(); }));
    settle();
    EXPECT_EQ(guideTitle(), QStringLiteral("单文件大于5GB不能上传"));
    EXPECT_EQ(spaceCalls(), 0u) << "every file refused by size: no space check";

    // One file breaks the size limit and the other the space. Both prompts would apply, and the
    // one about space is shown.
    env().enqueueExternalUploads({file("over.bin", 5 * kGiB + 1), file("two.bin", 2 * kGiB)});
    ASSERT_TRUE(waitUntil([&] { return guideTitle() == QStringLiteral("剩余空间不足"); }));
    settle();
    EXPECT_TRUE(tasks().isEmpty()) << "nothing of the batch is queued";
    EXPECT_EQ(spaceCalls(), 1u);

    env().screenServices().membership.dismissMembershipGuide();
    handOver({file("half.bin", kGiB / 2)}, 1);
    EXPECT_FALSE(env().membershipGuide());
}

TEST_F(IntakeTest, AFinishedUploadDeletesItsHandOffCopy)
{
    makeEnvironment();
    const QString folder = *QuickUploadHandOff::folder(m_downloads);
    // The copy sits in a subfolder of its own, which is removed along with it; the hand-off folder
    // above must remain.
    const QString copy = folder + QStringLiteral("/F00D/report.pdf");
    QDir().mkpath(QFileInfo(copy).path());
    QFile(copy).open(QIODevice::WriteOnly);
    const QString own = file("own.txt").toLocalFile();
    czk::UploadTaskState task;
    task.fileName = QStringLiteral("report.pdf");
    task.sourcePath = copy;
    // The completion callback is called by hand, so neither a login nor a transfer is needed; the
    // task's source path decides whether something is deleted.
    env().uploadEngine().onCompleted(task);
    task.sourcePath = own;
    env().uploadEngine().onCompleted(task);
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(QFileInfo(copy).path()); }));
    EXPECT_TRUE(QFileInfo::exists(own)) << "a file of the user's own is never touched";
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
} // namespace quorvel::test
