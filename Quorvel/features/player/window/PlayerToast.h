#pragma once

#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// A player's passing message: shown for `seconds`, a newer one replacing it with its own full
// time, read in the language in use whenever it is shown (a change of language while it shows
// is told at once). `changed` is called on the owner's thread when the text shown changes.
class PlayerToast {
public:
    PlayerToast(QObject *owner, double seconds, std::function<void()> changed);
    ~PlayerToast() { m_token.cancel(); }
    PlayerToast(const PlayerToast &) = delete;
    PlayerToast &operator=(const PlayerToast &) = delete;

    void show(UiText text, std::shared_ptr<platform::Clock> clock);
    std::optional<QString> text() const { return m_text ? std::optional(m_text->text()) : std::nullopt; }
    bool shown() const { return m_text.has_value(); }
    // Stops the time of the text shown: it stays until the next show or clear.
    void cancel() { m_token.cancel(); }
    // Takes the text away at once.
    void clear();

private:
    QObject *m_owner;
    double m_seconds;
    std::function<void()> m_changed;
    std::optional<UiText> m_text;
    platform::CancelToken m_token;
};

} // namespace quorvel
