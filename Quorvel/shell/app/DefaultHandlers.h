#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// Which program the desktop opens for a MIME type (an URL scheme is "x-scheme-handler/<scheme>")
// by default. Programs are named by their desktop entry ("quorvel.desktop"). Main thread.
class DefaultHandlers {
public:
    virtual ~DefaultHandlers() = default;
    // The first program of the type's default list, or nothing.
    virtual std::optional<QString> defaultHandler(const QString &mimeType) const = 0;
    // Makes the program the type's default; 0 on success, else the number of the failure.
    virtual int setDefaultHandler(const QString &mimeType, const QString &desktopId) = 0;
    // Takes the program out of the type's default list; other programs stay.
    virtual int removeDefaultHandler(const QString &mimeType, const QString &desktopId) = 0;
};

// The user's mimeapps.list ($XDG_CONFIG_HOME/mimeapps.list): its "[Default Applications]"
// section is edited line by line, every other line (other sections, comments, blank lines)
// kept as it stands, and the file is written atomically.
class MimeAppsList final : public DefaultHandlers {
public:
    static inline const QString kDefaultSection = QStringLiteral("[Default Applications]");

    explicit MimeAppsList(QString path) : m_path(std::move(path)) {}
    // The user's file.
    static QString userFilePath();

    const QString &path() const { return m_path; }
    std::optional<QString> defaultHandler(const QString &mimeType) const override;
    // Puts the program first in the type's list, keeping the others after it. The error is a
    // QFileDevice::FileError.
    int setDefaultHandler(const QString &mimeType, const QString &desktopId) override;
    int removeDefaultHandler(const QString &mimeType, const QString &desktopId) override;

private:
    QString m_path;
};

} // namespace quorvel
