#pragma once

#include <QString>

namespace platform {

// One notice for the desktop's notification service.
struct DesktopNotice {
    QString title;
    QString body;
    // Plays the desktop's default notification sound with it.
    bool withSound = false;
    bool operator==(const DesktopNotice &) const = default;
};

// The desktop's user notifications. Every notice is shown on its own: none replaces another.
// Calls never block and report no failure (a desktop without the service drops the notices).
// Main thread.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Asks the service once what it offers, which is how a desktop learns of the program; the
    // answer is not used.
    virtual void requestAuthorization() = 0;
    virtual void post(const DesktopNotice &notice) = 0;
};

} // namespace platform
