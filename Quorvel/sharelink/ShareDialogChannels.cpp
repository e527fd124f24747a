// Passing the link on: copies, the share command, the web share pages, the WeChat QR code and
// messages to fellows.
#include "Quorvel/sharelink/ShareDialogModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"

#include <QUrlQuery>

namespace quorvel {

using czk::AppLanguageBundle;

void ShareDialogModel::share(ShareChannel channel)
{
    switch (channel) {
    case ShareChannel::fellow:
        setShowSendToFellow(true);
        return;
    case ShareChannel::wechat:
        if (!shareLink().isEmpty())
            setShowWechatQR(true);
        return;
    case ShareChannel::weibo:
    case ShareChannel::qzone:
        openWebShare(channel);
        return;
    case ShareChannel::command:
        if (commandText().isEmpty())
            return;
        copyToClipboard(commandText());
        showToast(AppLanguageBundle::localized(QStringLiteral("分享口令已复制，粘贴给好友即可")), false);
        return;
    }
}

void ShareDialogModel::shareVia(const QString &channelId)
{
    for (ShareChannel channel : sharechannel::allCases())
        if (sharechannel::id(channel) == channelId)
            share(channel);
}

void ShareDialogModel::copyLink()
{
    const QString link = shareLink();
    if (link.isEmpty())
        return;
    copyToClipboard(link);
    showToast(AppLanguageBundle::localized(QStringLiteral("分享链接已复制到剪贴板")), false);
}

void ShareDialogModel::copyLinkAndCode()
{
    commitReceiveLimit();
    copyToClipboard(shareText());
    showToast(AppLanguageBundle::localized(QStringLiteral("分享链接已复制到剪贴板")), false);
}

void ShareDialogModel::openWebShare(ShareChannel channel)
{
    const QString link = shareLink();
    if (link.isEmpty() || (channel != ShareChannel::qzone && channel != ShareChannel::weibo))
        return;
    const czk::ServiceHosts hosts = czk::ServiceHosts::current();
    const QString text = webShareText();
    QList<std::pair<QString, QString>> items;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    if (channel == ShareChannel::qzone) {
        url.setHost(hosts.qzoneShareHost);
        url.setPath(QStringLiteral("/cgi-bin/qzshare/cgi_qzshare_onekey"));
        items = {{QStringLiteral("url"), link},
                 {QStringLiteral("title"), QStringLiteral("Quorvel文件分享")},
                 {QStringLiteral("desc"), text},
                 {QStringLiteral("summary"), text},
                 {QStringLiteral("site"), QStringLiteral("Quorvel")}};
    } else {
        url.setHost(hosts.weiboShareHost);
        url.setPath(QStringLiteral("/share/share.php"));
        items = {{QStringLiteral("url"), link}, {QStringLiteral("title"), text}, {QStringLiteral("searchPic"), QStringLiteral("false")}};
    }
    // Each value percent-encoded as a query value: the "&", "=", "#" and "+" of a link stay inside it.
    QString encoded;
    for (const auto &[key, value] : items) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return;
    m_openUrl(url);
    const QString name = channel == ShareChannel::qzone ? QStringLiteral("QQ空间") : QStringLiteral("微博");
    showToast(AppLanguageBundle::localizedFormat(QStringLiteral("已在浏览器打开%@，登录后即可发布分享"),
                                                 AppLanguageBundle::localized(name)),
              false);
}

void ShareDialogModel::sendToFellows(const QList<czk::Contact> &contacts)
{
    setShowSendToFellow(false);
    if (contacts.isEmpty())
        return;
    const QString text = fellowText();
    if (text.isEmpty()) {
        showToast(AppLanguageBundle::localized(QStringLiteral("分享链接未就绪，请稍后重试")), true);
        return;
    }
    auto task = sendShareText(text, contacts);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareDialogModel::sendShareText(QString text, QList<czk::Contact> contacts)
{
    // The sends go on when the dialog closes: the model stays until the last answer.
    std::shared_ptr<ShareDialogModel> self = shared_from_this();
    czk::ContactService service(m_env->apiClient());
    for (const czk::Contact &contact : contacts) {
        try {
            co_await service.sendText(contact.id, text, m_env->lifetime());
        } catch (const czk::APIError &error) {
            if (error.isLoginExpired()) {
                m_env->logout();
                co_return;
            }
            if (!error.isCancelled())
                showToast(error.userMessage().isEmpty() ? AppLanguageBundle::localized(QStringLiteral("发送失败，请重试"))
                                                        : error.userMessage(),
                          true);
            co_return;
        } catch (const std::exception &error) {
            if (!platform::isCancellation(error))
                showToast(AppLanguageBundle::localized(QStringLiteral("发送失败，请重试")), true);
            co_return;
        }
    }
    showToast(AppLanguageBundle::localizedFormat(QStringLiteral("已发送给 %lld 位老乡"), qint64(contacts.size())), false);
}

} // namespace quorvel
