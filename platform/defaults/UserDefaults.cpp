/*
 * Keeps typed values in memory under m_mutex and mirrors them to a JSON file from a serial queue.
 * A change is reduced to one of the storable kinds, compared with the stored value, put in the map
 * and followed by a queued write; the signal goes out once the lock is released. The queued step
 * copies the map under the lock, then encodes and saves the copy without it, so readers do not
 * wait for the disk. Loading runs the encoding backwards and accepts the file as a whole or not at
 * all. The typed getters fetch a copy of the value first and convert it afterwards.
 */
#include "platform/defaults/UserDefaults.h"

#include "platform/numeric/SaturatingCast.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// The file is {"format": 1, "values": {key: value}}; every value is {"t": kind, "v": payload}
// so that no text a user stores can pass for another kind. Data is base64; doubles that JSON
// cannot hold are written as the texts "nan", "inf" and "-inf".
constexpr int kFileFormat = 1;
constexpr const char *kCorruptSuffix = ".corrupt";

using Json = nlohmann::json;

std::string toStd(const QString &text)
{
    return text.toStdString();
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// Expects a value that has been through normalized(), since another type falls into the
// unreachable default. Containers recurse, so each nested item carries its own kind: the list
// [true, 5] becomes {"t": "array", "v": [{"t": "bool", "v": true}, {"t": "int", "v": 5}]}.
Json encodeValue(const QVariant &value)
{
    Json out = Json::object();
    switch (value.typeId()) {
    case QMetaType::Bool:
        out["t"] = "bool";
        out["v"] = value.toBool();
        break;
    case QMetaType::LongLong:
        out["t"] = "int";
        out["v"] = static_cast<std::int64_t>(value.toLongLong());
        break;
    case QMetaType::Double: {
        const double d = value.toDouble();
        out["t"] = "double";
        if (std::isnan(d))
            out["v"] = "nan";
        else if (std::isinf(d))
            out["v"] = d > 0 ? "inf" : "-inf";
        else
            out["v"] = d;
        break;
    }
    case QMetaType::QString:
        out["t"] = "string";
        out["v"] = toStd(value.toString());
        break;
    case QMetaType::QByteArray:
        out["t"] = "data";
        out["v"] = value.toByteArray().toBase64().toStdString();
        break;
    case QMetaType::QVariantList: {
        Json items = Json::array();
        for (const QVariant &item : value.toList())
            items.push_back(encodeValue(item));
        out["t"] = "array";
        out["v"] = std::move(items);
        break;
    }
    case QMetaType::QVariantMap: {
        Json members = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members[toStd(it.key())] = encodeValue(it.value());
        out["t"] = "dict";
        out["v"] = std::move(members);
        break;
    }
    default:
        // Values are normalised on the way in; nothing else reaches here.
        Q_UNREACHABLE();
    }
    return out;
}

// The inverse of encodeValue(), and strict: an object with a third member, an unknown kind or a
// payload that does not fit its kind gives nullopt. A bad item inside an array or dictionary
// refuses the whole container, so the caller never gets a partly decoded value.
std::optional<QVariant> decodeValue(const Json &json)
{
    if (!json.is_object() || json.size() != 2 || !json.contains("t") || !json.contains("v") || !json["t"].is_string())
        return std::nullopt;
    const std::string kind = json["t"].get<std::string>();
    const Json &v = json["v"];
    if (kind == "bool") {
        if (!v.is_boolean())
            return std::nullopt;
        return QVariant(v.get<bool>());
    }
    if (kind == "int") {
        // The JSON parser holds non-negative integers as unsigned, so 5 comes through here and -5
        // through the signed branch below. A number of 2^63 or more is refused, as the cast would
        // not keep its value.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return QVariant(static_cast<qint64>(u));
        }
        if (!v.is_number_integer())
            return std::nullopt;
        return QVariant(static_cast<qint64>(v.get<std::int64_t>()));
    }
    if (kind == "double") {
        // Integer literals pass as well, so a payload of 2 under this kind reads as the double
        // 2.0; the tag decides the type, not the way the number is spelled.
        if (v.is_number())
            return QVariant(v.get<double>());
        if (v == "nan")
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (v == "inf")
            return QVariant(std::numeric_limits<double>::infinity());
        if (v == "-inf")
            return QVariant(-std::numeric_limits<double>::infinity());
        return std::nullopt;
    }
    if (kind == "string") {
        if (!v.is_string())
            return std::nullopt;
        return QVariant(fromStd(v.get<std::string>()));
    }
    if (kind == "data") {
        if (!v.is_string())
            return std::nullopt;
        // With this option a character outside the base64 alphabet fails the decoding; without it
        // such characters would be skipped and altered bytes returned.
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(v.get<std::string>()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return QVariant(*decoded);
    }
    if (kind == "array") {
        if (!v.is_array())
            return std::nullopt;
        QVariantList items;
        items.reserve(qsizetype(v.size()));
        for (const Json &item : v) {
            auto decoded = decodeValue(item);
            if (!decoded)
                return std::nullopt;
            items.append(std::move(*decoded));
        }
        return QVariant(items);
    }
    if (kind == "dict") {
        if (!v.is_object())
            return std::nullopt;
        QVariantMap members;
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto decoded = decodeValue(it.value());
            if (!decoded)
                return std::nullopt;
            members.insert(fromStd(it.key()), std::move(*decoded));
        }
        return QVariant(members);
    }
    return std::nullopt;
}

