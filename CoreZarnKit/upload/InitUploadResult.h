#pragma once

#include <QString>

#include <variant>

namespace czk {

// How an upload initialisation ended: the service created the file at once (fast upload),
// or the content must go to the object storage. Missing answer fields are empty texts.
struct InitUploadResult {
    struct Instant {
        QString fileId;
        QString pickCode;
        bool operator==(const Instant &) const = default;
    };
    struct NeedUpload {
        QString bucket;
        QString object;
        QString callback;
        QString callbackVar;
        QString pickCode;
        bool operator==(const NeedUpload &) const = default;
    };

    std::variant<Instant, NeedUpload> value;

    bool operator==(const InitUploadResult &) const = default;
    const Instant *instant() const { return std::get_if<Instant>(&value); }
    const NeedUpload *needUpload() const { return std::get_if<NeedUpload>(&value); }
};

} // namespace czk
