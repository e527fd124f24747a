#pragma once

// The book parsers read local files: each input is written to one file of a private temporary
// folder, named as the parser needs (its extension may choose the format), and read from there.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace bookfuzz {

inline QString writeBook(const uint8_t *data, size_t size, const QString &fileName)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
    return path;
}

} // namespace bookfuzz
