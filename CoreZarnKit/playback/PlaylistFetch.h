#pragma once

#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace czk {

// Fetches a small text (an HLS playlist) over HTTP(S) on the calling thread, blocking it
// without an event loop: libcurl's easy interface, the program's service route and trusted
// certificate authorities applied, redirects followed (http and https only). Every header is
// sent except that a Cookie goes only to the service's own hosts. The text of a 2xx answer
// that decodes as UTF-8 and is at most 16 MiB; none otherwise (a time-out included).
namespace PlaylistFetch {

constexpr qint64 kMaxBytes = qint64(16) << 20;
constexpr long kTimeoutSeconds = 8;

std::optional<QString> fetchText(const QUrl &url, const std::map<QString, QString> &headers);
// Whether a host is the service's own (its domains, the intranet domain, its single hosts).
bool isServiceHost(const QString &host);

} // namespace PlaylistFetch

} // namespace czk
