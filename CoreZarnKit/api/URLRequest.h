#pragma once

#include "platform/net/HttpExchange.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace czk {

// A request as the API client sends it: method, address, header fields in the order they
// were set, body. What the success handler receives after an answer passed the screening.
struct URLRequest {
    QByteArray httpMethod = "GET";
    std::optional<QUrl> url;
    platform::HeaderList headers;
    std::optional<QByteArray> httpBody;
    double timeoutInterval = 60;

    // Sets (replacing) a header field; names compare case-insensitively.
    void setValue(const QByteArray &value, const QByteArray &field);
    std::optional<QByteArray> value(const QByteArray &field) const;
    // Bytes of the header fields: every name and value in UTF-8 plus 4 per field.
    qint64 headerBytes() const;
};

} // namespace czk
