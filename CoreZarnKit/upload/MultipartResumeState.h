#pragma once

#include "CoreZarnKit/upload/UploadSourceIdentity.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// What a multipart upload needs to go on after a restart: its upload id, where it goes, the
// part size and file size it was planned with, the file it was planned for, and the parts the
// object storage holds.
struct MultipartResumeState {
    // One part the object storage holds: its number (from 1) and its ETag exactly as the
    // service returned it (double quotes included).
    struct CompletedPart {
        qint64 partNumber = 0;
        QString etag;
        bool operator==(const CompletedPart &) const = default;

        nlohmann::json toJson() const;
        // Both keys required; throws JsonDecodingError.
        static CompletedPart decode(const nlohmann::json &value);
    };

    QString uploadId;
    QString bucket;
    QString object;
    QString callback;
    QString callbackVar;
    qint64 partSize = 0;
    // -1 when the stored state carried none.
    qint64 fileSize = 0;
    // In the order they finished.
    QList<CompletedPart> parts;
    // The completion request went out and no answer of the storage came back: if the storage
    // no longer knows the upload, it was completed, and the drive holds the file.
    bool completionSent = false;
    // The source file as its hash found it: a resume goes on only from that file. None in
    // states stored before it was kept (then only the size is compared).
    std::optional<UploadSourceIdentity> source = std::nullopt;

    bool operator==(const MultipartResumeState &) const = default;

    // Every key always written.
    nlohmann::json toJson() const;
    // All keys required but "fileSize" (missing or null reads as -1), "source" (missing or
    // null reads as none) and "completionSent" (missing reads as false); throws
    // JsonDecodingError.
    static MultipartResumeState decode(const nlohmann::json &value);
};

} // namespace czk
