#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <optional>

namespace quorvel {

// Local files as file managers hand them over in "text/uri-list": lines separated by CRLF (a
// bare LF is accepted too), comment lines starting with "#", each line one URI with its path
// percent-encoded. Only file URLs of this machine count (no host, or "localhost").
namespace LocalFileUris {

inline constexpr const char *kMimeType = "text/uri-list";

// The URI lines of a list, trimmed, without comments and blank lines, in order.
QList<QByteArray> entries(const QByteArray &uriList);
// Whether the line names the file scheme (in any letter case).
bool isFileEntry(const QByteArray &entry);
// The local file a line names, decoded; nothing for other schemes, other hosts, relative or
// empty paths and lines that are no valid URI.
std::optional<QUrl> localFile(const QByteArray &entry);
// The files in order, each once (by clean path).
QList<QUrl> withoutDuplicates(const QList<QUrl> &files);
// The local files of a list, decoded, in order, each once.
QList<QUrl> localFiles(const QByteArray &uriList);

} // namespace LocalFileUris

} // namespace quorvel
