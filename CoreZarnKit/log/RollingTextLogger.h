#pragma once

#include "platform/async/SerialQueue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace czk {

// Appends diagnostic lines to one log file and keeps it below a size limit by rolling it over
// into numbered files ("video.log" → "video-1.log" newest, "video-2.log"...), of which it
// keeps maxRolled. write() may be called from any thread and never waits on the file system;
// the file work runs on the logger's own serial queue, one line at a time in call order.
//
// The size of the current file is read before every line, so a file that someone else removed
// or truncated is simply recreated or continued. File-system errors are ignored: these are
// diagnostics, and losing a line is accepted. Lines still queued when the logger is destroyed
// are dropped.
class RollingTextLogger {
public:
    // Creates `directory` (with its parents) and logs the file's path once. maxBytes and
    // maxRolled below 2 count as 1. With `timestamped` each line starts with
    // "[yyyy-MM-dd HH:mm:ss.SSS] " in local time, taken when write() is called.
    RollingTextLogger(const QString &directory, const QString &fileName, qint64 maxBytes, qint64 maxRolled,
                      bool timestamped);
    ~RollingTextLogger();
    RollingTextLogger(const RollingTextLogger &) = delete;
    RollingTextLogger &operator=(const RollingTextLogger &) = delete;

    // Queues the message as one line (a line feed is added unless it already ends with one;
    // line feeds inside are kept), written as UTF-8.
    void write(const QString &message);
    // Blocks until every line queued before the call is in the file. Not on the logger's queue.
    void flush();

    const QString &directory() const { return m_directory; }
    // The current log file.
    QUrl fileURL() const { return QUrl::fromLocalFile(m_filePath); }
    const QString &filePath() const { return m_filePath; }
    qint64 maxBytes() const { return m_maxBytes; }
    qint64 maxRolled() const { return m_maxRolled; }

    // Rolled file n (1 is the newest) of a log file: "<base name>-<n>.<extension>" beside it.
    static QString rolledFilePath(const QString &filePath, qint64 n);

    // Moves the entries of an old folder into a new one (created when needed), leaving in place
    // every entry whose name the new folder already holds; removes the old folder when it ends
    // up empty. Nothing happens when the old path is not a folder. Runs on the calling thread.
    static void migrateDirectory(const QString &oldDirectory, const QString &newDirectory);
    // Moves a file to a new path (creating its folder) only when the old one exists and the new
    // one does not. Runs on the calling thread.
    static void migrateFile(const QString &oldFile, const QString &newFile);

private:
    struct State;

    QString m_directory;
    QString m_filePath;
    qint64 m_maxBytes;
    qint64 m_maxRolled;
    bool m_timestamped;
    // Before m_state, so that it is destroyed after it: queued lines then find no state.
    platform::SerialQueue m_queue;
    std::shared_ptr<State> m_state;
};

} // namespace czk
