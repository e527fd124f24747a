#include "tests/app/chrome/FakeDesktopServices.h"

#include <QDBusConnectionInterface>

namespace quorvel::test {

namespace {

QDBusConnection ownConnection(const QString &name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

bool publish(QDBusConnection &bus, const QString &path, const QString &service, QObject *object)
{
    // The object is exported before the name is claimed, so a client that sees the name appear
    // already finds the path answered. The chain stops at the first step that fails.
    return bus.isConnected()
           && bus.registerObject(path, object, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
           && bus.registerService(service);
}

void withdraw(QDBusConnection &bus, const QString &path, const QString &service, const QString &connection)
{
    // The name goes first, so no client is led to a path that is already gone.
    if (bus.isConnected()) {
        bus.unregisterService(service);
        bus.unregisterObject(path);
    }
    QDBusConnection::disconnectFromBus(connection);
}

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kScreenSaverConnection = QStringLiteral("quorvel-test-screensaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalConnection = QStringLiteral("quorvel-test-portal");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kFileManagerConnection = QStringLiteral("quorvel-test-filemanager");

} // namespace

FakeScreenSaver::FakeScreenSaver() : m_bus(ownConnection(kScreenSaverConnection))
{
    m_registered = publish(m_bus, kScreenSaverPath, kScreenSaver, this);
}

FakeScreenSaver::~FakeScreenSaver()
{
    withdraw(m_bus, kScreenSaverPath, kScreenSaver, kScreenSaverConnection);
}

QList<uint> FakeScreenSaver::activeCookies() const
{
    return m_active;
}

void FakeScreenSaver::answerHeld()
{
    // The exchange empties m_held before sending, so a second call sends nothing twice. m_hold
    // stays as it was: later calls are still held.
    for (const QDBusMessage &reply : std::exchange(m_held, {}))
        m_bus.send(reply);
}

uint FakeScreenSaver::Inhibit(const QString &application, const QString &reason)
{
    static uint next = 1;
    const uint cookie = next++;
    m_calls.push_back({QStringLiteral("Inhibit"), application, reason, cookie});
    m_active.append(cookie);
    // The call and its cookie are recorded above even when the answer waits. setDelayedReply()
    // keeps Qt from sending the return value, and the reply is built here because message() is
    // valid only while the slot runs.
    if (m_hold) {
        setDelayedReply(true);
        m_held.push_back(message().createReply(QVariant::fromValue(cookie)));
    }
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    m_calls.push_back({QStringLiteral("UnInhibit"), {}, {}, cookie});
    // An unknown or repeated cookie is still recorded as a call but changes nothing here.
    m_active.removeAll(cookie);
}

FakeSettingsPortal::FakeSettingsPortal(uint colorScheme) : m_bus(ownConnection(kPortalConnection)), m_colorScheme(colorScheme)
{
    m_registered = publish(m_bus, kPortalPath, kPortal, this);
}

FakeSettingsPortal::~FakeSettingsPortal()
{
    withdraw(m_bus, kPortalPath, kPortal, kPortalConnection);
}

void FakeSettingsPortal::setColorScheme(uint value)
{
    m_colorScheme = value;
    // Stored before the signal, so a listener that reads back gets the new value. Setting the same
    // value signals again.
    emit SettingChanged(kAppearance, kColorScheme, QDBusVariant(QVariant::fromValue(value)));
}

QDBusVariant FakeSettingsPortal::Read(const QString &ns, const QString &key)
{
    // The old call answers the value wrapped once more, as the portal does.
    return QDBusVariant(QVariant::fromValue(ReadOne(ns, key)));
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString &ns, const QString &key)
{
    // Counts requests for unknown keys too; Read() comes through here and counts once.
    ++m_reads;
    if (ns == kAppearance && key == kColorScheme)
        return QDBusVariant(QVariant::fromValue(m_colorScheme));
    // The error is the reply; the value returned below is not sent.
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
    return QDBusVariant(QVariant::fromValue(0u));
}

FakeFileManager::FakeFileManager() : m_bus(ownConnection(kFileManagerConnection))
{
    m_registered = publish(m_bus, kFileManagerPath, kFileManager, this);
}

FakeFileManager::~FakeFileManager()
{
    withdraw(m_bus, kFileManagerPath, kFileManager, kFileManagerConnection);
}

void FakeFileManager::ShowItems(const QStringList &uris, const QString &)
{
    // One entry per call: two URIs in one call add a single list of two.
    m_items.append(uris);
}

void FakeFileManager::ShowFolders(const QStringList &uris, const QString &)
{
    m_folders.append(uris);
}

} // namespace quorvel::test
