#pragma once

#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace czk {

// The SHA-1 digests of the upload protocol: of a whole local file, and of an inclusive byte
// range of it that the service names for its second check. Both read the file synchronously
// and block the calling thread (callers run them off the main thread); both give the digest
// as 40 upper-case hexadecimal characters. A file that cannot be opened, positioned or read
// fails with std::system_error (the file system's error).
namespace FileSHA1 {

// The chunk size of every caller: 1 MiB.
inline constexpr qint64 kChunkSize = 1'048'576;

// The digest of the whole file, read in chunks of `chunkSize` bytes; memory stays at two
// chunks whatever the file's size (a regular file's next chunk is read, on a thread of its
// own, while the current one is hashed). Checks the token before the first chunk and after
// each one and then throws platform::CancellationError. `hashed`, when given, gets the count of
// bytes hashed so far after each chunk (on the calling thread): a caller that waits for the
// digest tells a slow file from one whose reads give nothing.
QString hash(const QString &path, qint64 chunkSize = kChunkSize, const platform::CancelToken &token = {},
             const std::function<void(qint64)> &hashed = {});

// The digest of the bytes from start to end (inclusive) of the range text "start-end": empty
// pieces between "-" are dropped, so "1--5" and "-1-5" read as 1 and 5. A text that is not
// two decimal integers with end >= start fails with APIError::decoding("非法的 sign_check
// 区间：" + text) before the file is opened. A range running past the end of the file hashes
// the bytes up to the end (none when it starts past the end). The range is read at most
// 1 MiB at a time and only up to the end of the file: its size never sizes an allocation.
// `hashed`, when given, gets the count of bytes hashed so far after each read.
QString hash(const QString &path, const QString &range, const std::function<void(qint64)> &hashed = {});

// A 20-byte digest as 40 upper-case hexadecimal characters.
QString digestText(const QByteArray &digest);

} // namespace FileSHA1

} // namespace czk
