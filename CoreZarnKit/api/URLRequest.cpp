/*
 * Delegates header reads and writes to the platform's helpers and totals the field sizes itself.
 */
#include "CoreZarnKit/api/URLRequest.h"

namespace czk {

void URLRequest::setValue(const QByteArray &value, const QByteArray &field)
{
    platform::setHeader(headers, field, value);
}

std::optional<QByteArray> URLRequest::value(const QByteArray &field) const
{
    return platform::headerValue(headers, field);
}

qint64 URLRequest::headerBytes() const
{
    qint64 bytes = 0;
    // A field Range with the value bytes=0-9 adds 5 + 9 + 4 = 18.
    for (const auto &[name, v] : headers)
        bytes += name.size() + v.size() + 4;
    return bytes;
}

} // namespace czk
