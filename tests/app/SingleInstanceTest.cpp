// One instance per user: the local socket's protocol, its refusals, the start-up race and a
// stale socket; and the built program started twice.
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/SingleInstance.h"
#include "platform/log/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test {
namespace {

// Each test gets a fresh fixture, so sockets, lock files and captured log lines from one test are
// not there for the next.
class SingleInstanceTest : public ::testing::Test {
protected:
    // Two levels below the temporary directory, and not created here. Tests that put something
    // inside it first call mkpath, and one blocks it by making its parent a file.
    QString folder() const { return m_folder.filePath(QStringLiteral("runtime/quorvel")); }

    // Raw bytes to the running instance; answers what came back before it closed.
    QByteArray sendRaw(const QString &socketPath, const QByteArray &bytes, bool closeEarly = false)
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        EXPECT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        // This path returns without waiting for an answer, so the caller has to watch the log to
        // learn that the instance has handled the close.
        if (closeEarly) {
            socket.disconnectFromServer();
            return {};
        }
        QByteArray answer;
        // Stops at the first bytes or at the disconnect, whichever comes first. A refused message
        // is closed without a reply and so gives an empty result.
        waitUntil([&] {
            answer += socket.readAll();
            return !answer.isEmpty() || socket.state() == QLocalSocket::UnconnectedState;
        });
        return answer;
    }
    // Builds one wire frame: a four-byte big-endian length, then the payload. framed("not json")
    // starts with 00 00 00 08. Passing declared makes the header disagree with the payload, so
    // 65537 gives 00 01 00 01 whatever follows.
    static QByteArray framed(const QByteArray &payload, std::optional<quint32> declared = std::nullopt)
    {
        QByteArray header(4, Qt::Uninitialized);
        // The header starts uninitialized, so the value must stay a quint32: its width is what
        // fills exactly four bytes.
        qToBigEndian(declared.value_or(quint32(payload.size())), header.data());
        return header + payload;
    }

    QTemporaryDir m_folder;
    platform::LogCapture m_log;
};

TEST_F(SingleInstanceTest, TheFirstListensInAPrivateFolderAndLaterStartsForward)
{
    SingleInstance first(folder());
    std::vector<LaunchMessage> received;
    // Connected before claim, so no message can arrive before there is somewhere to record it.
    QObject::connect(&first, &SingleInstance::messageReceived,
                     [&](const LaunchMessage &message) { received.push_back(message); });
    const LaunchMessage mine{{}, QStringLiteral("/"), QString()};
    ASSERT_EQ(first.claim(mine), SingleInstance::Role::primary);
    EXPECT_TRUE(first.isListening());
    // Masks out everything but the group and other bits and expects none of them; the owner's bits
    // are not compared.
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                   | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());

    // A second start's message, sent from another thread as another process would.
    const LaunchMessage forwarded{{QStringLiteral("magnet:?xt=urn:btih:1"), QStringLiteral("本地.torrent")},
                                  QStringLiteral("/home/用户"), QStringLiteral("token-42")};
    // A plain bool is enough because it is read only after join, which orders the sender's write
    // before the check.
    bool sent = false;
    std::thread sender([&] { sent = SingleInstance::send(first.socketPath(), forwarded); });
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    sender.join();
    EXPECT_TRUE(sent);
    // Compares the whole vector, so a duplicate delivery fails as well as a damaged field. The
    // Chinese argument and folder also check that non-ASCII text survives the trip.
    EXPECT_EQ(received, std::vector<LaunchMessage>{forwarded});
}

