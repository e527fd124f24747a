#include "platform/text/StringTables.h"

#include "platform/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace platform {

namespace {

Logger logger()
{
    return Logger(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("i18n"));
}

// Language names become a folder name; anything but a plain tag (letters, digits, '-', '_')
// could walk out of the root.
bool isPlainLanguageTag(const QString &language)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return pattern.match(language).hasMatch();
}

std::optional<QHash<QString, QString>> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logger().error("Cannot read the string table %{public}@: %{public}@", path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logger().error("The string table %{public}@ is not a JSON object (%{public}@); left out", path,
                       error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("wrong type"));
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    QHash<QString, QString> entries;
    entries.reserve(object.size());
    qsizetype skipped = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            entries.insert(it.key(), it.value().toString());
        else
            ++skipped;
    }
    if (skipped > 0)
        logger().error("The string table %{public}@ has %{public}lld entries that are not texts; left out", path,
                       qint64(skipped));
    return entries;
}

} // namespace

StringTables StringTables::load(const QString &rootDirectory, const QString &language)
{
    auto data = std::make_shared<Data>();
    data->language = language;
    if (!isPlainLanguageTag(language)) {
        logger().error("Not a language tag: %{public}@", language);
        return StringTables(std::move(data));
    }
    const QDir folder(rootDirectory + QLatin1Char('/') + language);
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &fileName : files) {
        if (auto table = readTable(folder.filePath(fileName)))
            data->tables.insert(QFileInfo(fileName).completeBaseName(), std::move(*table));
    }
    return StringTables(std::move(data));
}

QString StringTables::lookup(const QString &key, const QString &table) const
{
    auto tableIt = m_data->tables.constFind(table);
    if (tableIt == m_data->tables.cend())
        return key;
    auto entry = tableIt->constFind(key);
    if (entry == tableIt->cend())
        return key;
    return *entry;
}

QString StringTables::lookupCount(const QString &key, qint64 count, const QString &table) const
{
    if (count == 1) {
        const QString one = key + QStringLiteral("#one");
        const QString text = lookup(one, table);
        if (text != one)
            return text;
    }
    return lookup(key, table);
}

} // namespace platform
