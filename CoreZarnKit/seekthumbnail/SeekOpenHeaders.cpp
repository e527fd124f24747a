#include "CoreZarnKit/seekthumbnail/SeekOpenHeaders.h"

namespace czk {

namespace {

std::optional<QByteArray> utf8(const RequestHeaders &headers, const QString &name)
{
    const std::optional<QString> value = headerIfPresent(headers, name);
    return value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt;
}

const char *text(const std::optional<QByteArray> &value)
{
    return value ? value->constData() : nullptr;
}

} // namespace

SeekOpenHeaders::SeekOpenHeaders(const RequestHeaders &headers)
    : m_userAgent(utf8(headers, QStringLiteral("User-Agent"))), m_cookie(utf8(headers, QStringLiteral("Cookie"))),
      m_referer(utf8(headers, QStringLiteral("Referer")))
{
}

void SeekOpenHeaders::applyTo(FFOpenOptions &options) const
{
    options.user_agent = text(m_userAgent);
    options.cookie = text(m_cookie);
    options.referer = text(m_referer);
}

} // namespace czk
