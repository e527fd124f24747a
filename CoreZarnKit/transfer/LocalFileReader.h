#pragma once

#include <QString>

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

private:
    [[noreturn]] void fail(const char *operation) const;

    QString m_path;
    int m_fd = -1;
};

} // namespace czk
