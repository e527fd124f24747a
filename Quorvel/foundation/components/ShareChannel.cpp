/*
 * Gives the share channels their fixed order and identity texts, and builds the web share address
 * for the two channels that have one. webShareUrl() picks host, path and query items by channel,
 * then encodes the items in one shared step. Nothing is kept between calls except the constant
 * channel list.
 */
#include "Quorvel/foundation/components/ShareChannel.h"

#include "CoreZarnKit/api/ServiceHosts.h"

#include <utility>

namespace quorvel::sharechannel {

const QList<ShareChannel> &allCases()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<ShareChannel> cases{ShareChannel::fellow, ShareChannel::wechat, ShareChannel::weibo,
                                           ShareChannel::qzone, ShareChannel::command};
    return cases;
}

QString id(ShareChannel channel)
{
    // Without a default case, compilers can warn when a new channel is not handled; the empty text
    // after the switch is reached only by a value outside the enumerators.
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
    return {};
}

std::optional<QUrl> webShareUrl(ShareChannel channel, const QString &link, const QString &description,
                                const czk::ServiceHosts &hosts)
{
    // Past this check the channel is one of two, which is why the else branch below can stand for
    // Weibo.
    if (channel != ShareChannel::qzone && channel != ShareChannel::weibo)
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // A list of pairs keeps the query items in the order they are written.
    QList<std::pair<QString, QString>> items;
    if (channel == ShareChannel::qzone) {
        url.setHost(hosts.qzoneShareHost);
        url.setPath(QStringLiteral("/cgi-bin/qzshare/cgi_qzshare_onekey"));
        items = {{QStringLiteral("url"), link},
                 {QStringLiteral("title"), QStringLiteral("Quorvel文件分享")},
                 {QStringLiteral("desc"), description},
                 {QStringLiteral("summary"), description},
                 {QStringLiteral("site"), QStringLiteral("Quorvel")}};
    } else {
        url.setHost(hosts.weiboShareHost);
        url.setPath(QStringLiteral("/share/share.php"));
        items = {{QStringLiteral("url"), link},
                 {QStringLiteral("title"), description},
                 {QStringLiteral("searchPic"), QStringLiteral("false")}};
    }
    // Each value encoded as a query value: the "&", "=", "+" and "#" of a link or text stay inside it.
    QString encoded;
    for (const auto &[key, value] : items) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        // A value "a&b=c" becomes "a%26b%3Dc". The encoded bytes are plain ASCII, so reading them
        // as Latin-1 loses nothing, even for Chinese text.
        encoded += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    // Strict mode takes the text as already encoded instead of repairing it; a malformed part
    // makes the address invalid, which the next check turns into no result.
    url.setQuery(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString webShareName(ShareChannel channel)
{
    // Every channel but qzone gets the Weibo name, so ask only for a channel that webShareUrl()
    // accepts.
    return channel == ShareChannel::qzone ? QStringLiteral("QQ空间") : QStringLiteral("微博");
}

} // namespace quorvel::sharechannel
