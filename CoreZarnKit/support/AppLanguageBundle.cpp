/*
 * Resolves the current language and hands out its string tables from one process-wide state under
 * one mutex. A text lookup holds the lock only while it picks the language and fetches the tables,
 * then reads them through a shared pointer, so clearing the cache cannot free tables still in use.
 * The helpers ending in Locked expect the caller to hold the mutex.
 */
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/text/StringTables.h"

#include <map>
#include <mutex>
#include <optional>

namespace czk {

namespace {

// A null defaults stands for the standard ones. The pointer is not owned, so the object given to
// configure() must outlive its use here.
struct State {
    std::mutex mutex;
    std::optional<QString> override;
    std::map<QString, std::shared_ptr<const platform::StringTables>> cache;
    QString root = QStringLiteral(":/i18n");
    platform::UserDefaults *defaults = nullptr;
};

State &state()
{
    static State s;
    return s;
}

QString languageLocked(State &s)
{
    if (s.override)
        return *s.override;
    platform::UserDefaults &defaults = s.defaults ? *s.defaults : platform::UserDefaults::standard();
    // A stored value of any type but text is passed over and the default language applies.
    if (auto stored = AppLanguageBundle::kLanguage.object(defaults); stored.typeId() == QMetaType::QString)
        return stored.toString();
    return AppLanguageBundle::defaultLanguage;
}

std::shared_ptr<const platform::StringTables> tablesLocked(State &s, const QString &code)
{
    auto it = s.cache.find(code);
    if (it != s.cache.end())
        return it->second;
    // Loading runs under the lock, so two threads never load the same code twice, but other
    // lookups wait meanwhile.
    auto tables = std::make_shared<const platform::StringTables>(platform::StringTables::load(s.root, code));
    s.cache.emplace(code, tables);
    return tables;
}

} // namespace

void AppLanguageBundle::setLanguage(const QString &code)
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    // Held in memory only: nothing is written to the defaults, and the override wins over the
    // stored language until configure() resets it.
    s.override = code;
}

QString AppLanguageBundle::currentLanguage()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    return languageLocked(s);
}

std::shared_ptr<const platform::StringTables> AppLanguageBundle::currentBundle()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    // Language and tables come from one locked stretch. Calling currentLanguage() here would lock
    // the non-recursive mutex a second time.
    return tablesLocked(s, languageLocked(s));
}

std::shared_ptr<const platform::StringTables> AppLanguageBundle::bundle(const QString &language)
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    return tablesLocked(s, language);
}

const QStringList &AppLanguageBundle::languages()
{
    static const QStringList codes{defaultLanguage, QStringLiteral("zh-Hant"), QStringLiteral("en")};
    return codes;
}

QString AppLanguageBundle::localized(const QString &key)
{
    return currentBundle()->lookup(key);
}

QString AppLanguageBundle::localizedCount(const QString &key, qint64 count)
{
    return currentBundle()->lookupCount(key, count);
}

QString AppLanguageBundle::localizedFormatted(const QString &key, const QList<platform::FormatArg> &args)
{
    const std::optional<qint64> count = platform::formatCount(args);
    return platform::formatString(count ? localizedCount(key, *count) : localized(key), args);
}

void AppLanguageBundle::configure(const QString &tablesRoot, platform::UserDefaults *defaults)
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    s.root = tablesRoot;
    s.defaults = defaults;
    // The cache is keyed by language code alone, so tables from the former root would otherwise
    // still be served.
    s.cache.clear();
    s.override.reset();
}

} // namespace czk
