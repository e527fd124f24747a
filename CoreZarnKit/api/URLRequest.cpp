#include "CoreZarnKit/api/URLRequest.h"

namespace czk {

void URLRequest::setValue(const QByteArray &value, const QByteArray &field)
{
    for (auto &[name, v] : headers) {
        if (name.compare(field, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    headers.append({field, value});
}

std::optional<QByteArray> URLRequest::value(const QByteArray &field) const
{
    for (const auto &[name, v] : headers) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

qint64 URLRequest::headerBytes() const
{
    qint64 bytes = 0;
    for (const auto &[name, v] : headers)
        bytes += name.size() + v.size() + 4;
    return bytes;
}

} // namespace czk