// The value as one of the seven kinds, or nullopt when it is none of them.
std::optional<QVariant> normalized(const QVariant &value)
{
    // Reduces the many types QVariant can carry to the few that encodeValue() and the getters
    // switch on. Whatever enters m_stored or m_registered must come from here or from
    // decodeValue(), which yields the same types.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Values above 2^63-1 are refused, not wrapped to a negative number.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(static_cast<qint64>(u));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        // A widened float keeps its own rounding: 0.1f is stored as about 0.100000001490116, not
        // as 0.1.
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return value;
    case QMetaType::QChar:
        return QVariant(QString(value.toChar()));
    case QMetaType::QByteArray:
        return value;
    // Turned into a general list so that it has the same type as an array read back from the file,
    // and sameValue() can match the two.
    case QMetaType::QStringList: {
        QVariantList items;
        for (const QString &text : value.toStringList())
            items.append(text);
        return QVariant(items);
    }
    case QMetaType::QVariantList: {
        QVariantList items;
        for (const QVariant &item : value.toList()) {
            // Recursion reduces nested items too; one item that cannot be stored refuses the
            // entire list, and the dictionary branch below does the same.
            auto n = normalized(item);
            if (!n)
                return std::nullopt;
            items.append(std::move(*n));
        }
        return QVariant(items);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap members;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            auto n = normalized(it.value());
            if (!n)
                return std::nullopt;
            members.insert(it.key(), std::move(*n));
        }
        return QVariant(members);
    }
    default:
        return std::nullopt;
    }
}

// Decides whether set() has anything to do: true there means no write and no signal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // QVariant compares numbers across types (1 == 1.0); a change of kind is a change here.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        // Compares item by item through this function, not with the list's own ==, so that the
        // kind check also holds inside containers: [1] and [1.0] differ.
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameValue(x[i], y[i]))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        // QVariantMap iterates in key order, so two equal maps can be walked in step, and the size
        // check above keeps j from running past its end.
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            if (i.key() != j.key() || !sameValue(i.value(), j.value()))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        // NaN is unequal to itself under ==; without the second test, storing NaN over NaN would
        // count as a change each time. 0.0 and -0.0 count as the same value.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a == b;
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent),
      m_filePath(filePath),
      m_log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("defaults")),
      m_queue(QStringLiteral("com.zarn.quorvel.mac.defaults"), SerialQueue::Holds::storesWrites)
{
    // Runs without m_mutex, as no other thread can have the object before its constructor ends.
    load();
}

