#include "CoreZarnKit/upload/UploadDefaults.h"

#include "CoreZarnKit/transfer/FileSHA1.h"

#include <limits>

namespace czk {

QString sha1HexOfFile(const QString &path)
{
    return FileSHA1::hash(path);
}

quint64 UploadEngineDefaults::initRetryDelayNanos(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double nanos = seconds * 1e9;
    // 2^64 is exactly representable; anything at or above it saturates.
    if (nanos >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(nanos);
}

} // namespace czk
