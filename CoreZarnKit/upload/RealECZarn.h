#pragma once

#include <QString>

#include <mutex>

namespace czk {

// The token of an upload initialisation, over the cipher library (eczarn/). Initialises the
// library once, on first use; safe from any thread. The codec and the signature of the upload
// protocol come with its own subsystem, beside this operation.
class RealECZarn {
public:
    // The library's token text of the six values; a failure status of the library throws
    // APIError::server with the text "eczarn_get_token 失败(<status>)".
    QString uploadToken(qint64 number1, qint64 number2, qint64 number3, const QString &text1, const QString &text2,
                        const QString &text3);

private:
    void initializeOnce();

    std::mutex m_initLock;
    bool m_initialized = false;
};

} // namespace czk
