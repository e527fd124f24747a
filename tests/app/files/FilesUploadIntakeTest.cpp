// The upload intake of a file pane over real local trees in temporary folders, uploading for
// real through the upload engine to the stand-in: the filter, the scan's limits, the
// membership's single-file limit and the space check; the first file, the batched feeder and
// the waiting rules; the cloud folders, the fed files' targets, oversized files and the
// summary. The cloud end state is the stand-in's tree set beside the local one.
#include "tests/app/files/FilesPaneFixture.h"

#include "CoreZarnKit/upload/FolderUploadCoordinator.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/features/files/intake/FilesUploadIntake.h"
#include "Quorvel/features/transfers/TransferViewModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

namespace intake = FilesUploadIntake;
using czk::UploadEngine;
using czk::UploadTaskState;
using Status = UploadTaskState::Status;

// 64 bits wide before the shift, because the multiples used below, such as 5 × 2^30 =
// 5,368,709,120, do not fit into 32 bits.
constexpr qint64 kGiB = qint64(1) << 30;

// A folder of 50,000 empty files, made once for the whole test binary (and removed with it).
QTemporaryDir &bigTree()
{
    // Shared by every test that asks for it, so a test that adds a file has to take it away again
    // to keep the count at 50,000.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QString folder = dir.filePath(QStringLiteral("big"));
        QDir().mkpath(folder);
        // The files are made relative to an open descriptor of the folder: each takes one call
        // that neither opens the file nor resolves the whole path again, which counts at 50,000 of
        // them.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_DIRECTORY | O_RDONLY);
        for (int n = 0; n < 50000; ++n)
            ::mknodat(fd, ("f" + QByteArray::number(n)).constData(), S_IFREG | 0644, 0);
        ::close(fd);
    }
    return dir;
}

// A folder tree in a form that can be compared and printed. Equality goes by the lists' order, so
// both sides have to list their paths sorted; expectedTree sorts, and remoteTree keeps the order
// of the answer.
struct Tree {
    QStringList folders;
    // "path size SHA-1" per file.
    QStringList files;
    bool operator==(const Tree &) const = default;
};

// GoogleTest finds this by its name and argument type and prints both trees when a comparison
// fails; without it the output would be raw bytes. It has to stay in the namespace of Tree.
void PrintTo(const Tree &tree, std::ostream *out)
{
    *out << "folders: " << tree.folders.join(QStringLiteral(", ")).toStdString()
         << "\nfiles: " << tree.files.join(QStringLiteral(", ")).toStdString();
}

