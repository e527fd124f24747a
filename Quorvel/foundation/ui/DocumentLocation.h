#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

// What a location page of the service is opened for: an office document shown, a document
// edited ("&from=fileEdit"), an HTML file (its pick code may be empty).
enum class DocumentLocationUse { view, edit, html };

// "https://<main site>/?ct=preview&ac=location&pickcode=…&ico=…" with "&sha1=…" (view and
// html, when the file has a digest) or "&from=fileEdit" (edit); the pick code, the
// lower-cased extension and the digest are percent-encoded as query values. Nothing without
// a pick code (but for html) or when the text makes no valid address. A file of a shared
// folder names its share: "&share_id=…" before the digest.
std::optional<QUrl> documentLocationURL(const czk::FileItem &item, DocumentLocationUse use, const QString &mainSite,
                                        const QString &shareId = QString());

} // namespace quorvel