UserDefaults::~UserDefaults()
{
    // Lets a queued write finish while the members it reads still exist.
    flush();
}

namespace {

// std::atexit takes a plain function, so the lambda registered below can capture nothing and
// reaches the object through this pointer.
UserDefaults *standardDefaults = nullptr;

} // namespace

UserDefaults &UserDefaults::standard()
{
    // Never destroyed, only written out as the process ends: a thread still running then (a
    // playback session's queue held on the network at the quit) may read a preference after
    // main has returned, and found the object half destroyed.
    static UserDefaults *const instance = [] {
        // The initialiser of a function-local static runs once, even when several threads make the
        // first call together, so there is one object and one exit handler.
        standardDefaults = new UserDefaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                            + QStringLiteral("/Quorvel/defaults.json"));
        std::atexit([] { standardDefaults->flush(); });
        return standardDefaults;
    }();
    return *instance;
}

// Fills m_stored from the file, replacing it only after each entry has decoded. A missing file is
// the normal first run and logs nothing. A file that exists but cannot be opened is logged and
// left in place, unlike one whose content is bad, which is moved aside.
void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_log.error("Cannot read the preferences file %{public}@: %{public}@", m_filePath, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QVariantMap values;
    bool valid = false;
    // The last argument turns exceptions off: malformed text gives a discarded value, which fails
    // is_object() below and takes the same path as a wrong format.
    const Json root = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // The contains() tests must come before the lookups, because operator[] on a const Json object
    // requires the key to exist.
    if (root.is_object() && root.contains("format") && root["format"] == kFileFormat && root.contains("values")
        && root["values"].is_object()) {
        valid = true;
        // One undecodable entry condemns the whole file. Dropping just that entry would let the
        // next write erase it from disk, whereas the file moved aside still holds it.
        for (auto it = root["values"].begin(); it != root["values"].end(); ++it) {
            auto value = decodeValue(it.value());
            if (!value) {
                valid = false;
                break;
            }
            values.insert(fromStd(it.key()), std::move(*value));
        }
    }
    if (valid) {
        m_stored = std::move(values);
        return;
    }

    // Kept for a person to look at; the program goes on with an empty store.
    const QString asidePath = m_filePath + QLatin1String(kCorruptSuffix);
    // QFile::rename does not overwrite, so an earlier aside file has to go first; only the latest
    // one is kept.
    QFile::remove(asidePath);
    if (QFile::rename(m_filePath, asidePath))
        m_log.error("The preferences file %{public}@ is unreadable; moved it to %{public}@", m_filePath, asidePath);
    else
        m_log.error("The preferences file %{public}@ is unreadable and could not be moved aside", m_filePath);
}

// An entry of an unsupported type is logged and skipped while the others are still registered.
// Neither a write nor valueChanged follows, even though reads of a key with no stored value may
// now give a different result.
void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    std::lock_guard lock(m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        auto value = normalized(it.value());
        if (!value) {
            m_log.fault("Registered default %{public}@ has a type the preferences cannot hold: %{public}s",
                        it.key(), it.value().typeName());
            continue;
        }
        m_registered.insert(it.key(), std::move(*value));
    }
}

// The typed getters below all go through here. The result is a copy taken under the lock, so they
// convert it without holding m_mutex and a concurrent change cannot alter it midway.
QVariant UserDefaults::object(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_stored.constFind(key);
    if (it != m_stored.cend())
        return *it;
    return m_registered.value(key);
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_stored.contains(key);
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_stored.contains(key) || m_registered.contains(key);
}

QStringList UserDefaults::storedKeys() const
{
    std::lock_guard lock(m_mutex);
    return m_stored.keys();
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        // Texts follow a narrower rule than numbers: " YES " is true after trimming, but the text
        // "2" is false although the integer 2 is true.
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
    }
    default:
        return false;
    }
}

