#pragma once

#include <QString>

#include <functional>

namespace quorvel {

// Where the application's own text lookups learn of a language change. On this desktop the
// lookups of the screens are the Qt translator of the UI layer, which re-translates every QML
// engine when told; that layer installs its handler here. Main thread.
class LanguageForwardingBundle {
public:
    using Handler = std::function<void(const QString &code)>;

    // Tells every installed handler, in the order installed, that the code's language is now
    // the interface language.
    static void setLanguage(const QString &code);
    // Adds a handler for every later change (the translator's retranslation).
    static void addHandler(Handler handler);
    // The code of the last change; empty before the first.
    static QString language();
    // Forgets the handlers and the code (tests).
    static void reset();
};

} // namespace quorvel
