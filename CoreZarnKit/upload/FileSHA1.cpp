/*
 * Computes SHA-1 digests of local files as upper-case hex, either of the whole file or of a byte
 * range given as text. Both forms read through LocalFileReader in bounded pieces, so memory use
 * does not grow with the file.
 */
#include "CoreZarnKit/upload/FileSHA1.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/upload/LocalFileReader.h"
#include "platform/crypto/Sha1.h"

#include <QList>
#include <QStringView>

#include <fcntl.h>
#include <memory>

namespace czk::FileSHA1 {

namespace {

// The most the range digest reads at once.
constexpr qint64 kRangeReadSize = 1'048'576;

} // namespace

QString digestText(const QByteArray &digest)
{
    // Each byte gives two digits, leading zero included: 0x0a becomes "0A".
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString hash(const QString &path, qint64 chunkSize, const platform::CancelToken &token)
{
    LocalFileReader handle(path);
    ::posix_fadvise(handle.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    platform::Sha1 sha;
    token.throwIfCancelled();
    // At least one byte is asked for, because a read of zero bytes could not be told from the end
    // of the file.
    const qint64 size = std::max<qint64>(chunkSize, 1);
    std::unique_ptr<char[]> buffer(new char[size_t(size)]);
    for (;;) {
        const qint64 n = handle.read(buffer.get(), size);
        if (n == 0)
            break;
        sha.update(buffer.get(), n);
        // Checked after each chunk, so chunkSize also bounds how much is read before a
        // cancellation is noticed.
        token.throwIfCancelled();
    }
    return digestText(sha.finish());
}

QString hash(const QString &path, const QString &range)
{
    QList<QStringView> pieces;
    // Empty parts are dropped, so "10-" leaves one piece and is refused below.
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
    // Both ends are included: "10-20" covers 11 bytes. A range reaching past the end of the file
    // gives the digest of the bytes that exist, not an error.
    while (remaining > 0) {
        const qint64 want = qint64(std::min<quint64>(remaining, kRangeReadSize));
        // Allocated once, at the first and largest request, as the remaining count only falls.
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
