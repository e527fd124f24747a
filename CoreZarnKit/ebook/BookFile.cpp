#include "CoreZarnKit/ebook/BookFile.h"

namespace czk {

BookFile::BookFile(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = m_file.size();
    if (size > 0) {
        if (uchar *mapped = m_file.map(0, size)) {
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
            m_open = true;
            return;
        }
    }
    m_bytes = m_file.readAll();
    m_open = m_file.error() == QFileDevice::NoError;
}

} // namespace czk
