#include "CoreZarnKit/transfer/FileSHA1.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "platform/crypto/Sha1.h"

#include <QList>
#include <QStringView>

#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace czk::FileSHA1 {

namespace {

// The most the range digest reads at once.
constexpr qint64 kRangeReadSize = 1'048'576;

// A regular file hashed while its next chunk is read: a thread reads each chunk into one of
// two buffers while this one hashes the other, so that copying the file's pages costs no time
// beside the digest. At most one read is in flight when hashing stops (its end, a read error,
// cancellation), and the reader is joined before this returns.
void hashReadingAhead(LocalFileReader &handle, qint64 size, platform::Sha1 &sha, const platform::CancelToken &token,
                      const std::function<void(qint64)> &hashed)
{
    qint64 total = 0;
    struct Slot {
        std::unique_ptr<char[]> data;
        qint64 length = 0;
        bool full = false;
    };
    Slot buffers[2];
    for (Slot &slot : buffers)
        slot.data.reset(new char[size_t(size)]);
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    std::exception_ptr readError;

    std::thread reader([&] {
        for (int i = 0;; i ^= 1) {
            {
                std::unique_lock guard(lock);
                changed.wait(guard, [&] { return stop || !buffers[i].full; });
                if (stop)
                    return;
            }
            qint64 n = 0;
            std::exception_ptr error;
            try {
                n = handle.read(buffers[i].data.get(), size);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard guard(lock);
                readError = error;
                buffers[i].length = n;
                buffers[i].full = true;
            }
            changed.notify_all();
            if (error || n == 0)
                return;
        }
    });
    struct Joiner {
        std::thread &thread;
        std::mutex &lock;
        bool &stop;
        std::condition_variable &changed;
        ~Joiner()
        {
            {
                std::lock_guard guard(lock);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    } joiner{reader, lock, stop, changed};

    for (int i = 0;; i ^= 1) {
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return buffers[i].full; });
            if (readError)
                std::rethrow_exception(readError);
        }
        if (buffers[i].length == 0)
            return;
        sha.update(buffers[i].data.get(), buffers[i].length);
        total += buffers[i].length;
        if (hashed)
            hashed(total);
        {
            std::lock_guard guard(lock);
            buffers[i].full = false;
        }
        changed.notify_all();
        token.throwIfCancelled();
    }
}

} // namespace

QString digestText(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString hash(const QString &path, qint64 chunkSize, const platform::CancelToken &token,
             const std::function<void(qint64)> &hashed)
{
    LocalFileReader handle(path);
    ::posix_fadvise(handle.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    platform::Sha1 sha;
    token.throwIfCancelled();
    const qint64 size = std::max<qint64>(chunkSize, 1);
    struct stat status {};
    if (::fstat(handle.descriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
        hashReadingAhead(handle, size, sha, token, hashed);
        return digestText(sha.finish());
    }
    // Anything but a regular file (a pipe) may block a read for good: one chunk at a time.
    std::unique_ptr<char[]> buffer(new char[size_t(size)]);
    qint64 total = 0;
    for (;;) {
        const qint64 n = handle.read(buffer.get(), size);
        if (n == 0)
            break;
        sha.update(buffer.get(), n);
        total += n;
        if (hashed)
            hashed(total);
        token.throwIfCancelled();
    }
    return digestText(sha.finish());
}

QString hash(const QString &path, const QString &range, const std::function<void(qint64)> &hashed)
{
    QList<QStringView> pieces;
    for (QStringView piece : QStringView(range).split(QLatin1Char('-'), Qt::SkipEmptyParts))
        pieces.append(piece);
    std::optional<qint64> start;
    std::optional<qint64> end;
    if (pieces.size() == 2) {
        start = signedDecimal(pieces[0]);
        end = signedDecimal(pieces[1]);
    }
    if (!start || !end || *end < *start)
        throw APIError::decoding(QStringLiteral("非法的 sign_check 区间：") + range);

    LocalFileReader handle(path);
    handle.seek(*start);
    platform::Sha1 sha;
    // Both ends are at least 0, so the count fits an unsigned 64-bit number.
    quint64 remaining = quint64(*end - *start) + 1;
    std::unique_ptr<char[]> buffer;
    while (remaining > 0) {
        const qint64 want = qint64(std::min<quint64>(remaining, kRangeReadSize));
        if (!buffer)
            buffer.reset(new char[size_t(want)]);
        const qint64 n = handle.read(buffer.get(), want);
        if (n == 0)
            break;
        sha.update(buffer.get(), n);
        remaining -= quint64(n);
        if (hashed)
            hashed(qint64(quint64(*end - *start) + 1 - remaining));
    }
    return digestText(sha.finish());
}

} // namespace czk::FileSHA1
