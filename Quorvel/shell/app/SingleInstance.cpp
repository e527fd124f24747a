#include "Quorvel/shell/app/SingleInstance.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "platform/log/Logger.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr char kAnswer = '\x01';
constexpr qsizetype kHeaderBytes = 4;
constexpr int kLockPollMs = 100;
// Bytes held for one connection: the header, the largest message and nothing more.
constexpr qint64 kReadBufferBytes = kHeaderBytes + LaunchMessage::kMaxBytes;

// The user on the other end of a connected local socket.
std::optional<uid_t> peerUser(const QLocalSocket *socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor < 0)
        return std::nullopt;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

} // namespace

SingleInstance::SingleInstance(QString folder, uid_t peerUserId, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_peerUserId(peerUserId)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("quorvel"));
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(kSocketName);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::prepareFolder() const
{
    if (!QDir().mkpath(m_folder))
        return false;
    const QFileInfo info(m_folder);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return false;
    return QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool SingleInstance::send(const QString &socketPath, const LaunchMessage &message)
{
    const QByteArray payload = message.encode();
    if (payload.size() > LaunchMessage::kMaxBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(frame(payload));
    QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    if (!socket.waitForReadyRead(int(deadline.remainingTime())))
        return false;
    return socket.read(1) == QByteArray(1, kAnswer);
}

SingleInstance::Role SingleInstance::claim(const LaunchMessage &message)
{
    // Without a private folder there is no safe place to meet: this start runs on its own.
    if (!prepareFolder()) {
        AppLog::urlScheme().error(QStringLiteral("单实例目录不可用：%{public}s"), m_folder);
        return Role::primary;
    }
    if (send(socketPath(), message))
        return Role::forwarded;
    // The instance that holds the lock may still be starting: ask it again while waiting.
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(kLockName));
    m_lock->setStaleLockTime(0);
    QDeadlineTimer deadline(kLockWaitMs);
    while (!m_lock->tryLock(kLockPollMs)) {
        if (send(socketPath(), message))
            return Role::forwarded;
        if (deadline.hasExpired()) {
            AppLog::urlScheme().error(QStringLiteral("已有实例运行但未应答：%{public}s"), socketPath());
            return Role::failed;
        }
    }
    if (send(socketPath(), message)) {
        m_lock->unlock();
        return Role::forwarded;
    }
    // Nobody answers on a socket left behind: it is replaced.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        AppLog::urlScheme().error(QStringLiteral("单实例监听失败：%{public}s"), m_server->errorString());
        m_server.reset();
        return Role::primary;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Role::primary;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto user = peerUser(socket);
        if (!user || *user != m_peerUserId) {
            AppLog::urlScheme().error(QStringLiteral("丢弃其他用户的启动消息：uid=%{public}ld"), qint64(user ? *user : -1));
            socket->abort();
            continue;
        }
        socket->setReadBufferSize(kReadBufferBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::readChannelFinished, this, [socket] {
            if (socket->property("answered").toBool())
                return;
            AppLog::urlScheme().error(QStringLiteral("丢弃不完整的启动消息：%{public}ld 字节"), qint64(socket->bytesAvailable()));
            socket->abort();
        });
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] {
            if (socket->property("answered").toBool())
                return;
            AppLog::urlScheme().error(QStringLiteral("丢弃超时的启动消息"));
            socket->abort();
        });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->property("answered").toBool() || socket->bytesAvailable() < kHeaderBytes)
        return;
    const QByteArray header = socket->peek(kHeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > quint32(LaunchMessage::kMaxBytes)) {
        AppLog::urlScheme().error(QStringLiteral("丢弃过大的启动消息：%{public}ld 字节"), qint64(length));
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + qint64(length))
        return;
    socket->skip(kHeaderBytes);
    const QByteArray payload = socket->read(length);
    socket->setProperty("answered", true);
    const auto message = LaunchMessage::decode(payload);
    if (!message) {
        AppLog::urlScheme().error(QStringLiteral("丢弃格式错误的启动消息：%{public}ld 字节"), qint64(payload.size()));
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, kAnswer));
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(*message);
}

} // namespace quorvel