TEST_F(SingleInstanceTest, MalformedLargeHalfSentAndForeignMessagesAreDropped)
{
    SingleInstance first(folder());
    int received = 0;
    QObject::connect(&first, &SingleInstance::messageReceived, [&] { ++received; });
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);

    // Valid JSON whose arguments field has the wrong type; the next send is not JSON at all. Both
    // must end in the same malformed-message log line.
    EXPECT_TRUE(sendRaw(first.socketPath(), framed("{\"arguments\": 3}")).isEmpty());
    EXPECT_TRUE(sendRaw(first.socketPath(), framed("not json")).isEmpty());
    // Only ten bytes follow a header that claims 65537. The log line checked below quotes the
    // claimed size, so the refusal does not depend on the body arriving.
    EXPECT_TRUE(sendRaw(first.socketPath(), framed(QByteArray(10, 'x'), 65537)).isEmpty());
    // The header promises 200 bytes but 16 are sent before the socket closes, so the message can
    // never be completed.
    sendRaw(first.socketPath(), framed("{\"arguments\": []", 200), true);
    ASSERT_TRUE(waitUntil([&] { return m_log.contains(QStringLiteral("丢弃不完整的启动消息")); }));
    EXPECT_TRUE(m_log.contains(QStringLiteral("丢弃格式错误的启动消息")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("丢弃过大的启动消息：65537 字节")));
    EXPECT_EQ(received, 0);

    LaunchMessage big;
    // The argument alone already has kMaxBytes characters, so whatever the encoding adds around it
    // takes the message over the limit.
    big.arguments << QString(LaunchMessage::kMaxBytes, QLatin1Char('a'));
    EXPECT_FALSE(SingleInstance::send(first.socketPath(), big)) << "a start never sends more than the limit";

    // An instance that takes only another user's messages drops ours.
    QTemporaryDir other;
    // Expects the user id after ours, so a connection from this process counts as foreign.
    SingleInstance strict(other.filePath(QStringLiteral("quorvel")), ::getuid() + 1);
    ASSERT_EQ(strict.claim({}), SingleInstance::Role::primary);
    // The frame is well formed and small, which leaves the sender's user id as the reason for the
    // refusal.
    EXPECT_TRUE(sendRaw(strict.socketPath(), framed(LaunchMessage{}.encode())).isEmpty());
    EXPECT_TRUE(m_log.contains(QStringLiteral("丢弃其他用户的启动消息")));
}

TEST_F(SingleInstanceTest, ASocketNobodyAnswersIsReplaced)
{
    QDir().mkpath(folder());
    // What a crashed instance leaves behind: a socket file nobody listens on.
    const QByteArray path = QFile::encodeName(QDir(folder()).filePath(SingleInstance::kSocketName));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first: the copy below stops one byte short of sun_path, so the path stays
    // null-terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(size_t(path.size()), sizeof address.sun_path - 1));
    // bind creates the socket file, but listen is never called and close does not remove the file.
    // A later connection attempt is therefore refused although the path exists.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFileInfo::exists(QString::fromUtf8(path)));

    SingleInstance next(folder());
    EXPECT_EQ(next.claim({}), SingleInstance::Role::primary);
    EXPECT_TRUE(next.isListening());
    bool received = false;
    QObject::connect(&next, &SingleInstance::messageReceived, [&] { received = true; });
    // Being primary is not enough: a message must also get through on the replaced socket. An
    // empty message still counts as one.
    std::thread sender([&] { SingleInstance::send(next.socketPath(), {}); });
    EXPECT_TRUE(waitUntil([&] { return received; }));
    sender.join();
}

