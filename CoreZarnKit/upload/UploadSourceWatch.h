#pragma once

#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/upload/UploadSourceIdentity.h"
#include "platform/async/SerialQueue.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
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
// once when the path no longer names the file as it was when it was opened: another file, or
// the same one of another size, or rewritten in place (its modification or change time moved).
// Made and destroyed on any one thread.
class UploadSourceWatch {
public:
    // Seconds between two looks at the path.
    static constexpr double kInterval = 0.25;
    // How long the reads of a source may give nothing before its upload fails as a source that
    // cannot be read (changedText): a file on a stuck network mount blocks its reads in the
    // kernel, where nothing interrupts them. Both the hash and a request's body are bound by it.
    static constexpr std::chrono::seconds kSilenceLimit{45};

    using Identity = UploadSourceIdentity;
    // The file open on the descriptor; nothing when the system cannot say.
    static std::optional<Identity> identityOf(int fd);
    // Whether the path names that file now, as it was.
    static bool stillNames(const QString &path, const Identity &identity);

    // The source of an upload as the path names it now (links followed). Only a regular file
    // is uploaded: a named pipe, a socket or a device (or a link to one) fails with
    // UploadSourceFileError notUploadableText, without being opened (opening a pipe waits for a
    // writer, and a device may give bytes for ever); a path that cannot be examined fails with
    // the file system's error (std::system_error).
    static Identity sourceAt(const QString &path);
    // Opens the source for reading without waiting (a pipe put in its place meanwhile does not
    // hold the open up): the descriptor, to be closed by the caller, when it is the file
    // `expected` names (any regular file when nothing is expected); UploadSourceFileError
    // changedText when it is not; the file system's error when it cannot be opened.
    static int openSource(const QString &path, const std::optional<Identity> &expected);
    // "不是可上传的文件：<name>": the source is not a regular file.
    static UserText notUploadableText(const QString &path);
    // "源文件已被修改或无法读取".
    static UserText changedText();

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
