#pragma once

#include <QString>

namespace czk {

// The upload signature: a double SHA-1 over texts and numbers.
namespace UploadSigner {

// SHA-1 of prefix + (SHA-1 of leading + text1 + text2 + text3 + text4 + trailing, in lower-case
// hexadecimal) + suffix, as 40 upper-case hexadecimal characters. Numbers are written in
// decimal; texts are hashed as UTF-8.
QString sign(qint64 leading, const QString &text1, const QString &text2, const QString &text3, const QString &text4,
             qint64 trailing, const QString &prefix, const QString &suffix);

// The inner stage alone: SHA-1 of the concatenation, in lower-case hexadecimal.
QString innerDigest(qint64 leading, const QString &text1, const QString &text2, const QString &text3,
                    const QString &text4, qint64 trailing);

} // namespace UploadSigner

} // namespace czk
