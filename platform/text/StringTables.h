#pragma once

#include "platform/text/Format.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The localised texts of one language, keyed by the Simplified Chinese text the code is
// written with.
//
// The tables are read from <root>/<language>/<table>.json, each a flat JSON object of key to
// translated text (resources/i18n/README.md). The root may be a Qt resource path (":/i18n").
// Whatever is missing -- the language, the table, the key -- yields the key itself, so
// "zh-Hans" needs no entries. A file that is not such an object is left out and logged.
//
// Everything is read by load(); a StringTables is then immutable, cheap to copy and safe to
// read from any thread.
class StringTables {
public:
    static constexpr const char *kDefaultTable = "Localizable";

    // Languages are "zh-Hans", "zh-Hant" and "en".
    static StringTables load(const QString &rootDirectory, const QString &language);

    QString lookup(const QString &key, const QString &table = QLatin1String(kDefaultTable)) const;
    // The text of a key for a count: where a language says one thing differently from many
    // ("Delete 1 item?", "Delete 2 items?"), its table holds the form for one under the key
    // followed by "#one"; any other count, or no such row, takes the key's own text.
    QString lookupCount(const QString &key, qint64 count, const QString &table = QLatin1String(kDefaultTable)) const;
    const QString &language() const { return m_data->language; }

private:
    struct Data {
        QString language;
        // table name -> key -> text
        QHash<QString, QHash<QString, QString>> tables;
    };
    explicit StringTables(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    std::shared_ptr<const Data> m_data;
};

// The looked-up text of the default table (its form for the count the arguments give),
// formatted with platform::format.
template<typename... Args>
QString localizedFormat(const StringTables &tables, const QString &key, const Args &...args)
{
    const QList<FormatArg> list{toFormatArg(args)...};
    const std::optional<qint64> count = formatCount(list);
    return formatString(count ? tables.lookupCount(key, *count) : tables.lookup(key), list);
}

} // namespace platform