// Drives a pane's upload into a fresh cloud folder from a temporary local one and records each
// toast as it appears. The upload runs as a coroutine whose waits hang on the manual clock, so
// tests wait with drive, which moves that clock, and then compare toasts, engine tasks and the two
// trees.
class UploadIntakeTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_target = makeFolder(QStringLiteral("0"), QStringLiteral("上传目标"), 0);
        m_pane = makePane(false, std::nullopt, false, false);
        // Toasts replace one another, so each is copied when it appears. A change that leaves no
        // current toast, such as one going away, adds nothing. The log is in order, which lets
        // tests compare whole sequences.
        QObject::connect(m_pane->toasts(), &FilesToast::changed, [this] {
            if (m_pane->toasts()->current())
                m_toasts << m_pane->toasts()->current()->text();
        });
    }
    void TearDown() override
    {
        // A folder's upload still under way (a case that failed before it ended) writes its end
        // into this fixture: it finishes first.
        const auto ended = [](const QCoro::Task<void> &task) { return task.isReady(); };
        // Waiting with drive and not with a plain wait: an upload that sleeps on the manual clock
        // would otherwise never get to its end.
        EXPECT_TRUE(drive([&] { return std::ranges::all_of(m_running, ended); }, kLongScan));
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // How long a scan of the 50,000 files may take before a case gives up on it: one takes a
    // second or two, and over 20 under the sanitizers on a machine at a load of 120.
    static constexpr std::chrono::seconds kLongScan{120};

    UploadEngine &engine() { return env().uploadEngine(); }
    QString local(const QString &rel) const { return m_local.filePath(rel); }
    // Writes the file, with the folders above it, below the temporary folder and returns its full
    // path. An existing file of that name is overwritten.
    QString file(const QString &rel, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(local(rel)).path());
        QFile out(local(rel));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return local(rel);
    }
    // A sparse file of that size: it takes no room on disk.
    QString sparse(const QString &rel, qint64 size)
    {
        QDir().mkpath(QFileInfo(local(rel)).path());
        QFile out(local(rel));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));
        return local(rel);
    }
    QString folder(const QString &rel)
    {
        QDir().mkpath(local(rel));
        return local(rel);
    }
    // The target is written into the link as given and need not exist, which is how the dangling
    // link is made.
    void link(const QString &target, const QString &rel)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(local(rel)).constData()), 0);
    }

    // Starts the pane's upload of the folder; m_done turns true once the call returns.
    void startFolder(const QString &path, bool *done = nullptr)
    {
        // A QCoro task starts running at the call and goes on to its first wait, so the first
        // toasts can be there when this returns. The task is kept so that TearDown can see whether
        // it has ended. The flag is only ever set to true: a test that uploads a second time has
        // to clear m_done first.
        m_running.push_back(uploadTask(m_pane.get(), QUrl::fromLocalFile(path), m_target, done ? done : &m_done));
    }
    // A static function whose arguments are copied into the coroutine's frame. A lambda with
    // captures would lose them once the lambda itself is gone, while the coroutine is still
    // suspended. The pane and the flag are only pointed to and have to outlive the task.
    static QCoro::Task<void> uploadTask(FilesViewModel *pane, QUrl folder, QString target, bool *done)
    {
        co_await pane->uploads()->uploadFolder(folder, target);
        *done = true;
    }
    // Spins the event loop, moving the environment's clock on by quarter seconds, until the
    // condition holds.
    bool drive(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(8))
    {
        return waitUntil(
            [&] {
                // The condition is asked before the clock moves, so a state that is already
                // reached is not driven past.
                if (condition())
                    return true;
                m_clock->advance(intake::kSuspendedPoll);
                return false;
            },
            limit);
    }
    bool allCompleted(qsizetype count)
    {
        const auto &tasks = engine().tasks();
        // Exactly this many tasks, each completed. For 0 it holds when the engine has no task at
        // all.
        return tasks.size() == count && std::all_of(tasks.cbegin(), tasks.cend(), [](const UploadTaskState &t) {
                   return t.status == Status::completed;
               });
    }
    // Uploads the folder and waits until the call has returned and `files` tasks completed.
    void uploadAndWait(const QString &path, qsizetype files)
    {
        startFolder(path);
        // Two conditions, because the call's return and the end of the last file's upload are
        // separate events. If the wait runs out, the toasts seen so far are printed as the trace
        // of how far the upload came.
        ASSERT_TRUE(drive([&] { return m_done && allCompleted(files); })) << toastLog();
    }

    // The stand-in's tree below the folder.
    Tree remoteTree(const QString &cid)
    {
        const QByteArray body = service().testControl(
            "POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/upload/tree"),
            QJsonDocument(QJsonObject{{"user_id", kDemoUserId}, {"cid", cid}}).toJson(QJsonDocument::Compact));
        const QJsonObject answer = QJsonDocument::fromJson(body).object();
        Tree tree;
        for (const auto &folder : answer.value(QStringLiteral("folders")).toArray())
            tree.folders << folder.toString();
        for (const auto &file : answer.value(QStringLiteral("files")).toArray()) {
            const QJsonObject f = file.toObject();
            // The same three fields in the same form as in expectedTree. JSON numbers arrive as
            // doubles, which are exact for whole numbers up to 2^53, far above the sizes used
            // here.
            tree.files << QStringLiteral("%1 %2 %3")
                              .arg(f.value(QStringLiteral("path")).toString())
                              .arg(qint64(f.value(QStringLiteral("size")).toDouble()))
                              .arg(f.value(QStringLiteral("sha1")).toString());
        }
        return tree;
    }
    // The local folder as the cloud should hold it below the target: the folder itself and
    // everything in it but links and the files the filter names.
    Tree expectedTree(const QString &path, const QStringList &patterns = {})
    {
        const QString name = QFileInfo(path).fileName();
        Tree tree;
        tree.folders << name;
        // Hidden entries are part of an upload and have to be listed. The System flag brings in
        // named pipes and broken links, which the walk has to see in order to leave them out on
        // purpose. Links to folders are not followed, so nothing is counted twice.
        QDirIterator walk(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QFileInfo info = walk.fileInfo();
            const QString rel = name + QLatin1Char('/') + QDir(path).relativeFilePath(info.filePath());
            // Links and what is neither a folder nor a regular file (a named pipe) are not uploaded.
            if (info.isSymLink() || (!info.isDir() && (!info.isFile() || matchesUploadFilter(rel, patterns))))
                continue;
            if (info.isDir()) {
                tree.folders << rel;
                continue;
            }
            QFile in(info.filePath());
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            QCryptographicHash sha1(QCryptographicHash::Sha1);
            sha1.addData(&in);
            // Upper-case hexadecimal, the form in which the service's tree gives the hash; the
            // comparison is by plain text.
            tree.files << QStringLiteral("%1 %2 %3").arg(rel).arg(info.size()).arg(QString::fromLatin1(sha1.result().toHex().toUpper()));
        }
        tree.folders.sort();
        tree.files.sort();
        return tree;
    }
    // Requests that created folders since the mark, their names.
    QStringList createdFolders() const
    {
        QStringList names;
        for (const auto &request : requestsAt(QStringLiteral("/files/add")))
            names << request.formItems().value(QStringLiteral("cname"));
        return names;
    }
    std::string toastLog() const { return m_toasts.join(QStringLiteral(" | ")).toStdString(); }
    QString guideTitle() { return env().membershipGuide() ? env().membershipGuide()->title : QString(); }
    void signedInAs(qint64 mark, qint64 total = qint64(1) << 50, qint64 used = 0)
    {
        // The profile is set at the service first and then read by the account, since the limits
        // are taken from the user information the account holds. The default total of 2^50 bytes
        // keeps the space check out of the way; 1000 and 990 leave room for 10 bytes.
        setProfile(mark, std::pair{total, used});
        run(env().screenServices().account.refreshUserInfo());
        ASSERT_TRUE(env().screenServices().account.userInfo());
    }
    // A copy of the first task with that file name, or nothing. It does not follow the task's
    // later progress, so a test asks again after each wait.
    std::optional<UploadTaskState> taskNamed(const QString &name)
    {
        for (const auto &task : engine().tasks()) {
            if (task.fileName == name)
                return task;
        }
        return std::nullopt;
    }

    QTemporaryDir m_local;
    QString m_target;
    std::unique_ptr<FilesViewModel> m_pane;
    QStringList m_toasts;
    bool m_done = false;
    std::vector<QCoro::Task<void>> m_running;
};

// ---- filter, scan and limits

