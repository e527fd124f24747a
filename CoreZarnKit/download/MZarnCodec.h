#pragma once

#include <QByteArray>

namespace czk {

// The codec of the download address request: encodes its body and decodes its answer's
// payload under a key made for that request. Implementations may be called from several
// tasks at once. Failures are APIError.
class MZarnCodec {
public:
    virtual ~MZarnCodec() = default;
    virtual QByteArray encode(const QByteArray &data, const QByteArray &key) = 0;
    virtual QByteArray decode(const QByteArray &data, const QByteArray &key) = 0;
};

} // namespace czk
