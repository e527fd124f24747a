#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace czk {

// The parallel connections a final download address allows, read from its query: "c" per
// link (this file), "uc" per user (all downloads of the account).
struct DownloadLinkLimits {
    static constexpr qint64 kDefaultPerLink = 2;
    static constexpr qint64 kDefaultPerUser = 8;
    static constexpr qint64 kPerUserCap = 16;

    qint64 perLink = kDefaultPerLink;
    qint64 perUser = kDefaultPerUser;

    bool operator==(const DownloadLinkLimits &) const = default;

    // The defaults for what the address leaves out; perUser at most kPerUserCap.
    explicit DownloadLinkLimits(const QUrl &url);
    DownloadLinkLimits() = default;

    // The first item named exactly `name`, read as a whole decimal number (an optional sign,
    // nothing else, within 64 bits) when it is above 0.
    static std::optional<qint64> positiveQueryInt(const QString &name, const QList<std::pair<QString, QString>> &items);
};

} // namespace czk
