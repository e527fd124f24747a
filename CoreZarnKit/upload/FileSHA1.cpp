#include "CoreZarnKit/upload/FileSHA1.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "platform/crypto/Sha1.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace czk::FileSHA1 {

namespace {

// The most the range digest reads at once.
constexpr qint64 kRangeReadSize = 1'048'576;

[[noreturn]] void throwFileError(const char *what, const QString &path)
{
    const int error = errno;
    throw std::system_error(error, std::generic_category(), std::string(what) + " " + path.toStdString());
}

// A read-only descriptor, closed on every way out; an error while closing is ignored.
class ReadHandle {
public:
    explicit ReadHandle(const QString &path) : m_path(path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            throwFileError("open", path);
    }
    ~ReadHandle() { ::close(m_fd); }
    ReadHandle(const ReadHandle &) = delete;
    ReadHandle &operator=(const ReadHandle &) = delete;

    int fd() const { return m_fd; }

    // Up to `length` bytes at the current position (0 at the end of the file).
    qint64 read(char *buffer, qint64 length)
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size_t(length));
            if (n >= 0)
                return n;
            if (errno != EINTR)
                throwFileError("read", m_path);
        }
    }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace

QString digestText(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString hash(const QString &path, qint64 chunkSize, const platform::CancelToken &token)
{
    ReadHandle handle(path);
    ::posix_fadvise(handle.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    platform::Sha1 sha;
    token.throwIfCancelled();
    const qint64 size = std::max<qint64>(chunkSize, 1);
    std::unique_ptr<char[]> buffer(new char[size_t(size)]);
    for (;;) {
        const qint64 n = handle.read(buffer.get(), size);
        if (n == 0)
            break;
        sha.update(buffer.get(), n);
        token.throwIfCancelled();
    }
    return digestText(sha.finish());
}

QString hash(const QString &path, const QString &range)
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

    ReadHandle handle(path);
    if (::lseek(handle.fd(), off_t(*start), SEEK_SET) < 0)
        throwFileError("seek", path);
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
    }
    return digestText(sha.finish());
}

} // namespace czk::FileSHA1
