/*
 * Converts the three headers to UTF-8 once and lends the core pointers to those bytes.
 */
#include "CoreZarnKit/seekthumbnail/SeekOpenHeaders.h"

namespace czk {

namespace {

std::optional<QByteArray> headerBytes(const RequestHeaders &headers, const QString &name)
{
    const std::optional<QString> value = headerIfPresent(headers, name);
    return value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt;
}

const char *headerText(const std::optional<QByteArray> &value)
{
    // QByteArray::constData() is not null even for an empty array, so a header that is present but
    // empty reaches the core as "" and only a missing one as null.
    return value ? value->constData() : nullptr;
}

} // namespace

SeekOpenHeaders::SeekOpenHeaders(const RequestHeaders &headers)
    : m_userAgent(headerBytes(headers, QStringLiteral("User-Agent"))), m_cookie(headerBytes(headers, QStringLiteral("Cookie"))),
      m_referer(headerBytes(headers, QStringLiteral("Referer")))
{
}

void SeekOpenHeaders::applyTo(FFOpenOptions &options) const
{
    options.user_agent = headerText(m_userAgent);
    options.cookie = headerText(m_cookie);
    options.referer = headerText(m_referer);
}

} // namespace czk
