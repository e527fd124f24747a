#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"

#include "platform/text/StringTables.h"

#include <QDir>
#include <QLocale>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel {

namespace {

const QString kDefaultRoot = QStringLiteral(":/i18n");

struct State {
    std::vector<LanguageForwardingBundle::Handler> handlers;
    QString language;
    // Guards what lookups read.
    std::mutex mutex;
    QString root = kDefaultRoot;
    std::optional<QStringList> systemLanguages;
    bool source = false;
    std::shared_ptr<const platform::StringTables> chosen;
    // The tables of every language looked for, none for one that ships none: every lookup of
    // the source language and of the system's asks, and looking at the folder costs far more
    // than the lookup.
    std::map<QString, std::shared_ptr<const platform::StringTables>> cache;
    // The standard lookup's language, once worked out (the system's languages and the tables
    // that ship do not change while the program runs).
    std::optional<QString> systemLanguage;
};

State &state()
{
    static State instance;
    return instance;
}

// The tables of a language that ships them; none otherwise. Under the lock.
std::shared_ptr<const platform::StringTables> tablesLocked(State &s, const QString &code)
{
    if (code.isEmpty())
        return nullptr;
    auto it = s.cache.find(code);
    if (it == s.cache.end()) {
        std::shared_ptr<const platform::StringTables> tables;
        if (QDir(s.root + QLatin1Char('/') + code).exists())
            tables = std::make_shared<const platform::StringTables>(platform::StringTables::load(s.root, code));
        it = s.cache.emplace(code, std::move(tables)).first;
    }
    return it->second;
}

// One of the system's language tags as a language the program ships, by its script or region.
QString shippedLanguage(const QString &tag)
{
    const QString lower = tag.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (lower == QLatin1String("en") || lower.startsWith(QLatin1String("en-")))
        return QStringLiteral("en");
    if (lower != QLatin1String("zh") && !lower.startsWith(QLatin1String("zh-")))
        return {};
    if (lower.contains(QLatin1String("-hant")) || lower.endsWith(QLatin1String("-tw")) || lower.endsWith(QLatin1String("-hk"))
        || lower.endsWith(QLatin1String("-mo")))
        return QStringLiteral("zh-Hant");
    return LanguageForwardingBundle::sourceLanguage;
}

// The standard lookup's language: the first preferred language of the system that ships.
QString systemLanguageLocked(State &s)
{
    if (s.systemLanguage)
        return *s.systemLanguage;
    s.systemLanguage = LanguageForwardingBundle::sourceLanguage;
    const QStringList preferred = s.systemLanguages.value_or(QLocale::system().uiLanguages());
    for (const QString &tag : preferred) {
        const QString code = shippedLanguage(tag);
        if (!code.isEmpty() && (code == LanguageForwardingBundle::sourceLanguage || tablesLocked(s, code))) {
            s.systemLanguage = code;
            break;
        }
    }
    return *s.systemLanguage;
}

QString answer(const platform::StringTables &tables, const QString &key, const QString &value, const QString &table)
{
    const QString text = tables.lookup(key, table);
    return text == key && !value.isEmpty() ? value : text;
}

QString sourceAnswer(State &s, const QString &key, const QString &value, const QString &table)
{
    if (!value.isEmpty())
        return value;
    // This desktop's own wording of a few source texts.
    if (auto tables = tablesLocked(s, LanguageForwardingBundle::sourceLanguage))
        return tables->lookup(key, table);
    return key;
}

} // namespace

void LanguageForwardingBundle::setLanguage(const QString &code)
{
    select(code);
    // A copy: a handler may add another.
    const auto handlers = state().handlers;
    for (const auto &handler : handlers)
        handler(code);
}

void LanguageForwardingBundle::select(const QString &code)
{
    State &s = state();
    s.language = code;
    std::lock_guard lock(s.mutex);
    s.source = code == sourceLanguage;
    s.chosen = s.source ? nullptr : tablesLocked(s, code);
}

void LanguageForwardingBundle::addHandler(Handler handler)
{
    state().handlers.push_back(std::move(handler));
}

QString LanguageForwardingBundle::language()
{
    return state().language;
}

QString LanguageForwardingBundle::effectiveLanguage()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (s.source)
        return sourceLanguage;
    if (s.chosen)
        return s.chosen->language();
    return systemLanguageLocked(s);
}

QString LanguageForwardingBundle::localizedString(const QString &key, const QString &value, const QString &table)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (s.source)
        return sourceAnswer(s, key, value, table);
    if (s.chosen)
        return answer(*s.chosen, key, value, table);
    const QString code = systemLanguageLocked(s);
    if (code == sourceLanguage)
        return sourceAnswer(s, key, value, table);
    return answer(*tablesLocked(s, code), key, value, table);
}

void LanguageForwardingBundle::configure(const QString &tablesRoot, const std::optional<QStringList> &systemLanguages)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.root = tablesRoot;
    s.systemLanguages = systemLanguages;
    s.cache.clear();
    s.systemLanguage.reset();
    s.chosen = s.source || s.language.isEmpty() ? nullptr : tablesLocked(s, s.language);
}

void LanguageForwardingBundle::reset()
{
    State &s = state();
    s.handlers.clear();
    s.language.clear();
    std::lock_guard lock(s.mutex);
    s.root = kDefaultRoot;
    s.systemLanguages.reset();
    s.source = false;
    s.chosen.reset();
    s.cache.clear();
    s.systemLanguage.reset();
}

} // namespace quorvel
