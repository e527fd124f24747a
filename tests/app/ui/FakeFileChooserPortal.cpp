/*
 * Plays the desktop portal's file chooser on a private D-Bus daemon, so the session's own bus and
 * dialogs are not involved. The constructor starts the daemon and opens two connections to it, one
 * for the code under test and one that serves the portal object. After serve(), each call is
 * either refused or recorded with its request path, and respond() then signals the result on the
 * path of the latest call.
 */
#include "tests/app/ui/FakeFileChooserPortal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace quorvel::test {

namespace {
// Qt keeps connections by name for the whole process, so two of these objects at once would share
// them.
const QString kClientName = QStringLiteral("quorvel-test-portal-client");
const QString kServerName = QStringLiteral("quorvel-test-portal-server");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

FakeFileChooserPortal::FakeFileChooserPortal()
{
    // Without forking, the daemon stays the child that the destructor can stop. It prints its
    // address to standard output, descriptor 1.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted())
        return;
    QByteArray line;
    // The address can arrive in pieces, so reading goes on to the end of the line, or until no
    // more output comes.
    while (!line.contains('\n') && m_daemon.waitForReadyRead())
        line += m_daemon.readAllStandardOutput();
    const QString address = QString::fromUtf8(line).trimmed();
    if (address.isEmpty())
        return;
    m_client = QDBusConnection::connectToBus(address, kClientName);
    m_server = QDBusConnection::connectToBus(address, kServerName);
}

FakeFileChooserPortal::~FakeFileChooserPortal()
{
    QDBusConnection::disconnectFromBus(kClientName);
    QDBusConnection::disconnectFromBus(kServerName);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished())
            m_daemon.kill();
    }
}

bool FakeFileChooserPortal::serve(uint version, bool refusing)
{
    m_version = version;
    m_refusing = refusing;
    // The object is registered before the service name, so a client that sees the name also finds
    // the object.
    return m_server.registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
           && m_server.registerService(service());
}

QDBusObjectPath FakeFileChooserPortal::OpenFile(const QString &parentWindow, const QString &title,
                                                const QVariantMap &options)
{
    return record(QStringLiteral("OpenFile"), parentWindow, title, options);
}

QDBusObjectPath FakeFileChooserPortal::SaveFile(const QString &parentWindow, const QString &title,
                                                const QVariantMap &options)
{
    return record(QStringLiteral("SaveFile"), parentWindow, title, options);
}

QDBusObjectPath FakeFileChooserPortal::record(const QString &method, const QString &parentWindow, const QString &title,
                                              const QVariantMap &options)
{
    if (m_refusing) {
        // The error is the reply; Qt then does not send the empty path returned below. A refused
        // call is not recorded.
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("no chooser here"));
        return {};
    }
    // The request's object, as the portal names it: the caller's unique name and its token.
    QString sender = message().service().mid(1);
    // For example, caller ":1.5" with token "t1" gets the path ending in "/request/1_5/t1", since
    // a D-Bus path allows no dots.
    sender.replace(u'.', u'_');
    const QString handle = kPath + QStringLiteral("/request/") + sender + u'/' + options.value(QStringLiteral("handle_token")).toString();
    m_calls.push_back({method, parentWindow, title, options, handle});
    return QDBusObjectPath(handle);
}

void FakeFileChooserPortal::respond(uint response, const QStringList &uris)
{
    if (m_calls.empty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(m_calls.back().handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Response"));
    QVariantMap results;
    if (!uris.isEmpty())
        results.insert(QStringLiteral("uris"), uris);
    signal << response << results;
    m_server.send(signal);
}

} // namespace quorvel::test
