#pragma once

#include "platform/async/SerialQueue.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace czk {

// Watches the local file that a request streams from an open descriptor. The descriptor goes
// on reading the file it opened: a file removed, or replaced under its name, is read whole all
// the same, and one cut short shows only once the reading reaches the cut, which under a speed
// limit or a slow link may be minutes away. The watch looks at the path a few times a second
// on a thread of its own (never the main thread: a look may wait on the file system) and says
// once when the path no longer names the file, of the size it had when it was opened.
// Made and destroyed on any one thread.
class UploadSourceWatch {
public:
    // Seconds between two looks at the path.
    static constexpr double kInterval = 0.25;

    // What names a file: its device and inode, and its size.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        bool operator==(const Identity &) const = default;
    };
    // The file open on the descriptor; nothing when the system cannot say.
    static std::optional<Identity> identityOf(int fd);
    // Whether the path names that file now, of that size.
    static bool stillNames(const QString &path, const Identity &identity);

    // Starts watching. `changed` runs once, on the watch's thread, the first time a look finds
    // that the path no longer names the file while `watching` (asked there before each look)
    // is true; both must be short and may run until the watch is destroyed.
    UploadSourceWatch(QString path, Identity identity, std::function<bool()> watching, std::function<void()> changed);
    // No look starts once this has returned (one under way may still end, and tell).
    ~UploadSourceWatch();
    UploadSourceWatch(const UploadSourceWatch &) = delete;
    UploadSourceWatch &operator=(const UploadSourceWatch &) = delete;

private:
    std::unique_ptr<platform::SerialQueue::Timer> m_timer;
};

} // namespace czk
