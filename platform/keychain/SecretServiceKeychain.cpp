#include "platform/keychain/SecretServiceKeychain.h"

// glib's headers use "signals" as a field name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QFileInfo>

#include <mutex>

namespace platform {

namespace {

constexpr const char *kSchemaName = "com.zarn.quorvel.mac.GenericPassword";
constexpr const char *kSecretsBusName = "org.freedesktop.secrets";
constexpr const char *kContentType = "application/octet-stream";
// For the availability probe's questions to the bus daemon, which answers at once when alive.
constexpr int kProbeTimeoutMs = 1000;

// libsecret's synchronous calls each run a private main context; one at a time keeps its
// shared service object out of races between our threads.
std::mutex g_secretMutex;
// Set (under g_secretMutex) once a write failed for want of a default collection the keyring can
// write to: the keyring then asked the user to make one, or to unlock it, and was turned down, or
// could not ask. Later writes of this run do not ask again until the collection is there and
// unlocked.
bool g_defaultCollectionDeclined = false;

const SecretSchema *schema()
{
    static const SecretSchema value = [] {
        SecretSchema s{};
        s.name = kSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &value;
}

// Owns a GError and frees it.
struct ErrorHolder {
    GError *error = nullptr;
    ~ErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    GError **out() { return &error; }
    QString message() const { return error ? QString::fromUtf8(error->message) : QString(); }
};

// The session bus connection that libsecret will use too (GLib shares one per process), or
// nullptr with the reason. Without an address GLib would try to autolaunch a bus through X11;
// that is never what the keychain wants, so no address means no bus.
GDBusConnection *sessionBus(QString *reason)
{
    const bool hasAddress = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool hasUserBus = !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
    if (!hasAddress && !hasUserBus) {
        *reason = QStringLiteral("no session bus");
        return nullptr;
    }
    ErrorHolder error;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
    if (!bus) {
        *reason = QStringLiteral("cannot connect to the session bus: ") + error.message();
        return nullptr;
    }
    // GLib's shared connection ends the process when the bus goes away; the program has its
    // own way to shut down, and a vanished keyring is just a failed call.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

// Asks the bus daemon one question; nullptr with the reason when it did not answer.
GVariant *callBus(GDBusConnection *bus, const char *method, GVariant *parameters, const char *replyType, QString *reason)
{
    ErrorHolder error;
    GVariant *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, parameters,
                                                  G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                                  kProbeTimeoutMs, nullptr, error.out());
    if (!reply)
        *reason = QString::fromUtf8(method) + QStringLiteral(" failed: ") + error.message();
    return reply;
}

// Whether a provider owns the Secret Service name right now. One that the bus could start on
// demand does not count: started that way it usually has no unlocked collection and, without a
// display, no way to ask for one.
bool secretServiceRunning(QString *reason)
{
    GDBusConnection *bus = sessionBus(reason);
    if (!bus)
        return false;
    bool running = false;
    if (GVariant *reply = callBus(bus, "NameHasOwner", g_variant_new("(s)", kSecretsBusName), "(b)", reason)) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        running = owned;
        if (!running)
            *reason = QStringLiteral("no Secret Service on the session bus");
    }
    g_object_unref(bus);
    return running;
}

// Gets the shared bus ready for libsecret; false (with the reason) when there is none to use.
bool prepareBus(QString *reason)
{
    GDBusConnection *bus = sessionBus(reason);
    if (!bus)
        return false;
    g_object_unref(bus);
    return true;
}

// Whether the keyring has a default collection, the one writes go to, and it is unlocked. Reads
// the alias and the collection's properties only, so it never makes the keyring ask the user
// anything.
bool defaultCollectionWritable()
{
    ErrorHolder error;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out());
    if (!service)
        return false;
    ErrorHolder aliasError;
    SecretCollection *collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, aliasError.out());
    g_object_unref(service);
    if (!collection)
        return false;
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return !locked;
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain()
    : m_log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("keychain"))
{
}

bool SecretServiceKeychain::isAvailable()
{
    std::lock_guard lock(g_secretMutex);
    QString reason;
    return secretServiceRunning(&reason);
}

std::optional<QByteArray> SecretServiceKeychain::read(const QString &service, const QString &account)
{
    std::lock_guard lock(g_secretMutex);
    QString reason;
    if (!prepareBus(&reason)) {
        m_log.error("Keychain read for %{public}@ (%{private}@) failed: %{public}@", service, account, reason);
        return std::nullopt;
    }
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    ErrorHolder error;
    SecretValue *value = secret_password_lookup_binary_sync(schema(), nullptr, error.out(), "service",
                                                            serviceText.constData(), "account",
                                                            accountText.constData(), nullptr);
    if (error.error) {
        if (value)
            secret_value_unref(value);
        m_log.error("Keychain read for %{public}@ (%{private}@) failed: %{public}@", service, account, error.message());
        return std::nullopt;
    }
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, qsizetype(length));
    secret_value_unref(value);
    return secret;
}

bool SecretServiceKeychain::write(const QString &service, const QString &account, const QByteArray &secret)
{
    std::lock_guard lock(g_secretMutex);
    QString reason;
    if (!prepareBus(&reason)) {
        m_log.error("Keychain write for %{public}@ (%{private}@) failed: %{public}@", service, account, reason);
        return false;
    }
    // Without a default collection a write makes the keyring ask the user for a new one, and with
    // a locked one to unlock it; once that was turned down, every later save (the session's
    // cookies change often) would ask again.
    if (g_defaultCollectionDeclined) {
        if (!defaultCollectionWritable())
            return false;
        g_defaultCollectionDeclined = false;
    }
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray label = QStringLiteral("%1 (%2)").arg(service, account).toUtf8();
    SecretValue *value = secret_value_new(secret.constData(), gssize(secret.size()), kContentType);
    ErrorHolder error;
    const gboolean stored = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                                              label.constData(), value, nullptr, error.out(),
                                                              "service", serviceText.constData(), "account",
                                                              accountText.constData(), nullptr);
    secret_value_unref(value);
    if (!stored || error.error) {
        m_log.error("Keychain write for %{public}@ (%{private}@) failed: %{public}@", service, account,
                    error.error ? error.message() : QStringLiteral("not stored"));
        if (!defaultCollectionWritable()) {
            g_defaultCollectionDeclined = true;
            m_log.notice("The keyring has no unlocked default collection; nothing is saved in it until there is one");
        }
        return false;
    }
    return true;
}

bool SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    std::lock_guard lock(g_secretMutex);
    QString reason;
    if (!prepareBus(&reason)) {
        m_log.error("Keychain removal for %{public}@ (%{private}@) failed: %{public}@", service, account, reason);
        return false;
    }
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    ErrorHolder error;
    // FALSE without an error means there was nothing to remove, which is success.
    secret_password_clear_sync(schema(), nullptr, error.out(), "service", serviceText.constData(), "account",
                               accountText.constData(), nullptr);
    if (error.error) {
        m_log.error("Keychain removal for %{public}@ (%{private}@) failed: %{public}@", service, account,
                    error.message());
        return false;
    }
    return true;
}

} // namespace platform
