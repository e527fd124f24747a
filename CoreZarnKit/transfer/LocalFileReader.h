#pragma once

#include <QString>

#include <chrono>
#include <functional>

#include <sys/types.h>

namespace czk {

// A local file opened for reading, closed when the reader goes (an error while closing is
// ignored). Every failure throws std::system_error with the file system's error and the path.
class LocalFileReader {
public:
    explicit LocalFileReader(const QString &path);
    ~LocalFileReader();
    LocalFileReader(const LocalFileReader &) = delete;
    LocalFileReader &operator=(const LocalFileReader &) = delete;

    int descriptor() const { return m_fd; }
    void seek(qint64 offset);
    // Up to `length` bytes from the current position; 0 at the end of the file.
    qint64 read(char *buffer, qint64 length);
    // Up to `length` bytes, reading on until they are there or the file ends.
    qint64 readFully(char *buffer, qint64 length);
    // Hands the descriptor over to the caller, who closes it.
    int release();

    // The size of the file at the path, in bytes.
    static qint64 fileSize(const QString &path);

    // Every read of a local file that the transfers make goes through one function: read(2)
    // at the descriptor's position for an offset below 0, pread(2) at the offset otherwise. A
    // read of a file on a stuck network mount may block in the kernel for good, and nothing
    // interrupts it; a test puts in a function that blocks to stand for one (nullptr puts the
    // system's back). Any thread.
    using ReadFunction = ssize_t (*)(int fd, void *buffer, size_t length, off_t offset);
    static void setReadFunction(ReadFunction read);
    static ssize_t readAt(int fd, void *buffer, size_t length, off_t offset);

    // Runs `work`, which reads local files, on a thread of its own that nothing joins: a read
    // blocked for good keeps its thread, and no caller waits for it. Throws std::system_error
    // when no thread can be started.
    static void runDetached(std::function<void()> work);
    // Marks a stretch of such a thread's work (reading, hashing) while alive.
    class AtWork {
    public:
        AtWork();
        ~AtWork();
        AtWork(const AtWork &) = delete;
        AtWork &operator=(const AtWork &) = delete;
    };
    // Waits at most `limit` until no such thread is at work: for a caller about to quit, since
    // the process's end would pull the libraries from under a thread still hashing (one blocked
    // in a read is left to it). True when none is.
    static bool waitWhileAtWork(std::chrono::milliseconds limit);

private:
    [[noreturn]] void fail(const char *operation) const;

    QString m_path;
    int m_fd = -1;
};

} // namespace czk
