/*
 * Turns the query of a download address into connection limits, with a default for each value that
 * is missing or unusable.
 */
#include "CoreZarnKit/download/DownloadLinkLimits.h"

#include "CoreZarnKit/support/DecimalText.h"

#include <QUrlQuery>

#include <algorithm>

namespace czk {

DownloadLinkLimits::DownloadLinkLimits(const QUrl &url)
{
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    perLink = positiveQueryInt(QStringLiteral("c"), items).value_or(kDefaultPerLink);
    // The cap applies to the user limit alone: "uc=40" gives 16 and "uc=abc" gives 8, while "c=40"
    // stays 40.
    perUser = std::min(positiveQueryInt(QStringLiteral("uc"), items).value_or(kDefaultPerUser), kPerUserCap);
}

std::optional<qint64> DownloadLinkLimits::positiveQueryInt(const QString &name,
                                                           const QList<std::pair<QString, QString>> &items)
{
    // Later duplicates are not consulted: "c=0&c=4" yields nothing here, so perLink becomes 2.
    const auto item = std::find_if(items.cbegin(), items.cend(), [&](const auto &pair) { return pair.first == name; });
    if (item == items.cend())
        return std::nullopt;
    const auto value = signedDecimal(item->second);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

} // namespace czk
