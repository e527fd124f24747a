#pragma once

#include "CoreZarnKit/share/ShareRecords.h"

#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel::sharelinkcopy {

// The link with the access code as its "password" query item ("?", or "&" when the link has a
// query already).
QString withPassword(const QString &link, const QString &code);
// The mark that ends a link in a text: "&#" when it has a query, else "#".
QString withEndMark(const QString &link);

// Whether a link's copies carry its access code ("autofill"), remembered per link under the
// prefix and the share code; on when never set and for a link without a share code.
inline const QString kAutofillKeyPrefix = QStringLiteral("share.autofill.");
bool autofillCode(platform::UserDefaults &defaults, const QString &shareCode);
void setAutofillCode(platform::UserDefaults &defaults, bool on, const QString &shareCode);

// The text one of the user's links is copied as: without an access code the link and the title
// (or "未命名分享"); with one, the link (carrying the code when the link's autofill switch is on)
// with its end mark, the title and "访问码：" with the code.
QString shareLinkCopyText(const czk::ShareSnapshot &share, platform::UserDefaults &defaults);

// A byte count of download traffic: "—" when unknown or negative, else the count in B to PB
// (1024 apart, at most five steps), whole when it rounds to itself, else with up to two
// decimals, then a blank and the unit.
QString formatTrafficSize(std::optional<qint64> bytes);

} // namespace quorvel::sharelinkcopy
