#pragma once

#include "Quorvel/foundation/components/ToastMessage.h"
#include "platform/async/CancelToken.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

// The toast a pane shows and the timer that hides it again (ToastMessage's durations); a newer
// toast replaces it and its timer. While one shows, a change of the interface language is told
// as a change (its text reads the new language). Main thread.
class FilesToast : public QObject {
    Q_OBJECT

public:
    // `clock` answers the clock the timer waits on; `lifetime` is cancelled when the pane goes.
    FilesToast(std::function<std::shared_ptr<platform::Clock>()> clock, platform::CancelToken lifetime,
               QObject *parent = nullptr);

    const std::optional<ToastMessage> &current() const { return m_current; }
    void show(UiText text, bool isError);

signals:
    void changed();

private:
    void setCurrent(std::optional<ToastMessage> toast);

    std::function<std::shared_ptr<platform::Clock>()> m_clock;
    platform::CancelToken m_lifetime;
    std::optional<ToastMessage> m_current;
    platform::CancelToken m_timer;
};

} // namespace quorvel