qint64 UserDefaults::integer(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return saturatingToInt64(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // The integer parse comes first because a detour through double loses digits above 2^53:
        // "9223372036854775807" stays exact here. Only text that fails it, such as "3.7" or "1e3",
        // is read as a double, giving 3 and 1000; "abc" fails both and gives 0.
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        return ok ? saturatingToInt64(d) : 0;
    }
    default:
        return 0;
    }
}

double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest text that reads back as the same double: 0.1 gives "0.1", and 1.0 gives
        // "1", which looks like the integer's text.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

// Unlike the number and text getters, this one and the two below convert nothing: a stored text is
// not offered as bytes, and another kind gives nullopt just as a missing key does.
std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QVariantList> UserDefaults::array(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value.toList();
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

bool UserDefaults::set(const QString &key, const QVariant &value)
{
    // Reports success even when there was no such key to remove.
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    auto stored = normalized(value);
    if (!stored) {
        m_log.fault("Preference %{public}@ was given a type the preferences cannot hold: %{public}s", key,
                    value.typeName());
        return false;
    }
    {
        // The comparison, the insertion and the queuing happen under one lock, so no other
        // thread's change can slip in between. The block ends before the signal: a directly
        // connected slot may read this object, and m_mutex is not recursive, so emitting under the
        // lock would deadlock.
        std::lock_guard lock(m_mutex);
        auto it = m_stored.find(key);
        // Only the stored value is compared, not the registered default. Setting a key to the
        // value of its default for the first time therefore stores it, writes the file and emits
        // the signal.
        if (it != m_stored.end() && sameValue(*it, *stored))
            return true;
        m_stored.insert(key, std::move(*stored));
        scheduleWrite();
    }
    emit valueChanged(key);
    return true;
}

void UserDefaults::remove(const QString &key)
{
    {
        std::lock_guard lock(m_mutex);
        // An absent key causes neither a write nor a signal. After a removal, reads fall back to
        // the registered default if there is one.
        if (m_stored.remove(key) == 0)
            return;
        scheduleWrite();
    }
    emit valueChanged(key);
}

void UserDefaults::flush()
{
    // Draining the queue is enough, because a change queues its write, or finds one still waiting,
    // before it releases m_mutex.
    m_queue.flush();
}

// Called with m_mutex held.
void UserDefaults::scheduleWrite()
{
    // The waiting write copies the store only when it runs, so it picks up this change too: three
    // set() calls made before the queue gets to it end in one write holding all three.
    if (m_writePending)
        return;
    m_writePending = true;
    m_queue.async([this] { writeSnapshot(); });
}

// Runs on m_queue.
void UserDefaults::writeSnapshot()
{
    QVariantMap snapshot;
    {
        // The copy and the clearing of the flag must share one lock. A change made afterwards
        // finds the flag clear and queues a new write; were the flag cleared later, a change in
        // between would be in neither the snapshot nor a queued write.
        std::lock_guard lock(m_mutex);
        snapshot = m_stored;
        m_writePending = false;
    }
    Json values = Json::object();
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        values[toStd(it.key())] = encodeValue(it.value());
    const Json root = {{"format", kFileFormat}, {"values", std::move(values)}};
    // The replace handler puts a substitute character where a string is not valid UTF-8; the
    // default handler would throw on the queue.
    const std::string text = root.dump(1, '\t', false, Json::error_handler_t::replace);

    const QFileInfo info(m_filePath);
    // A failure from here on is logged and this write is dropped. The values stay in memory, and
    // the next change queues a write of the full store.
    if (!QDir().mkpath(info.absolutePath())) {
        m_log.error("Cannot create the folder of the preferences file %{public}@", m_filePath);
        return;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_log.error("Cannot write the preferences file %{public}@: %{public}@", m_filePath, file.errorString());
        return;
    }
    // The result needs no check here, since commit() fails after a write error and leaves the old
    // file as it was.
    file.write(text.data(), qint64(text.size()));
    if (!file.commit())
        m_log.error("Cannot write the preferences file %{public}@: %{public}@", m_filePath, file.errorString());
}

} // namespace platform
