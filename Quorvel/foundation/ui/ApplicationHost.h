#pragma once

#include "CoreZarnKit/webbridge/WebDownloadScheme.h"

#include <QList>
#include <QString>

class QWindow;

namespace quorvel {

// The program's application delegate as the parts below the shell see it: its main window,
// bringing the program to the front and the one way of quitting. The shell hands it to the parts
// that use it (as a function answering it, none in tests that make none). Main thread.
class ApplicationHost {
public:
    // None before the main window exists.
    virtual QWindow *mainWindow() const = 0;
    // Its main window, else the first eligible window.
    virtual void activate() = 0;
    // Every way of quitting comes here; the process ends once the answer is given.
    virtual void terminate() = 0;

    // ---- web downloads
    // A queued request is announced by `AppEvents::webDownloadRequested`.
    // The queued requests, oldest first; the queue is empty afterwards.
    virtual QList<czk::WebDownloadScheme::Request> takePendingWebDownloads() = 0;

protected:
    ~ApplicationHost() = default;
};

} // namespace quorvel
