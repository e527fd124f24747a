#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// What the drag monitor needs of the desktop: the left button's presses, moves and releases
// anywhere on screen, the drag selection's change count, whether the drag offers files, and the
// button's state now. X11 is the program's (X11DragEventSource); tests script one. Main thread.
class DragEventSource {
public:
    struct Handlers {
        std::function<void()> mouseDown;
        std::function<void()> mouseDragged;
        std::function<void()> mouseUp;
    };
    virtual ~DragEventSource() = default;
    // Starts reporting; false when the desktop refuses (nothing is reported then).
    virtual bool start(Handlers handlers) = 0;
    virtual void stop() = 0;
    // Grows each time another program takes the drag selection.
    virtual qint64 dragChangeCount() = 0;
    // The drag offers at least one local file.
    virtual bool dragHasFileURLs() = 0;
    virtual bool isLeftButtonDown() = 0;
    // The moves of this press are of no more use: report none until the next press.
    virtual void skipDragsUntilRelease() = 0;
};

// Tells its owner when the user drags files anywhere on screen: a session starts at the first
// drag event after the drag selection changed hands (since the button went down) while it offers
// files, and ends at the release, or when a poll every 250 ms finds the button up (a release the
// desktop did not report). Each change is reported once. Main thread.
class FileDragSessionMonitor {
public:
    static constexpr double kReleasePoll = 0.25; // seconds

    FileDragSessionMonitor(std::function<void(bool)> onChange, std::unique_ptr<DragEventSource> source,
                           std::shared_ptr<platform::Clock> clock = nullptr, platform::CancelToken lifetime = {});
    ~FileDragSessionMonitor();

    // Installs the global monitors (again after a stop); does nothing when they are installed.
    void start();
    // Removes them and ends a session.
    void stop();
    bool isStarted() const { return m_started; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active);

private:
    void mouseDown();
    void mouseDragged();
    void mouseUp();
    void startReleaseWatchdog();
    void stopReleaseWatchdog();
    QCoro::Task<void> watchRelease(platform::CancelToken token);

    std::function<void(bool)> m_onChange;
    std::unique_ptr<DragEventSource> m_source;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    bool m_started = false;
    qint64 m_changeCountAtMouseDown = 0;
    // The owner change whose selection was read and offered no file: its drag's further motion
    // asks nothing (each read is a round trip to the drag source, up to its timeout).
    qint64 m_changeCountWithoutFiles = -1;
    bool m_isActive = false;
    std::optional<platform::CancelToken> m_releaseWatchdog;
    // Tells the handlers and the watchdog that the monitor is gone.
    std::shared_ptr<FileDragSessionMonitor *> m_self;
};

} // namespace quorvel
