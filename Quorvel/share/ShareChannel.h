#pragma once

#include <QList>
#include <QString>

namespace quorvel {

// The ways a share is passed on to other people, in the order the channel panels show them.
enum class ShareChannel { fellow, wechat, weibo, qzone, command };

namespace sharechannel {
const QList<ShareChannel> &allCases();
// A stable identity text per channel ("fellow", "wechat", ...).
QString id(ShareChannel channel);
} // namespace sharechannel

} // namespace quorvel
