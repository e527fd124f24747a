#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace czk {

// One upload task as the upload engine keeps it. The fields the application reads so far;
// the stored form and the multipart state come with the upload engine's own subsystem.
struct UploadTaskState {
    enum class Status { preparing, waiting, hashing, running, paused, failed, completed };
    static QString toRaw(Status status);

    // A fresh UUID in upper-case text form.
    QString id;
    // The source file's last path component.
    QString fileName;
    // The source file made addressable again after a restart (here: its path as UTF-8).
    QByteArray sourceBookmark;
    QString sourcePath;
    // The receiving cloud folder's id in decimal text.
    QString targetDirectoryId;
    qint64 totalBytes = 0;
    qint64 sentBytes = 0;
    Status status = Status::waiting;
    std::optional<QString> errorMessage;
    QDateTime addedAt;
    std::optional<QString> groupId;
    std::optional<QString> groupName;
    std::optional<QString> relativePath;
    std::optional<QString> uploadPath;
    std::optional<QString> shareId;

    bool operator==(const UploadTaskState &) const = default;
};

} // namespace czk
