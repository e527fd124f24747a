/*
 * Reads the expiry time out of a download address and tests an address's scheme.
 */
#include "CoreZarnKit/download/DownloadInfo.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QUrlQuery>

namespace czk {

std::optional<QDateTime> DownloadInfo::expiresAt() const
{
    if (isIntermediate)
        return std::nullopt;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // The first "t" decides alone: "t=0&t=50" gives nothing, although the second value is
        // positive.
        if (name != u"t")
            continue;
        const auto seconds = readTextAsNumber(value.toStdString());
        // Written as a negated comparison so that NaN is refused too.
        if (!seconds || !(*seconds > 0))
            return std::nullopt;
        return strict::dateFromUnixSeconds(*seconds);
    }
    return std::nullopt;
}

bool DownloadInfo::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace czk
