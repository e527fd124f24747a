#pragma once

#include "Quorvel/shell/app/LaunchMessage.h"

#include <QObject>
#include <QString>

#include <memory>

#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace quorvel {

// One running instance per user. The first start listens on a local socket in a private folder
// ($XDG_RUNTIME_DIR/quorvel, mode 0700); a later start hands its launch message to it and ends.
// A start-up race is settled by a lock file the running instance holds; a socket left behind by
// an instance that died is replaced only when nobody answers on it.
//
// The wire: one message per connection, a 4-byte big-endian length and that many bytes of an
// encoded LaunchMessage (at most 64 KiB), answered by one byte 0x01. A message from another
// user, too large, cut short or malformed is dropped and logged. Main thread.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { primary, forwarded, failed };

    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kAnswerTimeoutMs = 5000;
    // How long a start waits for the instance that holds the lock to answer.
    static constexpr int kLockWaitMs = 5000;
    // A connection that has not sent its whole message by then is dropped.
    static constexpr int kReadTimeoutMs = 5000;
    static inline const QString kSocketName = QStringLiteral("instance.sock");
    static inline const QString kLockName = QStringLiteral("instance.lock");

    // `peerUserId` is whose messages are taken (this process's user in the program).
    explicit SingleInstance(QString folder, uid_t peerUserId = ::getuid(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/quorvel (the platform's runtime folder when the variable is unset).
    static QString defaultFolder();
    QString socketPath() const;

    // Before the event loop runs: forwards the message to the running instance (forwarded), or
    // becomes the running instance and listens (primary). `failed` when an instance holds the
    // lock but does not answer. Without a usable private folder the start runs on its own
    // (primary, not listening).
    Role claim(const LaunchMessage &message);
    bool isListening() const;

    // Sends one message to the instance listening at the socket; true when it answered.
    // Blocking; for a start before its event loop runs.
    static bool send(const QString &socketPath, const LaunchMessage &message);

signals:
    void messageReceived(const quorvel::LaunchMessage &message);

private:
    bool prepareFolder() const;
    void accept();
    void read(QLocalSocket *socket);

    QString m_folder;
    uid_t m_peerUserId;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace quorvel
