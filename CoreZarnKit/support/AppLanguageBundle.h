#pragma once

#include "platform/defaults/Preference.h"
#include "platform/text/Format.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class StringTables;
} // namespace platform

namespace czk {

// Which string tables the user texts of the kit and the screens are looked up in: the
// interface language set by the localisation manager, else the one stored under
// "appLanguage", else Simplified Chinese (the source language: its keys are the texts).
// Tables are loaded once per language code and kept for the life of the process; a code
// without tables answers every lookup with its key. Safe from any thread.
class AppLanguageBundle {
public:
    static inline const QString defaultLanguage = QStringLiteral("zh-Hans");
    // The interface language the user chose (LocalizationManager keeps it).
    static inline const platform::Preference<QString> kLanguage{QStringLiteral("appLanguage"), defaultLanguage};

    static void setLanguage(const QString &code);
    // The language code lookups use right now.
    static QString currentLanguage();
    // The tables of the current language.
    static std::shared_ptr<const platform::StringTables> currentBundle();
    // The tables of a language ("zh-Hans", "zh-Hant", "en"), whichever is current.
    static std::shared_ptr<const platform::StringTables> bundle(const QString &language);
    // The languages the program has tables for, the source language first.
    static const QStringList &languages();

    // The text of a key in the current language (the key itself when it has no entry).
    static QString localized(const QString &key);
    // The text of a key for a count (its form for one where the language has one).
    static QString localizedCount(const QString &key, qint64 count);
    // The text of a key (its form for the count the arguments give) formatted with them.
    static QString localizedFormatted(const QString &key, const QList<platform::FormatArg> &args);
    template<typename... Args>
    static QString localizedFormat(const QString &key, const Args &...args)
    {
        return localizedFormatted(key, QList<platform::FormatArg>{platform::toFormatArg(args)...});
    }

    // Where the tables live (":/i18n", the tables built into the program, unless changed)
    // and which defaults hold "appLanguage" (the standard ones unless changed). For tests;
    // changing either forgets the loaded tables and the language override.
    static void configure(const QString &tablesRoot, platform::UserDefaults *defaults);
};

} // namespace czk