TEST_F(SingleInstanceTest, WithoutAPrivateFolderTheStartRunsOnItsOwn)
{
    // Opening for writing creates a plain file named runtime, so the folder runtime/quorvel cannot
    // be made beneath it.
    QFile blocker(m_folder.filePath(QStringLiteral("runtime")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    SingleInstance alone(folder());
    // The role is still primary, so the program can start. Only isListening tells this case from a
    // normal first start.
    EXPECT_EQ(alone.claim({}), SingleInstance::Role::primary);
    EXPECT_FALSE(alone.isListening());
    EXPECT_TRUE(m_log.contains(QStringLiteral("单实例目录不可用")));
}

TEST_F(SingleInstanceTest, AStartRacingTheFirstWaitsForItsListener)
{
    // The first start holds the lock but listens only a moment later.
    QDir().mkpath(folder());
    QLockFile firstLock(QDir(folder()).filePath(SingleInstance::kLockName));
    ASSERT_TRUE(firstLock.tryLock());
    // Holds -1 until claim returns. It is atomic because the racing thread writes it while this
    // thread polls it.
    std::atomic<int> role{-1};
    std::thread second([&] {
        SingleInstance racer(folder());
        role = int(racer.claim({{QStringLiteral("magnet:?xt=2")}, QStringLiteral("/"), QString()}));
    });
    // Gives the racer time to find the lock taken and no listener. A claim that gave up at once
    // would already have replaced the -1.
    QThread::msleep(300);
    EXPECT_EQ(role, -1) << "still waiting";
    QLocalServer listener;
    ASSERT_TRUE(listener.listen(QDir(folder()).filePath(SingleInstance::kSocketName)));
    QByteArray frame;
    QObject::connect(&listener, &QLocalServer::newConnection, [&] {
        QLocalSocket *socket = listener.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [socket, &frame] {
            frame += socket->readAll();
            // Data may arrive in pieces, so the reply waits for the full frame: a 40-byte payload
            // is complete at 44 bytes. The size test comes first so that the length is not read
            // from fewer than four bytes.
            if (frame.size() > 4 && frame.size() == 4 + qFromBigEndian<quint32>(frame.constData())) {
                socket->write("\x01");
                socket->flush();
            }
        });
    });
    EXPECT_TRUE(waitUntil([&] { return role != -1; }));
    second.join();
    EXPECT_EQ(role, int(SingleInstance::Role::forwarded));
    // Skips the four length bytes, leaving the payload that decode expects.
    EXPECT_EQ(LaunchMessage::decode(frame.mid(4))->arguments, QStringList{"magnet:?xt=2"});
}

#ifdef QUORVEL_APP_BINARY
TEST_F(SingleInstanceTest, TheProgramStartedTwiceHandsTheLinkToTheFirst)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both processes share these redirected directories, so they find each other but neither the
    // user's own settings nor an instance already running.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QString path = m_folder.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        // A runtime directory is expected to be accessible to its owner only, and Qt checks this
        // for XDG_RUNTIME_DIR.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(name), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.zarn.quorvel.mac.*=true"));
    environment.remove(QStringLiteral("QUORVEL_SERVICE_BASE"));

    QProcess first;
    first.setProcessEnvironment(environment);
    // Qt's log output normally goes to standard error, so the channels are merged for readAll to
    // see it.
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(QUORVEL_APP_BINARY), {});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray firstOutput;
    // The second start must wait for this line, or the two would race for the primary role. Output
    // is accumulated because a line can be split between reads.
    ASSERT_TRUE(waitUntil(
        [&] {
            firstOutput += first.readAll();
            return firstOutput.contains("关闭拦截器已安装");
        },
        std::chrono::seconds(20)))
        << firstOutput.toStdString();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(QUORVEL_APP_BINARY), {QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef")});
    ASSERT_TRUE(second.waitForFinished(20000));
    // The second process has to end by itself with code 0 while the first keeps running.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_TRUE(waitUntil(
        [&] {
            firstOutput += first.readAll();
            // The log shows the link's scheme and length, not its content. The 20 characters up to
            // btih: plus 16 digits make 36.
            return firstOutput.contains("收到云下载链接：magnet:?… 长度=36");
        },
        std::chrono::seconds(10)))
        << firstOutput.toStdString();
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
    // terminate sends SIGTERM here. A process killed by the signal would report CrashExit, so
    // NormalExit shows that it was handled.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << "SIGTERM takes the quit sequence";
    EXPECT_EQ(first.exitCode(), 0);
}
#endif

} // namespace
} // namespace quorvel::test
