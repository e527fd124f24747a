#pragma once

#include "CoreZarnKit/share/ShareRecords.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quorvel::sharelist {

// The tone of a row's badge: its text colour and fill (amber #E08600 on #FFF6E5, green
// #00A844 on #E6F9EE, red #FF3D00 on #FFF1EC, or the neutral tertiary text on the badge fill).
enum class BadgeTone { amber, green, red, neutral };
QString toRaw(BadgeTone tone);

struct Badge {
    // A string-table key, or the service's own text (shown as it is).
    QString text;
    QString icon;
    BadgeTone tone = BadgeTone::neutral;
    bool operator==(const Badge &) const = default;
};

// The "分享状态" column.
Badge stateBadge(const czk::ShareSnapshot &link);
// The "免登录下载" column: used-up traffic first, whatever the state.
Badge skipLoginBadge(const czk::ShareSnapshot &link);

// The text columns, localized.
QString receiveLimitText(const czk::ShareSnapshot &link);
QString trafficText(const czk::ShareSnapshot &link);
QString accessAccountsText(const czk::ShareSnapshot &link);
QString expiryText(const czk::ShareSnapshot &link);
QString receivedText(const czk::ShareSnapshot &link);
// The received count has reached its limit: semibold and red.
bool receivedAtLimit(const czk::ShareSnapshot &link);
// The title as shown: the link's, or "未命名分享".
QString shownTitle(const czk::ShareSnapshot &link);
// The size, " · " and the creation time.
QString detailLine(const czk::ShareSnapshot &link);
// The skip-login sheet's quota line: "免登录下载流量：剩", the surplus, "/总" and the total, each
// amount as a traffic size ("—" without a quota).
QString skipLoginQuotaLine(const std::optional<czk::SkipLoginQuota> &quota);

// What one action of a row does; the title and icon belong to it.
enum class RowActionKind { copy, autoRenewOff, autoRenewOn, changeCode, longTerm, reset, skipOff, skipOn, cancel, activate,
                           deleteLink, renew };

struct RowAction {
    RowActionKind kind = RowActionKind::copy;
    // A string-table key.
    QString title;
    QString icon;
    bool destructive = false;
    bool operator==(const RowAction &) const = default;
};

QString toRaw(RowActionKind kind);
std::optional<RowActionKind> rowActionKindFromRaw(const QString &raw);
// The actions offered for the link, in their order.
QList<RowAction> rowActions(const czk::ShareSnapshot &link);

// The batch operations offered for the selected links, in their order.
QList<ShareBatchOp> availableBatchOps(const QList<czk::ShareSnapshot> &selected);
bool isDestructive(ShareBatchOp op);

struct BatchSplit {
    QList<ShareBatchOp> shown;
    QList<ShareBatchOp> menu;
    bool operator==(const BatchSplit &) const = default;
};
// The offered operations other than the destructive ones that fit the bar's width as buttons,
// the rest (then `skipOff`, which is never a button) for "更多". Each operation counts (characters of its title × 13 + 37) points; the
// destructive ones, a separator of 13 and 254 points of fixed parts are set aside first.
// `titles` gives the titles as shown (the string-table key when empty).
BatchSplit splitBatchOps(const QList<ShareBatchOp> &ordinary, const QList<ShareBatchOp> &danger, double width,
                         const std::function<QString(ShareBatchOp)> &titles = {});

// The rows a marquee between the two heights covers (rows of `rowHeight` from 0): the first
// and last index, none when it covers no row.
std::optional<std::pair<int, int>> marqueeRows(double minY, double maxY, int rowCount, double rowHeight = 56);

} // namespace quorvel::sharelist
