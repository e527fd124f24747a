#pragma once

#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/support/UserText.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>

namespace czk {

struct DownloadTaskState;

// What the download engine and its parts share beside their operations: the segment keys that
// name a request ("<task id>#<index>"), spans of time, the user texts of errors, the volumes of
// paths and the engine's log.
struct DownloadCommon {
    struct SegmentKey {
        QString taskId;
        qint64 index = 0;
        bool operator==(const SegmentKey &) const = default;
    };

    // The task id and segment index of a segment key, split at the last "#"; nothing when no
    // "#" is followed by a decimal integer.
    static std::optional<SegmentKey> parseSegmentKey(const QString &key);
    static QString segmentKey(const QString &taskId, qint64 index);
    static bool isSegmentKey(const QString &key, const QString &taskId);
    static QSet<QString> segmentKeys(const QSet<QString> &keys, const QString &taskId);
    // The task's segment of that index, if it has one.
    static const DownloadSegment *findSegment(const DownloadTaskState &task, qint64 index);
    // The segments reach the file's end (any size when it is unknown, or a segment is open).
    static bool segmentsCoverFile(const QList<DownloadSegment> &segments, qint64 totalBytes);
    // The text of a partial file that is not there as it stands: gone, its folder gone with it,
    // or a folder the program may not enter or write (nothing at the name can be looked at,
    // nor made there); nothing while something is at the name.
    static std::optional<UserText> missingPartialText(const QString &partialPath);
    // "start-end"; "start-" when the end lies before the start.
    static QString rangeText(qint64 start, qint64 end);
    // A SHA-1 that counts: trimmed, upper-cased, exactly 40 hexadecimal digits.
    static std::optional<QString> usableSHA1(const std::optional<QString> &text);
    static double secondsBetween(const QDateTime &from, const QDateTime &to);
    // Cancels and forgets the asynchronous task kept under the id, when there is one.
    static void cancelEntry(QHash<QString, platform::CancelToken> &tasks, const QString &id);
    // The folder that holds the path, or the nearest existing folder above it ("/" at last).
    static QString nearestExistingFolder(const QString &path);
    // The device number of the volume that holds the path's nearest existing folder; nothing
    // when it cannot be read.
    static std::optional<quint64> volumeOf(const QString &path);
    // The user text of a transport error: the reset connection and the certificate failures
    // have texts of their own; anything else its errorText.
    static UserText connectionErrorMessage(const std::exception &error);
    // The user text of an error, in the program's words: an APIError's user text, the program's
    // text of a URL error or of a file the system would not write (a full disk has its own),
    // else "下载失败，请重试". An exception's own description is for the log only.
    static UserText errorText(const std::exception &error);
    // The engine's log (category "dl-engine").
    static const platform::Logger &engineLog();
};

} // namespace czk
