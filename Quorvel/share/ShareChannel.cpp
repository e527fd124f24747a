/*
 * Keeps the share channels in one fixed order and gives each a text id, so that a caller holding
 * an id can find its channel by walking the list and comparing.
 */
#include "Quorvel/share/ShareChannel.h"

namespace quorvel::sharechannel {

const QList<ShareChannel> &allCases()
{
    static const QList<ShareChannel> cases{ShareChannel::fellow, ShareChannel::wechat, ShareChannel::weibo,
                                           ShareChannel::qzone, ShareChannel::command};
    return cases;
}

QString id(ShareChannel channel)
{
    switch (channel) {
    case ShareChannel::fellow:
        return QStringLiteral("fellow");
    case ShareChannel::wechat:
        return QStringLiteral("wechat");
    case ShareChannel::weibo:
        return QStringLiteral("weibo");
    case ShareChannel::qzone:
        return QStringLiteral("qzone");
    case ShareChannel::command:
        return QStringLiteral("command");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

} // namespace quorvel::sharechannel
