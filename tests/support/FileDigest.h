#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace quorvel::test {

// The SHA-1 of a file's bytes in upper-case hex, as the service reports digests; empty when the
// file cannot be read.
inline QString fileSHA1(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

} // namespace quorvel::test
