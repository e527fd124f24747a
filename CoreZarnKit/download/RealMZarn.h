#pragma once

#include "CoreZarnKit/download/MZarnCodec.h"

#include <cstdint>
#include <mutex>

namespace czk {

// The codec over the cipher library's m-operations (eczarn/mzarn.h): initialises the library
// once per instance, sizes the buffers, lays out the arguments and turns a negative result
// into APIError::server(result, "mzarn_encode 失败(result)") (or "mzarn_decode ..."). The x
// variants are optional symbols of the library; without them an x codec fails with
// MZarnUnavailable::unavailableError(). Encode and decode may run on several threads at once.
class RealMZarn final : public MZarnCodec {
public:
    using Operation = int32_t (*)(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                                  const uint8_t *key, uint8_t *extra);
    // The library's entry points; an x variant may be null.
    struct Library {
        int32_t (*edinit)();
        Operation encode;
        Operation encodex;
        Operation decode;
        Operation decodex;
        // The library linked into the program.
        static Library linked();
    };

    // Data handed to encode must be shorter than this (twice it plus 258 fits 32 bits).
    static constexpr qint64 kMaxEncodeInput = 2'147'483'519;
    // Data handed to decode must be shorter than this.
    static constexpr qint64 kMaxDecodeInput = 4'294'967'232;

    explicit RealMZarn(bool useX, Library library = Library::linked());

    QByteArray encode(const QByteArray &data, const QByteArray &key) override;
    QByteArray decode(const QByteArray &data, const QByteArray &key) override;

    bool useX() const { return m_useX; }

private:
    void initializeOnce();
    QByteArray call(bool encoding, const QByteArray &data, const QByteArray &key);

    std::mutex m_initLock;
    bool m_initialized = false;
    bool m_useX;
    Library m_library;
};

} // namespace czk
