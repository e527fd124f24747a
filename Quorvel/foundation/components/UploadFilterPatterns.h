#pragma once

#include "platform/defaults/Preference.h"

#include <QString>
#include <QStringList>

namespace quorvel {

// The filter while the user has stored none.
inline const QString kDefaultUploadFilter = QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini");
// The filter's text as the user wrote it (the settings' Transfer page).
inline const platform::Preference<QString> kUploadFilter{QStringLiteral("uploadFilter"), kDefaultUploadFilter};

// The user's upload filter: the text "uploadFilter" split at commas, each part trimmed of
// spaces, tabs and other space separators (not line breaks), empty parts dropped; no stored
// text gives the default filter's patterns, a stored empty text none.
QStringList uploadFilterPatterns(const platform::UserDefaults &defaults);

// Whether the upload filter skips the file at that path (or of that name): the patterns are
// tried on its last path component in order; one beginning with "*" matches a name that ends
// with the rest ("*" alone matches every name), any other only the identical name. Exact and
// case-sensitive; no other wildcard. Folders are never given to it.
bool matchesUploadFilter(const QString &path, const QStringList &patterns);

} // namespace quorvel
