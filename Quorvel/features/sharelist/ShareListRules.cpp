/*
 * Decides what the share-link page shows and offers, as functions of the link records passed in,
 * with no state kept between calls. One group turns a link into badges and column texts, another
 * into the actions of its row, and the last works out the batch bar and the rows under a marquee.
 * Link states are the service's numbers: 1 gets the fullest set of actions, 4 is cancelled, 7 is
 * expired. Badge and action titles go out as untranslated keys, apart from the service's own state
 * text, while the column texts are already localized.
 */
#include "Quorvel/features/sharelist/ShareListRules.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"

#include <algorithm>
#include <cmath>

namespace quorvel::sharelist {

using czk::AppLanguageBundle;

namespace {

// The batch bar's estimate of a button and the parts it sets aside.
constexpr double kCharacterWidth = 13;
// A title of four characters makes a button of 4 × 13 + 37 = 89 points.
constexpr double kButtonExtra = 35 + 2;
constexpr double kSeparatorWidth = 13;
constexpr double kFixedWidth = 214 + 40;

QString localized(const char *key)
{
    return AppLanguageBundle::localized(QString::fromUtf8(key));
}

// The service keeps a cancelled link's settings (it may be activated again) but serves none.
bool isCancelled(const czk::ShareSnapshot &link)
{
    return link.state == 4;
}

bool any(const QList<czk::ShareSnapshot> &links, const std::function<bool(const czk::ShareSnapshot &)> &test)
{
    return std::any_of(links.begin(), links.end(), test);
}

} // namespace

QString toRaw(BadgeTone tone)
{
    switch (tone) {
    case BadgeTone::amber:
        return QStringLiteral("amber");
    case BadgeTone::green:
        return QStringLiteral("green");
    case BadgeTone::red:
        return QStringLiteral("red");
    case BadgeTone::neutral:
        return QStringLiteral("neutral");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new tone lacks a case.
    return {};
}

Badge stateBadge(const czk::ShareSnapshot &link)
{
    switch (link.state) {
    case 0:
        return {QStringLiteral("处理中"), QStringLiteral("client_status_wait_line"), BadgeTone::amber};
    case 1:
        return {QStringLiteral("正常"), QStringLiteral("client_status_success_line"), BadgeTone::green};
    case 4:
        return {QStringLiteral("已取消"), QStringLiteral("client_status_info_line"), BadgeTone::neutral};
    case 7:
        return {QStringLiteral("已过期"), QStringLiteral("client_status_info_line"), BadgeTone::neutral};
    case 8:
        return {QStringLiteral("生成中"), QStringLiteral("client_status_wait_line"), BadgeTone::amber};
    case 9:
        return {QStringLiteral("失败"), QStringLiteral("client_status_error_line"), BadgeTone::red};
    case 12:
        return {QStringLiteral("已失效"), QStringLiteral("client_status_warning_line"), BadgeTone::red};
    case 2:
    case 3:
    case 6:
    case 10:
    case 11:
        return {QStringLiteral("违规"), QStringLiteral("client_status_error_line"), BadgeTone::red};
    default:
        // 5 and every unknown state: the service's own text.
        return {link.stateText.isEmpty() ? QStringLiteral("未知") : link.stateText,
                QStringLiteral("client_status_info_line"), BadgeTone::neutral};
    }
}

Badge skipLoginBadge(const czk::ShareSnapshot &link)
{
    // A cancelled link downloads nothing, whatever its skip-login setting still says.
    if (isCancelled(link))
        return {QStringLiteral("已取消"), QStringLiteral("client_status_info_line"), BadgeTone::neutral};
    // A limit below 1 is not checked. Reaching the limit is enough: 5 used of 5 is red, and this
    // wins over the expired and normal states tested below.
    if (link.skipLoginDownFlowLimit >= 1 && link.skipLoginDownFlow >= link.skipLoginDownFlowLimit)
        return {QStringLiteral("流量不足"), QStringLiteral("client_status_warning_line"), BadgeTone::red};
    if (link.skipLoginState == 7)
        return {QStringLiteral("已过期"), QStringLiteral("client_status_info_line"), BadgeTone::neutral};
    if (link.skipLoginState == 1)
        return {QStringLiteral("正常"), QStringLiteral("client_status_success_line"), BadgeTone::green};
    return {QStringLiteral("未开启"), QStringLiteral("client_status_off_line"), BadgeTone::neutral};
}

QString receiveLimitText(const czk::ShareSnapshot &link)
{
    // Zero or a negative limit stands for unlimited; a link received 3 times with a limit of 10
    // reads 3/10次.
    if (link.receiveUserLimit < 1)
        return localized("不限制");
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld/%lld次"), link.receiveCount, link.receiveUserLimit);
}

QString trafficText(const czk::ShareSnapshot &link)
{
    // Traffic is shown only while skip-login is on, and the dash also hides figures left over on a
    // cancelled link.
    if (link.skipLoginState != 1 || isCancelled(link))
        return QStringLiteral("-");
    // No traffic yet is written as a bare 0 without a unit. The slash and the limit's size follow
    // only when a limit is set, so an unlimited link shows the used amount alone.
    QString text = link.skipLoginDownFlow > 0 ? formatFileSize(link.skipLoginDownFlow) : QStringLiteral("0");
    if (link.skipLoginDownFlowLimit > 0)
        text += QLatin1Char('/') + formatFileSize(link.skipLoginDownFlowLimit);
    return text;
}

QString accessAccountsText(const czk::ShareSnapshot &link)
{
    return link.accessUserNums > 0 ? QString::number(link.accessUserNums) : localized("不限制");
}

QString expiryText(const czk::ShareSnapshot &link)
{
    return link.expireTime ? formatDateTime(link.expireTime) : localized("长期");
}

QString receivedText(const czk::ShareSnapshot &link)
{
    return QString::number(link.receiveCount);
}

bool receivedAtLimit(const czk::ShareSnapshot &link)
{
    // Without the first test an unlimited link, with limit 0, would count as full at 0 receipts.
    return link.receiveUserLimit >= 1 && link.receiveCount >= link.receiveUserLimit;
}

QString shownTitle(const czk::ShareSnapshot &link)
{
    return link.title.isEmpty() ? localized("未命名分享") : sharelinkcommon::shownTitle(link.title);
}

QString detailLine(const czk::ShareSnapshot &link)
{
    return formatFileSize(link.fileSize) + QStringLiteral(" · ") + formatDateTime(link.createTime);
}

// ---- row actions

QString toRaw(RowActionKind kind)
{
    switch (kind) {
    case RowActionKind::copy:
        return QStringLiteral("copy");
    case RowActionKind::autoRenewOff:
        return QStringLiteral("autoRenewOff");
    case RowActionKind::autoRenewOn:
        return QStringLiteral("autoRenewOn");
    case RowActionKind::changeCode:
        return QStringLiteral("changeCode");
    case RowActionKind::longTerm:
        return QStringLiteral("longTerm");
    case RowActionKind::reset:
        return QStringLiteral("reset");
    case RowActionKind::skipOff:
        return QStringLiteral("skipOff");
    case RowActionKind::skipOn:
        return QStringLiteral("skipOn");
    case RowActionKind::cancel:
        return QStringLiteral("cancel");
    case RowActionKind::activate:
        return QStringLiteral("activate");
    case RowActionKind::deleteLink:
        return QStringLiteral("delete");
    case RowActionKind::renew:
        return QStringLiteral("renew");
    }
    return {};
}

std::optional<RowActionKind> rowActionKindFromRaw(const QString &raw)
{
    using K = RowActionKind;
    // Goes through toRaw so that the names stand in one place. A kind missing from this list could
    // still be offered on a row, yet its name would not be found here and the click would do
    // nothing.
    for (K kind : {K::copy, K::autoRenewOff, K::autoRenewOn, K::changeCode, K::longTerm, K::reset, K::skipOff, K::skipOn,
                   K::cancel, K::activate, K::deleteLink, K::renew})
        if (toRaw(kind) == raw)
            return kind;
    return std::nullopt;
}

QList<RowAction> rowActions(const czk::ShareSnapshot &link)
{
    using K = RowActionKind;
    const RowAction copy{K::copy, QStringLiteral("复制链接"), QStringLiteral("client_copy"), false};
    const RowAction cancel{K::cancel, QStringLiteral("取消分享"), QStringLiteral("client_no"), true};
    switch (link.state) {
    // A link with no expiry time, no defineReceiveCode, no receive limit and skip-login off gets
    // just copy, skipOn and cancel.
    case 1: {
        QList<RowAction> actions{copy};
        if (link.expireTime)
            actions << (link.autoRenewal
                            ? RowAction{K::autoRenewOff, QStringLiteral("取消自动续期"), QStringLiteral("client_auto_time"), false}
                            : RowAction{K::autoRenewOn, QStringLiteral("自动续期"), QStringLiteral("client_auto_time"), false});
        if (link.defineReceiveCode)
            actions << RowAction{K::changeCode, QStringLiteral("变更访问码"), QStringLiteral("client_change_code"), false};
        if (link.expireTime)
            actions << RowAction{K::longTerm, QStringLiteral("设为长期"), QStringLiteral("client_longtime_link"), false};
        if (link.receiveUserLimit > 0)
            actions << RowAction{K::reset, QStringLiteral("重置接收次数"), QStringLiteral("client_refresh"), false};
        actions << (link.skipLoginState == 1
                        ? RowAction{K::skipOff, QStringLiteral("关闭免登录"), QStringLiteral("client_download_off"), true}
                        : RowAction{K::skipOn, QStringLiteral("开启免登录"), QStringLiteral("client_download_on"), false});
        actions << cancel;
        return actions;
    }
    case 4:
        return {RowAction{K::activate, QStringLiteral("激活"), QStringLiteral("client_check_circle"), false}, copy,
                RowAction{K::deleteLink, QStringLiteral("删除"), QStringLiteral("client_delete"), true}};
    case 7:
        return {copy, RowAction{K::renew, QStringLiteral("链接续期"), QStringLiteral("client_add_time"), false}, cancel};
    default:
        return {copy, cancel};
    }
}

// ---- the batch bar

QList<ShareBatchOp> availableBatchOps(const QList<czk::ShareSnapshot> &selected)
{
    using O = ShareBatchOp;
    if (selected.isEmpty())
        return {};
    const auto hasState = [&](qint64 state) {
        return any(selected, [state](const czk::ShareSnapshot &link) { return link.state == state; });
    };
    // With no link in state 1 the finer operations are left out. One cancelled link among the
    // selected is then enough for activate and delete_ to be offered, and cancel is not, even if
    // links in other states are selected too.
    if (!hasState(1)) {
        if (hasState(4))
            return {O::copy, O::activate, O::delete_};
        return {O::copy, O::cancel};
    }
    // From here one fitting link is enough to offer an operation, so opposites can appear
    // together: two expiring links, one renewing itself and one not, bring both autoOn and
    // autoOff.
    QList<O> ops{O::copy};
    if (any(selected, [](const czk::ShareSnapshot &link) { return link.state == 1 && link.defineReceiveCode; }))
        ops << O::changeCode;
    if (any(selected, [](const czk::ShareSnapshot &link) { return link.expireTime.has_value(); })) {
        if (any(selected, [](const czk::ShareSnapshot &link) { return !link.autoRenewal; }))
            ops << O::autoOn;
        if (any(selected, [](const czk::ShareSnapshot &link) { return link.autoRenewal; }))
            ops << O::autoOff;
        ops << O::longTerm;
    }
    if (any(selected, [](const czk::ShareSnapshot &link) { return link.receiveUserLimit > 0; }))
        ops << O::reset;
    if (any(selected, [](const czk::ShareSnapshot &link) { return link.skipLoginState != 1; }))
        ops << O::skipOn;
    if (any(selected, [](const czk::ShareSnapshot &link) { return link.skipLoginState == 1; }))
        ops << O::skipOff;
    ops << O::cancel;
    if (hasState(4))
        ops << O::activate << O::delete_;
    return ops;
}

bool isDestructive(ShareBatchOp op)
{
    return op == ShareBatchOp::cancel || op == ShareBatchOp::delete_;
}

BatchSplit splitBatchOps(const QList<ShareBatchOp> &ordinary, const QList<ShareBatchOp> &danger, double width,
                         const std::function<QString(ShareBatchOp)> &titles)
{
    // Graphemes are counted, not UTF-16 units, so a character made of several code units takes one
    // width.
    const auto opWidth = [&](ShareBatchOp op) {
        const QString title = titles ? titles(op) : sharebatchop::title(op);
        return double(czk::graphemeCount(title)) * kCharacterWidth + kButtonExtra;
    };
    // The destructive buttons are paid for first, because they are placed whatever the width. One
    // with a four-character title reserves 254 + 89 + 13 = 356; a width of 600 then leaves 244,
    // which takes two ordinary buttons of 89 and not a third (267).
    double reserved = kFixedWidth;
    for (ShareBatchOp op : danger)
        reserved += opWidth(op);
    if (!danger.isEmpty())
        reserved += kSeparatorWidth;
    // A bar narrower than the reserve leaves 0, and then the ordinary operations go to the menu
    // together.
    const double available = std::max(0.0, width - reserved);
    QList<ShareBatchOp> walked = ordinary;
    // `skipOff` is never a button.
    const bool skipOff = walked.removeAll(ShareBatchOp::skipOff) > 0;
    BatchSplit split;
    double sum = 0;
    qsizetype index = 0;
    for (; index < walked.size(); ++index) {
        // The walk stops at the first button that does not fit. A shorter one behind it goes to
        // the menu too, which keeps the offered order across buttons and menu, apart from skipOff.
        sum += opWidth(walked[index]);
        if (sum > available)
            break;
        split.shown << walked[index];
    }
    split.menu = walked.mid(index);
    if (skipOff)
        split.menu << ShareBatchOp::skipOff;
    return split;
}

std::optional<std::pair<int, int>> marqueeRows(double minY, double maxY, int rowCount, double rowHeight)
{
    // Written as !(maxY > 0) so that NaN fails as well; a marquee wholly above the first row also
    // ends here.
    if (rowCount <= 0 || !(maxY > 0) || !std::isfinite(minY) || !std::isfinite(maxY))
        return std::nullopt;
    const double first = std::max(0.0, std::trunc(minY / rowHeight));
    // With rows of 56, heights 50 to 120 cover rows 0 to 2. The 0.01 keeps a marquee that ends
    // exactly on a border out of the next row: 112 gives 111.99 / 56, which is row 1.
    const double last = std::min(double(rowCount - 1), std::trunc((maxY - 0.01) / rowHeight));
    // True when the marquee starts below the last row. Past this point both values lie between 0
    // and rowCount - 1, so the casts to int cannot overflow.
    if (last < first)
        return std::nullopt;
    return std::pair{int(first), int(last)};
}

QString skipLoginQuotaLine(const std::optional<czk::SkipLoginQuota> &quota)
{
    return localized("免登录下载流量：剩") + sharelinkcopy::formatTrafficSize(quota ? std::optional(quota->surplus) : std::nullopt)
           + localized("/总") + sharelinkcopy::formatTrafficSize(quota ? std::optional(quota->total) : std::nullopt);
}

} // namespace quorvel::sharelist
