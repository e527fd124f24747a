#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace czk {

// The bytes of a local book file for the length of one parse: mapped into memory where that
// works, read otherwise. bytes() is valid while the BookFile lives; whatever must outlive it
// is copied out (as ZipArchive::data does).
class BookFile {
public:
    explicit BookFile(const QString &path);
    BookFile(const BookFile &) = delete;
    BookFile &operator=(const BookFile &) = delete;

    bool isOpen() const { return m_open; }
    // The reason the file could not be read (the system's text).
    QString errorString() const { return m_file.errorString(); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_bytes;
    bool m_open = false;
};

} // namespace czk
