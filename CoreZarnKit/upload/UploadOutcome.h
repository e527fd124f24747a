#pragma once

#include <QString>

namespace czk {

// How a whole-file upload ended, with the new cloud file's pick code.
struct UploadOutcome {
    enum class Kind {
        // The service already held the content and created the file at once.
        instant,
        // The content went to the object storage; its callback created the file.
        uploaded,
    };
    Kind kind = Kind::instant;
    QString pickCode;
    bool operator==(const UploadOutcome &) const = default;
};

} // namespace czk
