#pragma once

namespace czk {

// The partial file a segment request writes into: an open descriptor, closed when the last
// holder lets go (the transfer thread may still be writing when the engine closes its side).
class DownloadPartWriter {
public:
    explicit DownloadPartWriter(int fd) : m_fd(fd) {}
    ~DownloadPartWriter();
    DownloadPartWriter(const DownloadPartWriter &) = delete;
    DownloadPartWriter &operator=(const DownloadPartWriter &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace czk
