#pragma once

#include <QString>

namespace czk {

// Computes the token of an upload initialisation. May be called from any thread; failures
// are APIError.
class UploadTokenProvider {
public:
    virtual ~UploadTokenProvider() = default;
    // The initialisation passes: user id, request time (Unix seconds), file size; file id
    // (SHA-1 text), second-check key followed by its answer (empty without a second check),
    // application version.
    virtual QString uploadToken(qint64 number1, qint64 number2, qint64 number3, const QString &text1,
                                const QString &text2, const QString &text3) = 0;
};

} // namespace czk
