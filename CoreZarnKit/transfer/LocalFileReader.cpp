/*
 * Opens a local file, reads it through one replaceable function and turns failed calls into
 * exceptions that carry errno and the path. read() and readFully() both end in readAt(), which
 * loads the function from an atomic, so a replacement takes effect at the next read. Separately, a
 * process-wide count under one mutex tracks work on detached threads: AtWork raises and lowers it,
 * and waitWhileAtWork() sleeps until it is zero or the limit passes.
 */
#include "CoreZarnKit/transfer/LocalFileReader.h"

#include "CoreZarnKit/transfer/SystemError.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace czk {

namespace {

ssize_t systemRead(int fd, void *buffer, size_t length, off_t offset)
{
    // pread leaves the descriptor's position alone, so a read at an offset does not disturb
    // sequential reads of the same descriptor.
    return offset < 0 ? ::read(fd, buffer, length) : ::pread(fd, buffer, length, offset);
}

std::atomic<LocalFileReader::ReadFunction> g_read{&systemRead};

// How many detached threads are at work. Never destroyed: a thread may end its work while the
// process exits.
struct Working {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};

Working &working()
{
    static Working *threads = new Working;
    return *threads;
}

} // namespace

void LocalFileReader::setReadFunction(ReadFunction read)
{
    g_read.store(read ? read : &systemRead);
}

ssize_t LocalFileReader::readAt(int fd, void *buffer, size_t length, off_t offset)
{
    return g_read.load()(fd, buffer, length, offset);
}

void LocalFileReader::runDetached(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

LocalFileReader::AtWork::AtWork()
{
    std::lock_guard guard(working().lock);
    ++working().count;
}

LocalFileReader::AtWork::~AtWork()
{
    Working &threads = working();
    std::lock_guard guard(threads.lock);
    // Waiters need a count of zero, so a drop from 2 to 1 wakes nobody.
    if (--threads.count == 0)
        threads.ended.notify_all();
}

bool LocalFileReader::waitWhileAtWork(std::chrono::milliseconds limit)
{
    Working &threads = working();
    std::unique_lock guard(threads.lock);
    // The condition is tested before sleeping, so a count already at zero returns true at once.
    return threads.ended.wait_for(guard, limit, [&threads] { return threads.count == 0; });
}

LocalFileReader::LocalFileReader(const QString &path) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        fail("open");
}

LocalFileReader::~LocalFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LocalFileReader::fail(const char *operation) const
{
    throwErrno(operation, m_path);
}

void LocalFileReader::seek(qint64 offset)
{
    if (::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
        fail("seek");
}

qint64 LocalFileReader::read(char *buffer, qint64 length)
{
    for (;;) {
        const ssize_t n = readAt(m_fd, buffer, size_t(length), -1);
        if (n >= 0)
            return n;
        // EINTR means a signal arrived before any byte was read; the position has not moved, so
        // the same read is repeated.
        if (errno != EINTR)
            fail("read");
    }
}

qint64 LocalFileReader::readFully(char *buffer, qint64 length)
{
    qint64 total = 0;
    while (total < length) {
        // A read may give less than asked: for 10 bytes, a first read of 4 leaves 6 to fetch at
        // buffer + 4.
        const qint64 n = read(buffer + total, length - total);
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

qint64 LocalFileReader::fileSize(const QString &path)
{
    struct stat attributes {};
    if (::stat(QFile::encodeName(path).constData(), &attributes) != 0)
        throwErrno("stat", path);
    return qint64(attributes.st_size);
}

int LocalFileReader::release()
{
    const int fd = m_fd;
    // The destructor closes only descriptors of 0 or more, so -1 keeps it from closing one the
    // caller now owns.
    m_fd = -1;
    return fd;
}

} // namespace czk
