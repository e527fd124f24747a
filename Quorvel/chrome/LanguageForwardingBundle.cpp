/*
 * Keeps the current language code and the handlers in one process-wide state, and passes each
 * language set to the handlers.
 */
#include "Quorvel/chrome/LanguageForwardingBundle.h"

#include <vector>

namespace quorvel {

namespace {
struct State {
    std::vector<LanguageForwardingBundle::Handler> handlers;
    QString language;
};
State &state()
{
    static State instance;
    return instance;
}
} // namespace

void LanguageForwardingBundle::setLanguage(const QString &code)
{
    // Stored before the handlers run, so one that calls language() sees the new code.
    state().language = code;
    // A copy: a handler may add another.
    const auto handlers = state().handlers;
    for (const auto &handler : handlers)
        handler(code);
}

void LanguageForwardingBundle::addHandler(Handler handler)
{
    // The handler is not called for a language already set.
    state().handlers.push_back(std::move(handler));
}

QString LanguageForwardingBundle::language()
{
    return state().language;
}

void LanguageForwardingBundle::reset()
{
    state() = State{};
}

} // namespace quorvel