TEST(UploadFilterTest, PatternsAreExactCaseSensitiveNamesOrSuffixes)
{
    // Only a star at the start has a meaning, namely "ends with the rest": *.tmp takes x.tmp but
    // not tmp, and a star alone has an empty rest that every name ends with. A question mark, or a
    // star further in, is an ordinary character, so a*c does not take a?c. One matching pattern in
    // the list is enough.
    const struct {
        const char *path;
        QStringList patterns;
        bool skipped;
    } cases[] = {
        {"/a/Thumbs.db", {"Thumbs.db"}, true},
        {"/a/thumbs.db", {"Thumbs.db"}, false},
        {"/a/Thumbs.db.bak", {"Thumbs.db"}, false},
        {"/a/x.tmp", {"*.tmp"}, true},
        {"/a/x.TMP", {"*.tmp"}, false},
        {"/a/tmp", {"*.tmp"}, false},
        {"/a/.DS_Store", {"*"}, true},
        {"/a/报告.docx", {"*.docx"}, true},
        {"/a/a?c", {"a*c"}, false},
        {"/a/abc", {"a?c", "abc"}, true},
        {"/a/abc", {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesUploadFilter(QString::fromUtf8(c.path), c.patterns), c.skipped) << c.path;
}

TEST_F(UploadIntakeTest, TheSingleFileLimitFollowsTheMembership)
{
    // Entries named f0, f1 and so on by their position, so that a refused one can be told by its
    // name. The split works on the sizes in the list, and no such files exist on disk.
    const auto entries = [](std::initializer_list<qint64> sizes) {
        QList<intake::Entry> list;
        for (const qint64 size : sizes)
            list << intake::Entry{QStringLiteral("/d/f") + QString::number(list.size()),
                                  QStringLiteral("f") + QString::number(list.size()), size};
        return list;
    };
    const auto keptSizes = [](const intake::SizeSplit &split) {
        QList<qint64> sizes;
        for (const auto &entry : split.kept)
            sizes << entry.size;
        return sizes;
    };

    signedInAs(0);
    auto split = intake::splitBySizeLimit(env().filesServices(), entries({5 * kGiB, 5 * kGiB + 1, 7, 20 * kGiB}));
    // The limit itself is still allowed and one byte more is not. Of the four, f0 and f2 stay in
    // their order and f1 and f3 are refused; keptBytes adds up only what stays, 5 GiB + 7.
    EXPECT_EQ(keptSizes(split), (QList<qint64>{5 * kGiB, 7}));
    ASSERT_EQ(split.refused.size(), 2);
    EXPECT_EQ(split.refused[0].rel, QStringLiteral("f1"));
    ASSERT_TRUE(split.prompt);
    EXPECT_EQ(split.prompt->title, QStringLiteral("单文件大于5GB不能上传"));
    EXPECT_EQ(split.keptBytes, 5 * kGiB + 7);

    signedInAs(12);
    split = intake::splitBySizeLimit(env().filesServices(), entries({15 * kGiB, 15 * kGiB + 1}));
    EXPECT_EQ(keptSizes(split), (QList<qint64>{15 * kGiB}));
    ASSERT_TRUE(split.prompt);
    EXPECT_EQ(split.prompt->title, QStringLiteral("单文件大于15GB不能上传"));

    signedInAs(11);
    // 40 GiB is above both limits tested before; with this mark it stays, and no prompt is made.
    split = intake::splitBySizeLimit(env().filesServices(), entries({40 * kGiB}));
    EXPECT_EQ(split.kept.size(), 1);
    EXPECT_FALSE(split.prompt);
}

TEST_F(UploadIntakeTest, WithoutUserInformationNoFileIsRefusedBySize)
{
    // With this profile loaded the limit would be 5 GiB. After the logout there is no user
    // information, so 100 GiB pass: an unknown membership refuses nothing by size.
    setProfile(0);
    env().logout(false);
    settle();
    ASSERT_FALSE(env().screenServices().account.userInfo());
    const auto split = intake::splitBySizeLimit(env().filesServices(), {{QStringLiteral("/d/a"), QStringLiteral("a"), 100 * kGiB}});
    EXPECT_EQ(split.kept.size(), 1);
    EXPECT_FALSE(split.prompt);
}

TEST_F(UploadIntakeTest, AStarFilterSkipsEveryFileButTheFoldersAreStillMade)
{
    m_defaults->set(QStringLiteral("uploadFilter"), QStringLiteral("*"));
    const QString dropped = folder(QStringLiteral("相册 Album"));
    file(QStringLiteral("相册 Album/2024/a.jpg"), "jpeg");
    file(QStringLiteral("相册 Album/2024/春节/b.jpg"), "jpeg2");
    folder(QStringLiteral("相册 Album/empty"));

    m_pane->uploadLocalItems({QUrl::fromLocalFile(file(QStringLiteral("plain.txt"), "plain"))}, m_target);
    // Checked without waiting: loose files are filtered within the call itself.
    EXPECT_EQ(m_toasts.value(0), QStringLiteral("已按过滤规则跳过 1 个文件"));
    uploadAndWait(dropped, 0);

    // Only the last two are compared, as the toasts about reading and creating come before them.
    // The result comes first and the note on the filter after it; the 2 are the folder's own
    // files, not the one skipped above.
    EXPECT_EQ(m_toasts.mid(m_toasts.size() - 2),
              (QStringList{QStringLiteral("文件夹「相册 Album」结构已创建（无可上传文件）"),
                           QStringLiteral("已按过滤规则跳过 2 个文件")}));
    const Tree cloud = remoteTree(m_target);
    EXPECT_EQ(cloud.folders, (QStringList{"相册 Album", "相册 Album/2024", "相册 Album/2024/春节", "相册 Album/empty"}));
    EXPECT_TRUE(cloud.files.isEmpty());
    EXPECT_TRUE(engine().tasks().isEmpty());
}

TEST_F(UploadIntakeTest, FiftyThousandFilesPassAndOneMoreIsRefused)
{
    // The space left is too small for the one file with content, so a folder that passes the
    // count stops at the space check, and nothing is created either way.
    const QString big = bigTree().filePath(QStringLiteral("big"));
    // 10 bytes are free, and f0 is given 100 below. The other files are empty, so f0 alone decides
    // the space check.
    signedInAs(0, 1000, 990);
    QFile heavy(big + QStringLiteral("/f0"));
    ASSERT_TRUE(heavy.open(QIODevice::WriteOnly));
    heavy.write(QByteArray(100, 'x'));
    heavy.close();

    startFolder(big);
    ASSERT_TRUE(drive([&] { return m_done; }, kLongScan));
    // The space prompt serves as proof that the count was accepted, since the count is checked
    // before the space. It ends the run early too, so that 50,000 uploads never start.
    EXPECT_EQ(guideTitle(), QStringLiteral("剩余空间不足")) << "50,000 files passed the count";
    EXPECT_FALSE(m_toasts.contains(QStringLiteral("文件数量超过50000个，不允许上传")));

    // Dismissed so that the check after the second run can tell whether that run reached the space
    // check again.
    env().screenServices().membership.dismissMembershipGuide();
    m_done = false;
    ASSERT_EQ(::mknod(QFile::encodeName(big + QStringLiteral("/f50000")).constData(), S_IFREG | 0644, 0), 0);
    startFolder(big);
    // The result is kept and the extra file removed before anything is asserted; a fatal failure
    // in between would leave 50,001 files in the shared folder.
    const bool done = drive([&] { return m_done; }, kLongScan);
    ::unlink(QFile::encodeName(big + QStringLiteral("/f50000")).constData());
    ASSERT_TRUE(done);
    EXPECT_EQ(m_toasts.last(), QStringLiteral("文件数量超过50000个，不允许上传"));
    EXPECT_FALSE(env().membershipGuide());
    EXPECT_TRUE(createdFolders().isEmpty());
    EXPECT_TRUE(engine().tasks().isEmpty());
}

TEST_F(UploadIntakeTest, TwentyFiveLevelsAreTheDeepestAFolderMayHave)
{
    // 24 levels below the dropped folder: 25 with it.
    QString chain = QStringLiteral("deep");
    for (int level = 1; level <= 24; ++level)
        chain += QStringLiteral("/L") + QString::number(level);
    // Making the deepest path makes all the levels above it. There is no file in them, so the
    // upload creates folders only.
    folder(chain);
    uploadAndWait(local(QStringLiteral("deep")), 0);
    EXPECT_EQ(remoteTree(m_target).folders.size(), 25);
    EXPECT_EQ(m_toasts.last(), QStringLiteral("文件夹「deep」结构已创建（无可上传文件）"));

    folder(chain + QStringLiteral("/L25"));
    // Hides the 25 folder requests of the first run, so that createdFolders at the end shows only
    // what the refused run asked for. The flag and the toasts are cleared for the same reason.
    markRequests();
    m_done = false;
    m_toasts.clear();
    startFolder(local(QStringLiteral("deep")));
    ASSERT_TRUE(drive([&] { return m_done; }));
    EXPECT_EQ(m_toasts.last(), QStringLiteral("文件夹层级超过25层，不允许上传"));
    EXPECT_TRUE(createdFolders().isEmpty());
}

TEST_F(UploadIntakeTest, AFolderThatCannotBeReadIsReported)
{
    startFolder(local(QStringLiteral("gone")));
    ASSERT_TRUE(drive([&] { return m_done; }));
    EXPECT_EQ(m_toasts.last(), QStringLiteral("无法读取文件夹「gone」"));
}

TEST_F(UploadIntakeTest, AFreeSpacePromptCreatesAndQueuesNothing)
{
    signedInAs(0, 1000, 990);
    file(QStringLiteral("docs/a.txt"), QByteArray(50, 'a'));
    file(QStringLiteral("docs/sub/b.txt"), "b");
    // 51 bytes in two files against 10 free ones. The check covers the whole folder before its
    // first step in the cloud, so not even the root is made.
    startFolder(local(QStringLiteral("docs")));
    ASSERT_TRUE(drive([&] { return m_done; }));
    EXPECT_EQ(guideTitle(), QStringLiteral("剩余空间不足"));

    env().screenServices().membership.dismissMembershipGuide();
    m_pane->uploadLocalItems({QUrl::fromLocalFile(local(QStringLiteral("docs/a.txt")))}, m_target);
    // uploadLocalItems returns before its work is done and gives nothing to wait for, so the
    // prompt itself is awaited. The settle after it gives a task or a request that should not be
    // there the time to show up.
    ASSERT_TRUE(drive([&] { return env().membershipGuide().has_value(); }));
    EXPECT_EQ(guideTitle(), QStringLiteral("剩余空间不足"));
    settle();
    EXPECT_TRUE(engine().tasks().isEmpty());
    EXPECT_TRUE(createdFolders().isEmpty());
}

// ---- first file, feeder and waiting rules

TEST(UploadFirstFileTest, TheSmallestTopLevelFileGoesFirstElseTheSmallestOfAll)
{
    using E = intake::Entry;
    // The answer is an index into the list. s/x has the smallest size but lies in a subfolder, so
    // it loses to a file at the top; a and c tie at 3, and index 2 comes before 3.
    EXPECT_EQ(intake::chooseFirstFile({E{"/r/b", "b", 5}, E{"/r/s/x", "s/x", 1}, E{"/r/a", "a", 3}, E{"/r/c", "c", 3}}),
              2)
        << "the earliest of equal sizes at the top";
    // With nothing at the top all files compete: y and z tie at 2, and the earlier one wins at
    // index 1.
    EXPECT_EQ(intake::chooseFirstFile({E{"/r/s/t/x", "s/t/x", 9}, E{"/r/s/y", "s/y", 2}, E{"/r/u/z", "u/z", 2}}), 1);
    EXPECT_EQ(intake::chooseFirstFile({}), std::nullopt);
    EXPECT_EQ(intake::firstFileUploadPath(QStringLiteral("名 Name"), QStringLiteral("a.txt")), QStringLiteral("名 Name"));
    EXPECT_EQ(intake::firstFileUploadPath(QStringLiteral("名 Name"), QStringLiteral("s/t/x")),
              QStringLiteral("名 Name/s/t"));
    // Outermost first, so that going through the list makes each parent before its child. A file
    // at the top has no such folder.
    EXPECT_EQ(intake::ancestorFolders(QStringLiteral("s/t/x")), (QStringList{"s", "s/t"}));
    EXPECT_TRUE(intake::ancestorFolders(QStringLiteral("x")).isEmpty());
}

// Calls the batched feeder directly, without the scan and the folder creation around it. The
// engine is kept from starting uploads, so the group's member count changes only when a batch
// comes in or tasks are removed, and the recorded counts show the size of each batch.
class UploadFeederTest : public UploadIntakeTest {
protected:
    // Not a multiple of 500, so that the last batch is a short one: 500 + 500 + 234.
    static constexpr int kRest = 1234;
    void SetUp() override
    {
        UploadIntakeTest::SetUp();
        // No upload slot, so the tasks stay as they were handed over and can be examined.
        engine().setMaxConcurrent(0);
        // The group exists with its first file, as the hand-off leaves it.
        UploadEngine::UploadItem first = UploadEngine::makeItem(
            QUrl::fromLocalFile(file(QStringLiteral("feed/first"), "1")), m_target, std::nullopt);
        first.uploadPath = QStringLiteral("feed");
        engine().enqueueReadyGroupItems({first}, m_group, QStringLiteral("feed"));
        folder(QStringLiteral("feed/rest"));
        const int fd = ::open(QFile::encodeName(local(QStringLiteral("feed/rest"))).constData(), O_DIRECTORY | O_RDONLY);
        for (int n = 0; n < kRest; ++n) {
            const QByteArray name = "r" + QByteArray::number(n);
            ::mknodat(fd, name.constData(), S_IFREG | 0644, 0);
            m_entries << intake::Entry{local(QStringLiteral("feed/rest/")) + QString::fromLatin1(name),
                                       QStringLiteral("rest/") + QString::fromLatin1(name), 0};
        }
        ::close(fd);
        QObject::connect(&engine(), &UploadEngine::changed, [this] {
            const auto stats = engine().groupStats().find(m_group);
            const qint64 members = stats == engine().groupStats().end() ? 0 : stats->second.memberCount;
            // The engine reports changes for other reasons too; only a new member count is added,
            // so neighbouring entries in the list always differ.
            if (m_members.isEmpty() || m_members.last() != members)
                m_members << members;
            if (m_pauseAtFirstBatch) {
                // Once the first batch is in, before the feeder can have built the next one.
                QMetaObject::invokeMethod(
                    &engine(),
                    [this] {
                        if (m_pauseAtFirstBatch && this->members() > 1) {
                            m_pauseAtFirstBatch = false;
                            engine().pause(groupTaskIds());
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
    }
    void feed()
    {
        m_feeding.push_back(feeder(m_entries, m_group, &env(), m_token, &m_result));
    }
    // The result stays empty while the feeder runs, and then holds true when all was handed over
    // or false when it gave up. As in uploadTask, the arguments are copied and the result is only
    // pointed to.
    static QCoro::Task<void> feeder(QList<intake::Entry> entries, QString group, AppEnvironment *env,
                                    platform::CancelToken token, std::optional<bool> *result)
    {
        *result = co_await intake::enqueueFolderFilesInBatches(entries, group, QStringLiteral("feed"),
                                                               intake::groupHoldOf(env->filesServices()), token);
    }
    QStringList groupTaskIds()
    {
        QStringList ids;
        for (const auto &task : engine().tasks()) {
            if (task.groupId == m_group)
                ids << task.id;
        }
        return ids;
    }
    qint64 members()
    {
        const auto stats = engine().groupStats().find(m_group);
        return stats == engine().groupStats().end() ? 0 : stats->second.memberCount;
    }
    // The sizes of the batches, from the member counts the engine went through.
    QList<qint64> batches()
    {
        // The differences between neighbouring counts: 1, 501, 1001, 1235 give 500, 500, 234. The
        // step from 0 to 1 is the first file from SetUp and no batch, so it is left out. The
        // current count is added in case the last change has not been recorded.
        QList<qint64> counts = m_members;
        if (counts.isEmpty() || counts.last() != members())
            counts << members();
        QList<qint64> sizes;
        for (qsizetype i = 1; i < counts.size(); ++i) {
            if (counts[i - 1] >= 1)
                sizes << counts[i] - counts[i - 1];
        }
        return sizes;
    }

    const QString m_group = QStringLiteral("8E1B6C2A-5F0D-4C8B-9A51-2F3E4D5C6B7A");
    QList<intake::Entry> m_entries;
    QList<qint64> m_members;
    bool m_pauseAtFirstBatch = false;
    platform::CancelToken m_token;
    std::optional<bool> m_result;
    std::vector<QCoro::Task<void>> m_feeding;
};

TEST_F(UploadFeederTest, FilesGoInBatchesOfFiveHundredWaitingForTheirFolders)
{
    feed();
    ASSERT_TRUE(drive([&] { return m_result.has_value(); }));
    EXPECT_EQ(m_result, true);
    EXPECT_EQ(batches(), (QList<qint64>{500, 500, 234}));
    QSet<QString> paths;
    for (const auto &task : engine().tasks()) {
        if (task.sourcePath == m_entries[0].url) {
            // A fed file waits in preparing with no target, because its cloud folder is not known
            // yet. The relative path is what ties it to that folder later. It has no upload path,
            // unlike the group's first file.
            EXPECT_EQ(task.status, Status::preparing);
            EXPECT_EQ(task.targetDirectoryId, QString());
            EXPECT_EQ(task.relativePath, QStringLiteral("rest/r0"));
            EXPECT_EQ(task.uploadPath, std::nullopt);
        }
        paths.insert(task.sourcePath);
    }
    EXPECT_EQ(paths.size(), kRest + 1);

    // An empty list has nothing to wait for, so the coroutine runs to its end within the call and
    // the result can be read at once, also for a group the engine does not know.
    std::optional<bool> empty;
    m_feeding.push_back(feeder({}, QStringLiteral("no group"), &env(), {}, &empty));
    EXPECT_EQ(empty, true) << "nothing to hand over: true at once";
}

TEST_F(UploadFeederTest, APauseBetweenBatchesHoldsTheFeederAndAResumeGoesOnWithTheNextBatch)
{
    m_pauseAtFirstBatch = true;
    feed();
    ASSERT_TRUE(waitUntil([&] { return engine().isGroupPaused(m_group); }));
    // Eight polls of a quarter second, far more than the feeder needs to look at the pause and
    // hand over another batch if it ignored it. 501 is the first file and one batch.
    for (int i = 0; i < 8; ++i)
        advance(intake::kSuspendedPoll);
    EXPECT_EQ(members(), 501) << "no batch while paused";
    EXPECT_FALSE(m_result);

    engine().resume(groupTaskIds());
    ASSERT_TRUE(drive([&] { return m_result.has_value(); }));
    EXPECT_EQ(m_result, true);
    EXPECT_EQ(batches(), (QList<qint64>{500, 500, 234}));
    QSet<QString> paths;
    // Sources are compared as a set and tasks as a list: equal sizes mean that no file was handed
    // over twice across the pause, and 1,235 that none was left out.
    for (const auto &task : engine().tasks())
        paths.insert(task.sourcePath);
    EXPECT_EQ(paths.size(), kRest + 1) << "none skipped, none twice";
    EXPECT_EQ(engine().tasks().size(), kRest + 1);
}

TEST_F(UploadFeederTest, RemovingASuspendedGroupEndsTheFeederWithinHalfASecond)
{
    // Suspended before the feeder starts, so it has to wait before its very first batch and the
    // group keeps its one member.
    env().transferServices().suspendedUploadFolders.insert(m_group);
    feed();
    settle();
    advance(0.3);
    EXPECT_FALSE(m_result);
    EXPECT_EQ(members(), 1);
    // Removing the only member makes the group disappear from the engine. The feeder notices it at
    // its next poll and ends with false, although the group is still marked as suspended.
    engine().remove(groupTaskIds());
    advance(intake::kFeederSuspendedPoll);
    EXPECT_EQ(m_result, false);
    env().transferServices().suspendedUploadFolders.clear();
}

// ---- cloud folders, targets, oversized files and the summary

TEST_F(UploadIntakeTest, TheCloudTreeEqualsTheLocalOne)
{
    m_defaults->set(QStringLiteral("uploadFilter"), QStringLiteral("Thumbs.db, *.tmp"));
    const QString root = folder(QStringLiteral("照片 Photos 2024"));
    file(QStringLiteral("照片 Photos 2024/readme.txt"), "read me first");
    file(QStringLiteral("照片 Photos 2024/.hidden"), QByteArray(40, 'h'));
    // Digits from a fixed formula: a larger file whose content is the same in every run and does
    // not repeat in short blocks, so a wrongly placed part would change the hash.
    QByteArray large;
    for (int i = 0; i < 50000; ++i)
        large += QByteArray::number(i * 7919 % 65521);
    file(QStringLiteral("照片 Photos 2024/大文件.bin"), large);
    file(QStringLiteral("照片 Photos 2024/Thumbs.db"), "thumbs");
    file(QStringLiteral("照片 Photos 2024/x.tmp"), "tmp");
    file(QStringLiteral("照片 Photos 2024/旅行 Trip/day1.txt"), "day one");
    file(QStringLiteral("照片 Photos 2024/旅行 Trip/深 Deep/deeper.txt"), "deeper still");
    folder(QStringLiteral("照片 Photos 2024/empty"));
    link(root + QStringLiteral("/readme.txt"), QStringLiteral("照片 Photos 2024/link-file"));
    link(root + QStringLiteral("/旅行 Trip"), QStringLiteral("照片 Photos 2024/link-folder"));
    link(QStringLiteral("/nowhere/at/all"), QStringLiteral("照片 Photos 2024/dangling"));
    // A named pipe with no writer: reading it would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(local(QStringLiteral("照片 Photos 2024/旅行 Trip/管道"))).constData(), 0600), 0);
    // The drop is a link to the folder.
    link(root, QStringLiteral("dropped"));

    m_pane->uploadLocalItems({QUrl::fromLocalFile(local(QStringLiteral("dropped")))}, m_target);
    const QString skippedSpecial = QStringLiteral("已跳过 1 个不是普通文件的项目（如命名管道、设备）");
    // Five files go up: the one in the root's name list that is hidden counts, the two filtered
    // ones, the links and the pipe do not. The last toast is awaited as well, because the whole
    // list of toasts is compared below.
    ASSERT_TRUE(drive([&] { return allCompleted(5) && m_toasts.contains(skippedSpecial); })) << toastLog();

    EXPECT_EQ(remoteTree(m_target), expectedTree(root, {"Thumbs.db", "*.tmp"}));
    EXPECT_EQ(m_toasts,
              (QStringList{"正在读取「照片 Photos 2024」…", "正在创建「照片 Photos 2024」目录结构…",
                           "已添加 5 个文件上传到「照片 Photos 2024」", "已按过滤规则跳过 2 个文件",
                           "已跳过 3 个符号链接", skippedSpecial}));
    // 13 bytes against the 40 of .hidden. day1.txt is smaller still with 7, but it lies in a
    // subfolder and a file at the top goes before it.
    const auto first = taskNamed(QStringLiteral("readme.txt"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->uploadPath, QStringLiteral("照片 Photos 2024")) << "the smallest file at the top goes first";
    // The first file is sent to the target with the folder's name as its upload path, so its
    // upload makes the root on the way. No request to create the root may therefore appear below.
    EXPECT_EQ(first->targetDirectoryId, m_target);
    for (const auto &task : engine().tasks()) {
        EXPECT_EQ(task.groupId, first->groupId);
        EXPECT_EQ(task.groupName, QStringLiteral("照片 Photos 2024"));
    }
    // Sealed once the last file is in, so the group takes no more members.
    EXPECT_TRUE(engine().sealedGroups().contains(*first->groupId));
    EXPECT_FALSE(createdFolders().contains(QStringLiteral("照片 Photos 2024"))) << "the first file made the root";
}

TEST_F(UploadIntakeTest, WithoutTopLevelFilesTheSmallestOfAllGoesFirstAndTheRootIsFoundByName)
{
    const QString root = folder(QStringLiteral("无顶层 NoTop"));
    file(QStringLiteral("无顶层 NoTop/a/big.txt"), QByteArray(100, 'b'));
    file(QStringLiteral("无顶层 NoTop/a/b/small.txt"), "small");
    file(QStringLiteral("无顶层 NoTop/c/mid.txt"), QByteArray(50, 'm'));
    uploadAndWait(root, 3);
    // With 5 bytes the smallest of the three. Its upload path holds the root and both folders
    // above it, so this one upload makes all three levels.
    const auto first = taskNamed(QStringLiteral("small.txt"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->uploadPath, QStringLiteral("无顶层 NoTop/a/b"));
    EXPECT_EQ(remoteTree(m_target), expectedTree(root));
    EXPECT_EQ(m_toasts.last(), QStringLiteral("已添加 3 个文件上传到「无顶层 NoTop」"));
}

TEST_F(UploadIntakeTest, OversizedFilesAreFailedTasksInTheirOwnFolders)
{
    signedInAs(0);
    const QString root = folder(QStringLiteral("大文件夹 Big"));
    file(QStringLiteral("大文件夹 Big/top.txt"), "top");
    sparse(QStringLiteral("大文件夹 Big/sub/huge.bin"), 6 * kGiB);
    file(QStringLiteral("大文件夹 Big/sub/ok.txt"), "ok file");
    startFolder(root);
    // allCompleted does not fit here, since the oversized file never completes. It only has to be
    // in the list, while the two others have to finish.
    ASSERT_TRUE(drive([&] {
        const auto huge = taskNamed(QStringLiteral("huge.bin"));
        const auto ok = taskNamed(QStringLiteral("ok.txt"));
        const auto top = taskNamed(QStringLiteral("top.txt"));
        return m_done && huge && ok && ok->status == Status::completed && top && top->status == Status::completed;
    })) << toastLog();
    EXPECT_EQ(guideTitle(), QStringLiteral("单文件大于5GB不能上传"));
    const auto huge = taskNamed(QStringLiteral("huge.bin"));
    EXPECT_EQ(huge->status, Status::failed);
    EXPECT_EQ(czk::UserText::worded(huge->errorMessage), QStringLiteral("单文件大于5GB不能上传"));
    EXPECT_EQ(huge->totalBytes, 6 * kGiB);
    // The refused file is still sorted into the folder that was made for its neighbour and keeps
    // its relative path, so the failed row shows where the file belongs.
    EXPECT_EQ(huge->targetDirectoryId, taskNamed(QStringLiteral("ok.txt"))->targetDirectoryId) << "in its own folder";
    EXPECT_EQ(huge->relativePath, QStringLiteral("sub/huge.bin"));
    // The refused file counts among the 3 added, as it has a task, while the cloud holds only 2.
    EXPECT_EQ(m_toasts.last(), QStringLiteral("已添加 3 个文件上传到「大文件夹 Big」"));
    const Tree cloud = remoteTree(m_target);
    EXPECT_EQ(cloud.folders, (QStringList{"大文件夹 Big", "大文件夹 Big/sub"}));
    EXPECT_EQ(cloud.files.size(), 2);
}

TEST_F(UploadIntakeTest, AFailedFirstFileFailsTheFedFiles)
{
    const QString root = folder(QStringLiteral("失败 Fails"));
    const QString first = file(QStringLiteral("失败 Fails/a.txt"), "a");
    file(QStringLiteral("失败 Fails/sub/b.txt"), "bb");
    file(QStringLiteral("失败 Fails/c.txt"), "ccc");
    // The engine's own hash function is kept and called for every other file; only the first one
    // throws, and so fails before anything of it reaches the cloud. a.txt is that file, the
    // smallest at the top.
    const auto hash = engine().computeSHA1;
    engine().computeSHA1 = [hash, first](
            const QString &path, const platform::CancelToken &token, const auto &progress) {
        if (path == first)
            throw std::runtime_error("unreadable");
        return hash(path, token, progress);
    };
    startFolder(root);
    ASSERT_TRUE(drive([&] { return m_done; })) << toastLog();
    EXPECT_EQ(m_toasts.last(), QStringLiteral("文件夹「失败 Fails」上传失败"));
    EXPECT_EQ(taskNamed(QStringLiteral("a.txt"))->status, Status::failed);
    // The fed files fail as well, at the top and in the subfolder alike, with a message that names
    // the first file as the reason. Without the root they have no folder to go to.
    for (const QString &name : {QStringLiteral("b.txt"), QStringLiteral("c.txt")}) {
        EXPECT_EQ(taskNamed(name)->status, Status::failed) << name.toStdString();
        EXPECT_EQ(czk::UserText::worded(taskNamed(name)->errorMessage), QStringLiteral("首个文件上传失败")) << name.toStdString();
    }
}

TEST_F(UploadIntakeTest, ASecondPreparationRunReusesTheRootFolder)
{
    const QString root = folder(QStringLiteral("二次 Second"));
    file(QStringLiteral("二次 Second/top.txt"), "top");
    file(QStringLiteral("二次 Second/sub/inner.txt"), "inner");
    // top.txt goes first and its upload makes the root, so the first request to create a folder,
    // which gets this answer, is the one for sub.
    script(QStringLiteral("/files/add"), R"({"state": false, "errno": 20099, "error": "服务器开小差了"})");
    startFolder(root);
    ASSERT_TRUE(drive([&] { return m_done; })) << toastLog();
    EXPECT_EQ(m_toasts.last(), QStringLiteral("创建子目录「sub」失败"));
    const auto inner = taskNamed(QStringLiteral("inner.txt"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->status, Status::failed);
    EXPECT_EQ(czk::UserText::worded(inner->errorMessage), QStringLiteral("创建子目录失败"));

    // Retrying the failed member runs the preparation again, from the subfolders.
    engine().resume(inner->id);
    ASSERT_TRUE(drive([&] { return allCompleted(2); })) << toastLog();
    EXPECT_EQ(remoteTree(m_target), expectedTree(root));
    // The same subfolder twice, refused and then made, and never the root: the second run takes
    // the one that is there, and a second root would also show in the tree above.
    EXPECT_EQ(createdFolders(), (QStringList{"sub", "sub"}));
    EXPECT_EQ(m_toasts.last(), QStringLiteral("已添加 2 个文件上传到「二次 Second」"));
}

TEST_F(UploadIntakeTest, ARootThatCannotBeMadeIsReportedAndAGroupRemovedByTheUserEndsSilently)
{
    // Without a file the root is made directly: its failure is a toast, with nothing to fail.
    folder(QStringLiteral("空 Empty/sub"));
    script(QStringLiteral("/files/add"), R"({"state": false, "errno": 20099, "error": "服务器开小差了"})");
    startFolder(local(QStringLiteral("空 Empty")));
    ASSERT_TRUE(drive([&] { return m_done; }));
    EXPECT_EQ(m_toasts.last(), QStringLiteral("创建文件夹「空 Empty」失败"));
    EXPECT_TRUE(remoteTree(m_target).folders.isEmpty());

    // The user removes a group whose first file has not gone up yet: no text, nothing made.
    engine().setMaxConcurrent(0);
    file(QStringLiteral("留 Kept/a.txt"), "a");
    file(QStringLiteral("留 Kept/sub/b.txt"), "b");
    m_done = false;
    m_toasts.clear();
    startFolder(local(QStringLiteral("留 Kept")));
    // Both conditions, so that the removal meets a group that is complete and being prepared, not
    // one that is still filling.
    ASSERT_TRUE(drive([&] { return engine().tasks().size() == 2 && !engine().groupPreparations().empty(); }));
    QStringList ids;
    // The ids are collected first, because removing tasks changes the list being read.
    for (const auto &task : engine().tasks())
        ids << task.id;
    engine().remove(ids);
    ASSERT_TRUE(drive([&] { return m_done; }));
    // Only the two progress texts: a removal by the user ends the preparation without a failure
    // toast, unlike the refused root above.
    EXPECT_EQ(m_toasts, (QStringList{"正在读取「留 Kept」…", "正在创建「留 Kept」目录结构…"}));
    EXPECT_TRUE(engine().tasks().isEmpty());
    EXPECT_TRUE(remoteTree(m_target).folders.isEmpty());
}

TEST_F(UploadIntakeTest, ASuspendedGroupGivesTheGateBackAndRepeatsItsStep)
{
    folder(QStringLiteral("停 Hold/one/two"));
    auto &gate = env().filesServices().folderUploads;
    // The test takes the gate itself, so the folder has to queue behind it and can be suspended
    // before its first request.
    run(gate.acquire());
    startFolder(local(QStringLiteral("停 Hold")));
    ASSERT_TRUE(drive([&] { return gate.waitingCount() == 1; }));
    ASSERT_EQ(engine().groupPreparations().size(), 1u);
    // There is no file and so no task to read the group's id from; it is the key under which the
    // engine keeps the preparation.
    const QString group = engine().groupPreparations().begin()->first;
    // Suspended before the gate is released. The folder then gets its turn, finds its group held
    // and has to hand the gate on without creating anything.
    env().transferServices().suspendedUploadFolders.insert(group);
    gate.release();
    for (int i = 0; i < 8; ++i)
        advance(intake::kSuspendedPoll);
    EXPECT_FALSE(gate.isOccupied()) << "a held group waits outside the gate";
    EXPECT_TRUE(createdFolders().isEmpty());
    EXPECT_FALSE(m_done);

    env().transferServices().suspendedUploadFolders.remove(group);
    ASSERT_TRUE(drive([&] { return m_done; }));
    // Once resumed, the step begins again from the root, and each folder is asked for once,
    // parents first.
    EXPECT_EQ(createdFolders(), (QStringList{"停 Hold", "one", "two"}));
    EXPECT_EQ(m_toasts.last(), QStringLiteral("文件夹「停 Hold」结构已创建（无可上传文件）"));
}

TEST_F(UploadIntakeTest, FilesGoFirstAndTwoFoldersTakeTurnsAtTheGate)
{
    m_defaults->set(QStringLiteral("uploadFilter"), QStringLiteral("*.tmp"));
    folder(QStringLiteral("甲 A/a1"));
    folder(QStringLiteral("乙 B/b1"));
    auto &gate = env().filesServices().folderUploads;
    // While the test holds the gate neither folder can begin, so both are sure to be waiting when
    // it opens, and the order of the requests does not depend on which scan was faster.
    run(gate.acquire());
    m_pane->uploadLocalItems({QUrl::fromLocalFile(file(QStringLiteral("plain.txt"), "plain")),
                              QUrl::fromLocalFile(file(QStringLiteral("skip.tmp"), "skip")),
                              QUrl::fromLocalFile(local(QStringLiteral("甲 A"))),
                              QUrl::fromLocalFile(local(QStringLiteral("乙 B")))},
                             m_target);
    // Exact equality straight after the call: the skipped file is reported, and neither folder has
    // announced its reading yet.
    EXPECT_EQ(m_toasts, QStringList{"已按过滤规则跳过 1 个文件"}) << "the files' batch starts before the folders";
    // Both folders wait at the gate at once.
    ASSERT_TRUE(drive([&] { return gate.waitingCount() == 2; }));
    EXPECT_TRUE(m_toasts.contains(QStringLiteral("正在读取「甲 A」…")));
    EXPECT_TRUE(m_toasts.contains(QStringLiteral("正在读取「乙 B」…")));
    gate.release();
    const QString madeA = QStringLiteral("文件夹「甲 A」结构已创建（无可上传文件）");
    const QString madeB = QStringLiteral("文件夹「乙 B」结构已创建（无可上传文件）");
    ASSERT_TRUE(drive([&] { return m_toasts.contains(madeA) && m_toasts.contains(madeB) && allCompleted(1); }));
    // Which folder comes first is left open, since it depends on which scan reached the gate
    // first. What is checked is the change of turns: both roots, and then the subfolders in the
    // same order.
    const QStringList created = createdFolders();
    ASSERT_EQ(created.size(), 4);
    // Each asks again for its subfolders after its root: they take turns in that order.
    const QStringList expected = created[0] == QStringLiteral("甲 A") ? QStringList{"甲 A", "乙 B", "a1", "b1"}
                                                                      : QStringList{"乙 B", "甲 A", "b1", "a1"};
    EXPECT_EQ(created, expected);
    // A file dropped by itself belongs to no group, even when folders come with the same drop.
    EXPECT_EQ(taskNamed(QStringLiteral("plain.txt"))->groupId, std::nullopt);
}

} // namespace
} // namespace quorvel::test
