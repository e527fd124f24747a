/*
 * Drives the program as a child process inside a temporary home and judges it by what it leaves
 * there: batch folders under the hand-off root, installed menu entries, its exit code and the
 * links it asked to open. The fixture builds that home and puts a stub xdg-open first on the
 * child's PATH; the stub appends its arguments to a text file, which the tests read back. The
 * naming, filtering and title helpers are also called directly in the test process, with paths or
 * language tags passed in.
 */
#include "Upvane/FileManagerActions.h"
#include "Upvane/HandoffFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using upvane::FileManagerActions;
using upvane::HandoffFolder;

// A home of its own: Downloads, the data folder, and a PATH whose xdg-open records its argument.
class UpvaneHome : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture object, so batches and recorded links never carry
    // over from one test to the next.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_downloads = m_home.filePath(QStringLiteral("Downloads"));
        QDir().mkpath(m_downloads);
        QDir().mkpath(m_home.filePath(QStringLiteral("bin")));
        m_opened = m_home.filePath(QStringLiteral("opened.txt"));
        const QString xdgOpen = m_home.filePath(QStringLiteral("bin/xdg-open"));
        QFile script(xdgOpen);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // One line is appended per call, so the number of lines is the number of links opened. The
        // quotes keep a home path with spaces in one piece.
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(m_opened).toUtf8());
        script.close();
        // Without the execute bit the PATH lookup would pass over the stub and reach the desktop's
        // own xdg-open.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // The program's environment: this home, its Downloads folder and data folder.
    QProcessEnvironment environment(bool recordingOpen = true) const
    {
        // Starts from the test's own environment, so the locale carries over; only the child sees
        // the replaced values, and the test process keeps its own HOME.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        if (recordingOpen)
            environment.insert(QStringLiteral("PATH"), m_home.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        else // the desktop's own xdg-open, which finds no handler here and falls back to a browser
            environment.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));
        return environment;
    }
    // The hand-off folder the program sees (Downloads under its home).
    QString handoffRoot() const { return QDir(m_downloads).filePath(QStringLiteral(".quorvel-quickupload")); }

    // Writes a file under the home, making its parent folders first, and returns its absolute
    // path. The content reaches the disk when the QFile closes at the end of the function, before
    // a caller can start the program on it.
    QString file(const QString &relative, const QByteArray &content = "data")
    {
        const QString path = m_home.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Names of the batch folders; empty while the hand-off root does not exist, so it can be
    // called before any run.
    QStringList batches() const
    {
        return QDir(handoffRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Sorted by name, so tests can compare whole lists; hidden files are included so that a copied
    // dotfile would count too.
    QStringList batchFiles(const QString &batch) const
    {
        return QDir(QDir(handoffRoot()).filePath(batch)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Runs the program; with the recording xdg-open unless told.
    int run(const QStringList &arguments, bool recordingOpen = true)
    {
        QProcess process;
        process.setProcessEnvironment(environment(recordingOpen));
        process.start(QStringLiteral(UPVANE_PROGRAM), arguments);
        // Also fails when the program could not be started at all. Only the program itself is
        // waited for, not an opener it left running.
        EXPECT_TRUE(process.waitForFinished(10000));
        return process.exitCode();
    }
    QStringList opened() const
    {
        QFile f(m_opened);
        // The file first appears when the stub is called, so a missing file means that nothing was
        // opened.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The recording xdg-open runs detached: waits for its line.
    QStringList openedAfterAWhile(int expected)
    {
        // Polls for up to 100 × 20 ms, about two seconds, and stops early once enough lines are
        // there. On a timeout it returns what was recorded, and the caller's comparison reports
        // the shortfall.
        for (int i = 0; i < 100 && opened().size() < expected; ++i)
            QThread::msleep(20);
        return opened();
    }

    QTemporaryDir m_home;
    QString m_downloads;
    QString m_opened;
};

// The counter goes before the last extension only, so archive.tar.gz becomes archive.tar-1.gz. A
// leading dot does not start an extension: .bashrc becomes .bashrc-1.
TEST(HandoffFolderNames, ClashesCountUpBeforeTheExtension)
{
    QTemporaryDir folder;
    const struct {
        QString name;
        QStringList taken;
        QString expected;
    } cases[] = {
        {QStringLiteral("report.pdf"), {}, QStringLiteral("report.pdf")},
        {QStringLiteral("report.pdf"), {QStringLiteral("report.pdf")}, QStringLiteral("report-1.pdf")},
        {QStringLiteral("report.pdf"), {QStringLiteral("report.pdf"), QStringLiteral("report-1.pdf")}, QStringLiteral("report-2.pdf")},
        {QStringLiteral("archive.tar.gz"), {QStringLiteral("archive.tar.gz")}, QStringLiteral("archive.tar-1.gz")},
        {QStringLiteral("README"), {QStringLiteral("README")}, QStringLiteral("README-1")},
        {QStringLiteral(".bashrc"), {QStringLiteral(".bashrc")}, QStringLiteral(".bashrc-1")},
    };
    for (const auto &c : cases) {
        // A folder for each case, so that names taken in one case don't clash in the next.
        QTemporaryDir dir;
        for (const QString &taken : c.taken) {
            // Opening for writing is enough to create the empty file that occupies the name.
            QFile f(dir.filePath(taken));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(HandoffFolder::freeDestination(dir.path(), c.name), dir.filePath(c.expected)) << c.expected.toStdString();
    }
}

TEST_F(UpvaneHome, CopiesTheRegularFilesIntoANewBatchAndOpensTheLink)
{
    // Three sources share one file name, so their copies must clash inside a single batch.
    const QString a = file(QStringLiteral("a/report.pdf"), "first");
    const QString b = file(QStringLiteral("b/report.pdf"), "second");
    const QString c = file(QStringLiteral("c/report.pdf"), "third");
    const QString folder = m_home.filePath(QStringLiteral("a"));
    const QString link = m_home.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(a, link));
    EXPECT_EQ(HandoffFolder::regularFiles({folder, a, link, m_home.filePath(QStringLiteral("missing"))}), QStringList{a})
        << "folders, links and missing paths are skipped";

    // The folder and the link sit between the regular files, to show that skipping them neither
    // fails the run nor uses up a number.
    EXPECT_EQ(run({a, folder, b, link, c}), 0);
    const QStringList made = batches();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].size(), 36);
    EXPECT_EQ(made[0], made[0].toUpper());
    // In name order '-' comes before '.', so the numbered copies are listed ahead of report.pdf.
    EXPECT_EQ(batchFiles(made[0]), (QStringList{QStringLiteral("report-1.pdf"), QStringLiteral("report-2.pdf"),
                                                QStringLiteral("report.pdf")}));
    // b is the second regular file given, after a took report.pdf, so its content must be in
    // report-1.pdf.
    QFile second(QDir(handoffRoot()).filePath(made[0] + QStringLiteral("/report-1.pdf")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "second") << "copies keep the order given";
    EXPECT_EQ(openedAfterAWhile(1), QStringList{QStringLiteral("quorvel://quickupload")});

    // The same file again: it lands in a batch of its own instead of clashing with the earlier
    // copy.
    EXPECT_EQ(run({a}), 0);
    EXPECT_EQ(batches().size(), 2) << "every run makes a new batch";
    EXPECT_EQ(openedAfterAWhile(2).size(), 2);
}

TEST_F(UpvaneHome, NothingToHandOverOpensNothing)
{
    // Having nothing to copy counts as success, unlike having files that can't be copied.
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(run({m_home.filePath(QStringLiteral("bin")), m_home.filePath(QStringLiteral("missing.txt"))}), 0)
        << "only a folder and a missing file";
    EXPECT_TRUE(batches().isEmpty());
    // An opener that should not run can't be waited for, so a detached one is given time to leave
    // its line before the check.
    QThread::msleep(200);
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(UpvaneHome, WithoutADownloadsFolderNothingIsCopiedOrOpened)
{
    const QString a = file(QStringLiteral("a.txt"));
    // SetUp made this folder; with it gone, the run must fail rather than create it again.
    ASSERT_TRUE(QDir(m_downloads).removeRecursively());
    EXPECT_NE(run({a}), 0);
    EXPECT_FALSE(QFileInfo::exists(m_downloads)) << "no Downloads folder is made";
    QThread::msleep(200);
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(UpvaneHome, AnUnreadableFileIsLeftOut)
{
    const QString unreadable = file(QStringLiteral("secret.txt"));
    const QString readable = file(QStringLiteral("open.txt"));
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    // Removing the read permission does not stop root, for whom the case would prove nothing.
    if (QFile(unreadable).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "every file is readable to this user";
    EXPECT_EQ(run({unreadable}), 1) << "no copy made";
    // One copied file is enough for success, even with an unreadable one beside it.
    EXPECT_EQ(run({unreadable, readable}), 0);
    int copies = 0;
    // Summed over the batches, so the check does not depend on whether the failed run left an
    // empty one.
    for (const QString &batch : batches())
        copies += int(batchFiles(batch).size());
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(openedAfterAWhile(1).size(), 1) << "opened only for the run that copied";
}

TEST_F(UpvaneHome, WithTheDesktopsOwnOpenerTheCopiesAreStillMade)
{
    const QString a = file(QStringLiteral("a.txt"));
    // The stub is not on the PATH here, so no link is recorded and only the exit code and the
    // batch can be checked.
    EXPECT_EQ(run({a}, false), 0);
    EXPECT_EQ(batches().size(), 1);
}

TEST_F(UpvaneHome, InstallsTheFileManagerEntries)
{
    // The same folder environment() gives the program as XDG_DATA_HOME, so the direct calls and
    // the program look in one place.
    const QString data = m_home.filePath(QStringLiteral("data"));
    EXPECT_EQ(FileManagerActions::iconName(data), QStringLiteral("document-send")) << "no logo yet";
    EXPECT_EQ(run({QStringLiteral("--install-actions")}), 0);
    const QDir home(data);
    // The name changes once the install has put the logo into the data folder.
    EXPECT_EQ(FileManagerActions::iconName(data), QStringLiteral("quorvel-upvane"));

    const QString program = QStringLiteral(UPVANE_PROGRAM);
    // The program path is quoted so that one with spaces stays a single argument; the file manager
    // replaces %F with the selected files.
    const QString exec = QLatin1Char('"') + program + QStringLiteral("\" %F");
    for (const QString &entry : {QStringLiteral("kio/servicemenus/quorvel-upload.desktop"),
                                 QStringLiteral("nemo/actions/quorvel-upload.nemo_action"),
                                 QStringLiteral("Thunar/sendto/quorvel-upload.desktop")}) {
        QFile f(home.filePath(entry));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << entry.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("Name=上传至Quorvel\n"))) << entry.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Name[en]=Upload to Quorvel\n"))) << entry.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Name[zh_TW]=上傳至Quorvel\n"))) << entry.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + exec + QLatin1Char('\n'))) << entry.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("quorvel-upvane\n"))) << "the logo";
    }
    // The Nautilus script carries the title of the user's language and passes its arguments on.
    const QStringList scripts = QDir(home.filePath(QStringLiteral("nautilus/scripts"))).entryList(QDir::Files);
    ASSERT_EQ(scripts.size(), 1);
    // The title is worked out here and the script was named by the program; they agree because the
    // child inherits this process's locale settings.
    EXPECT_EQ(scripts[0], FileManagerActions::titleForUser());
    const QString script = home.filePath(QStringLiteral("nautilus/scripts/") + scripts[0]);
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    // The space in the name shows that the script hands each argument on whole instead of
    // splitting it.
    const QString source = file(QStringLiteral("some file.txt"));
    QProcess nautilus;
    nautilus.setProcessEnvironment(environment());
    nautilus.start(script, {source});
    ASSERT_TRUE(nautilus.waitForFinished(10000));
    // Exactly one batch: the install run made none, and the script's run made this one.
    ASSERT_EQ(batches().size(), 1);
    EXPECT_EQ(batchFiles(batches()[0]), QStringList{QStringLiteral("some file.txt")});
}

TEST(UpvaneTitles, ComeFromItsTable)
{
    EXPECT_EQ(FileManagerActions::title(QStringLiteral("zh-Hans")), QStringLiteral("上传至Quorvel"));
    EXPECT_EQ(FileManagerActions::title(QStringLiteral("en")), QStringLiteral("Upload to Quorvel"));
    EXPECT_EQ(FileManagerActions::title(QStringLiteral("zh-Hant")), QStringLiteral("上傳至Quorvel"));
    // A language without a title of its own, such as fr, gets the Simplified Chinese one, not the
    // English.
    EXPECT_EQ(FileManagerActions::title(QStringLiteral("fr")), QStringLiteral("上传至Quorvel"));
}

} // namespace
