#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace czk {
struct ServiceHosts;
} // namespace czk

namespace quorvel {

// The ways a share is passed on to other people, in the order the channel panels show them.
enum class ShareChannel { fellow, wechat, weibo, qzone, command };

namespace sharechannel {
const QList<ShareChannel> &allCases();
// A stable identity text per channel ("fellow", "wechat", ...).
QString id(ShareChannel channel);
// The web share page of QQ Zone (url, title, desc, summary, site) or Weibo (url, title,
// searchPic), on the share hosts of `hosts`, for a link and its one-sentence description, each
// value encoded as a query value; none for the other channels or when no address can be formed.
std::optional<QUrl> webShareUrl(ShareChannel channel, const QString &link, const QString &description,
                                const czk::ServiceHosts &hosts);
// "QQ空间" or "微博", as the toasts name the page.
QString webShareName(ShareChannel channel);
} // namespace sharechannel

} // namespace quorvel
