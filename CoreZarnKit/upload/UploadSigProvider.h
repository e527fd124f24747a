#pragma once

#include <QString>

#include <optional>

namespace czk {

// Computes the signature of an upload initialisation when it can; nothing means the caller
// signs by its own rule. Never fails; may be called from any thread.
class UploadSigProvider {
public:
    virtual ~UploadSigProvider() = default;
    virtual std::optional<QString> signature(const QString &input) = 0;
};

} // namespace czk
