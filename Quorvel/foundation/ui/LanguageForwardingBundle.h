#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvel {

// The application's own text lookup (every qsTr of the screens goes through it), switched to
// the interface language the user chose inside the program, at once and without a restart.
//
// Simplified Chinese ("zh-Hans") is the source language: the texts in the code are the keys, so
// in it a lookup answers the non-empty default value, else the key; its table only holds the
// few texts this desktop words differently (a shortcut's key names). Another chosen language
// whose tables ship answers from them (missing entries: the default value, else the key). A
// language without tables, and every lookup before the first choice, falls back to the
// standard lookup: the first of the system's preferred languages that has tables, else the
// source language.
//
// The localisation manager calls setLanguage() with the saved code at start and with every
// new choice; the handlers (the UI layer's retranslation of every QML engine) run after the
// lookup has switched. Main thread for setLanguage(); lookups from any thread.
class LanguageForwardingBundle {
public:
    using Handler = std::function<void(const QString &code)>;

    static inline const QString sourceLanguage = QStringLiteral("zh-Hans");

    // Points the lookups at the code's language, then tells every handler, in the order added.
    static void setLanguage(const QString &code);
    // Points the lookups at the code's language without telling the handlers (the UI layer,
    // which is itself the handler, when it is switched directly).
    static void select(const QString &code);
    // Adds a handler for every later change (the translator's retranslation).
    static void addHandler(Handler handler);
    // The code of the last choice; empty before the first.
    static QString language();
    // The language whose tables answer now, after the fallbacks ("zh-Hans" for the source).
    static QString effectiveLanguage();

    // The text of a key: the default value (when not empty) stands for a missing entry.
    static QString localizedString(const QString &key, const QString &value = {},
                                   const QString &table = QStringLiteral("Localizable"));

    // Where the tables are (":/i18n" unless changed) and which languages the system prefers
    // (QLocale's unless given); for tests. Forgets the loaded tables.
    static void configure(const QString &tablesRoot, const std::optional<QStringList> &systemLanguages = std::nullopt);
    // Forgets the handlers, the choice and any configuration (tests).
    static void reset();
};

} // namespace quorvel
