#pragma once

#include <QList>
#include <QString>

namespace czk {

// What a multipart upload needs to go on after a restart: its upload id, where it goes, the
// part size and file size it was planned with, and the parts the object storage holds.
struct MultipartResumeState {
    // One part the object storage holds: its number (from 1) and its ETag exactly as the
    // service returned it (double quotes included).
    struct CompletedPart {
        qint64 partNumber = 0;
        QString etag;
        bool operator==(const CompletedPart &) const = default;
    };

    QString uploadId;
    QString bucket;
    QString object;
    QString callback;
    QString callbackVar;
    qint64 partSize = 0;
    qint64 fileSize = 0;
    QList<CompletedPart> parts;

    bool operator==(const MultipartResumeState &) const = default;
};

} // namespace czk
