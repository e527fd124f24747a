/*
 * Connects a whole application environment and checks that its parts reach each other: a stored
 * preference steers the download folder, API calls raise events, and finished transfers lead to
 * notices and to files being opened or revealed. The tests call the engines' hooks themselves with
 * hand-made task states, so no transfer has to run. What comes out is read from the fixture's
 * recorded notices, its workspace and its preferences. Some results arrive later, so those tests
 * first call advance(), settle() or waitUntil().
 */
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/shell/app/TransferNotifier.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QDir>
#include <QFile>

namespace quorvel::test {
namespace {

class WiringTest : public AppEnvironmentTest {
protected:
    QString writeFile(const QString &name, const QByteArray &bytes, bool executable = false)
    {
        const QString path = QDir(m_downloads).filePath(name);
        // A name may hold a subfolder, as "G/in-group.txt" does, and QFile creates no missing
        // folders, so the open below would fail without this.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Adds the execute bit to the permissions the file already has, so that a test can set it
        // apart from the content: a plain text file may carry it, and a script may lack it.
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    static czk::DownloadTaskState downloaded(const QString &path, std::optional<QString> groupId = std::nullopt)
    {
        czk::DownloadTaskState task;
        task.id = QStringLiteral("pc1");
        // The name is the last part of the path: ".../G/in-group.txt" gives "in-group.txt". A
        // notice for a single file shows this name.
        task.fileName = QFileInfo(path).fileName();
        task.destinationPath = path;
        task.status = czk::DownloadTaskState::Status::completed;
        // An empty group id stands for a file downloaded by itself; a value marks a group member,
        // whose completion posts no notice of its own.
        task.groupId = std::move(groupId);
        return task;
    }
    static czk::UploadTaskState uploaded(const QString &name, std::optional<QString> groupId = std::nullopt)
    {
        czk::UploadTaskState task;
        task.fileName = name;
        task.groupId = std::move(groupId);
        return task;
    }
    QStringList bodies() const
    {
        QStringList list;
        // Title and body become one string, such as "下载完成|movie.mkv", so one comparison covers the
        // texts, the number and the order of the notices.
        for (const auto &notice : m_notifications->notices)
            list << notice.title + QLatin1Char('|') + notice.body;
        return list;
    }
};

TEST_F(WiringTest, TheDownloadFolderFollowsTheStoredChoiceWhileItIsUsable)
{
    const QString chosen = m_folder.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    makeEnvironment();
    // With nothing stored, the fixture's folder is used and downloadDirAccess() is empty; that
    // emptiness tells the default from a folder someone chose.
    EXPECT_EQ(env().downloadDirectory(), m_downloads);
    EXPECT_FALSE(env().downloadDirAccess());

    env().setDownloadDirectory(chosen);
    EXPECT_EQ(env().downloadDirectory(), chosen);
    EXPECT_EQ(env().downloadDirAccess(), chosen);
    EXPECT_EQ(m_defaults->string(QStringLiteral("downloadDirBookmark")), chosen);
    // The first environment is gone before the next is made, so the folder read afterwards has to
    // come from the preferences and not from state kept in memory.
    m_env.reset();
    makeEnvironment();
    EXPECT_EQ(env().downloadDirectory(), chosen);
    EXPECT_EQ(env().downloadDirAccess(), chosen);
    m_env.reset();

    QDir(chosen).removeRecursively();
    makeEnvironment();
    EXPECT_EQ(env().downloadDirectory(), m_downloads) << "a deleted folder falls back for this run";
    EXPECT_EQ(m_defaults->string(QStringLiteral("downloadDirBookmark")), chosen) << "and stays stored";

    // Resetting removes the key instead of storing the default path, so "never chosen" and "reset"
    // look the same in the preferences.
    env().resetDownloadDirectory();
    EXPECT_FALSE(m_defaults->contains(QStringLiteral("downloadDirBookmark")));
    EXPECT_EQ(env().downloadDirectory(), m_downloads);
    EXPECT_FALSE(env().downloadDirAccess());
}

TEST_F(WiringTest, OnlyPostsToTheSpaceChangingCallsAnnounceSpaceUsage)
{
    makeEnvironment();
    logIn();
    int notices = 0;
    QObject::connect(&env().events(), &AppEvents::spaceUsageChanged, [&] { ++notices; });
    script(QStringLiteral("/rb/clean"), R"({"state":true})", 3);
    const QString url = QStringLiteral("https://webapi.zarn.example/rb/clean");
    // Both requests go to the same address and get the same scripted reply, so the step from 0 to
    // 1 comes from how the call is made and not from what the server says.
    run(env().apiClient().requestData(czk::Endpoint::get(url)));
    EXPECT_EQ(notices, 0);
    run(env().apiClient().requestData(czk::Endpoint::post(url, {}, QMap<QString, QString>{{"password", ""}})));
    EXPECT_EQ(notices, 1);
}

TEST_F(WiringTest, UploadCompletionsAreGatheredIntoOneNotice)
{
    makeEnvironment();
    auto &engine = env().uploadEngine();
    // These five calls end in one notice that says 3, so the figure is neither the number of calls
    // nor a sum that takes in the 199 and 200 of the two groups.
    engine.onCompleted(uploaded(QStringLiteral("a.txt")));
    engine.onCompleted(uploaded(QStringLiteral("member.txt"), QStringLiteral("g1")));
    engine.onGroupFinished(czk::UploadGroupCompletion{QStringLiteral("g1"), QStringLiteral("Photos"), 199, 1});
    engine.onGroupFinished(czk::UploadGroupCompletion{QStringLiteral("g2"), QStringLiteral("Music"), 200, 0});
    engine.onCompleted(uploaded(QStringLiteral("b.txt")));
    EXPECT_TRUE(bodies().isEmpty()) << "the completions wait for a second without another";
    advance(1);
    ASSERT_EQ(bodies(), QStringList{QStringLiteral("上传完成|3 个文件")});
    EXPECT_EQ(m_notifications->authorizationRequests, 1);

    // The switch is turned off while the environment runs, so it has to be read when a completion
    // is handled, not once at the start. The count of 1 below is the earlier notice; neither the
    // upload nor the download adds to it.
    m_defaults->set(QStringLiteral("notifyDone"), false);
    engine.onCompleted(uploaded(QStringLiteral("c.txt")));
    advance(1);
    env().downloadEngine().completionHook()(downloaded(writeFile(QStringLiteral("x.bin"), "x")));
    EXPECT_EQ(m_notifications->notices.size(), 1u) << "with notifyDone off nothing is posted";
}

TEST_F(WiringTest, FinishedDownloadsAreAnnouncedAndOpenedSafely)
{
    makeEnvironment();
    auto &engine = env().downloadEngine();
    const QString movie = writeFile(QStringLiteral("movie.mkv"), "\x1a\x45\xdf\xa3 matroska");
    engine.completionHook()(downloaded(movie));
    engine.completionHook()(downloaded(writeFile(QStringLiteral("G/in-group.txt"), "x"), QStringLiteral("g")));
    EXPECT_EQ(bodies(), QStringList{QStringLiteral("下载完成|movie.mkv")}) << "members of a group post nothing";
    // Opening happens after the hook has returned, so pending work gets its chance first. Without
    // this, an empty list could merely mean that it was checked too early.
    settle();
    EXPECT_TRUE(m_workspace->opened.isEmpty()) << "auto-open is off by default";

    m_defaults->set(QStringLiteral("autoOpenAfterDownload"), true);
    // The five files below differ in what gives them away: setup.sh has both a "#!" line and the
    // execute bit, app.desktop only its launcher content, notes.txt only the bit, tool only its
    // ELF header, and run.py only the "#!" line. Any one of these must be enough to keep a file
    // from being opened.
    const QString script = writeFile(QStringLiteral("setup.sh"), "#!/bin/sh\necho hi\n", true);
    const QString launcher = writeFile(QStringLiteral("app.desktop"), "[Desktop Entry]\nType=Application\nExec=x\n");
    const QString flagged = writeFile(QStringLiteral("notes.txt"), "plain", true);
    // The literal is split because "E" is a hex digit and would be read as part of the "\x7f"
    // escape. The length of 18 is given because the zero bytes would otherwise end the array
    // early.
    const QString elf = writeFile(QStringLiteral("tool"), QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0", 18));
    const QString python = writeFile(QStringLiteral("run.py"), "#!/usr/bin/python3\nprint(1)\n");
    for (const QString &path : {movie, script, launcher, flagged, elf, python})
        engine.completionHook()(downloaded(path));
    // Waits for the sum of both lists, the movie and five others, so a file that lands in the
    // wrong list still ends the wait and the comparisons below show which one it was.
    EXPECT_TRUE(waitUntil([&] { return m_workspace->opened.size() + m_workspace->revealed.size() == 6; }));
    EXPECT_EQ(m_workspace->opened, QStringList{movie});
    // Compared as sets, because the order in which the files are revealed is not part of what is
    // checked.
    EXPECT_EQ(QSet<QString>(m_workspace->revealed.cbegin(), m_workspace->revealed.cend()),
              (QSet<QString>{script, launcher, flagged, elf, python}))
        << "programs, scripts and launchers are only shown in the file manager";
}

TEST_F(WiringTest, AFinishedFolderGroupOpensItsTopFolder)
{
    m_defaults->set(QStringLiteral("autoOpenAfterDownload"), true);
    makeEnvironment();
    auto &engine = env().downloadEngine();
    const QString top = QDir(m_downloads).filePath(QStringLiteral("Photos"));
    // The folder opened is the one directly below the download folder, however deep the sample
    // lies: "Photos/2021/06/a.jpg" gives "Photos". The group "Flat" with the sample "Photos/b.jpg"
    // opens "Photos" too, so the path decides and not the group's name.
    engine.groupFinishedHook()(czk::DownloadGroupCompletion{QStringLiteral("g"), QStringLiteral("Photos"),
                                                        top + QStringLiteral("/2021/06/a.jpg"), 3});
    engine.groupFinishedHook()(czk::DownloadGroupCompletion{QStringLiteral("h"), QStringLiteral("Empty"), QString(), 1});
    engine.groupFinishedHook()(czk::DownloadGroupCompletion{QStringLiteral("i"), QStringLiteral("Flat"),
                                                        top + QStringLiteral("/b.jpg"), 0});
    EXPECT_EQ(bodies(), (QStringList{QStringLiteral("下载完成|Photos"), QStringLiteral("下载完成|Empty"),
                                     QStringLiteral("下载完成|Flat")}));
    EXPECT_EQ(m_workspace->opened, (QStringList{top, top})) << "a group without a sample opens nothing";
}

TEST_F(WiringTest, SettledFoldersAndTheFailureLogSwitch)
{
    makeEnvironment();
    QString settled;
    QObject::connect(&env().events(), &AppEvents::uploadDirectorySettled, [&](const QString &id) { settled = id; });
    // This id is 2^53 + 1, which a double cannot hold: a pass through one would make it end in
    // 992. It has to stay a string all the way to the signal.
    env().uploadEngine().onDirectorySettled(QStringLiteral("9007199254740993"));
    EXPECT_EQ(settled, QStringLiteral("9007199254740993"));

    int changes = 0;
    QObject::connect(&env(), &AppEnvironment::environmentChanged, [&] { ++changes; });
    env().setTransferFailureLogEnabled(true);
    // Both engines must point at the one logger the environment owns, not at copies, and both must
    // let go of it when the switch is turned off.
    EXPECT_EQ(env().downloadEngine().failureLogger().get(), &env().environmentSwitchServices().failureLogger);
    EXPECT_EQ(env().uploadEngine().failureLogger, &env().environmentSwitchServices().failureLogger);
    env().setTransferFailureLogEnabled(false);
    EXPECT_EQ(env().downloadEngine().failureLogger(), nullptr);
    EXPECT_EQ(env().uploadEngine().failureLogger, nullptr);
    // Switching off stores an explicit false instead of removing the key.
    EXPECT_EQ(m_defaults->object(QStringLiteral("transferFailureLogEnabled")), QVariant(false));
    EXPECT_EQ(changes, 2);
}

TEST(AppEvents, AskingForAnEmptyFolderIdAsksForTheRoot)
{
    AppEvents events;
    QStringList ids;
    QObject::connect(&events, &AppEvents::folderRequested, [&](const QString &id) { ids << id; });
    // The empty id becomes "0" before the signal is sent, so receivers of folderRequested get the
    // root's id and need no case for an empty one; "42" passes unchanged.
    events.requestFolder(QString());
    events.requestFolder(QStringLiteral("42"));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("0"), QStringLiteral("42")}));
}

} // namespace
} // namespace quorvel::test
