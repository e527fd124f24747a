// Passing the link on: copies, the share command, the web share pages, the WeChat QR code and
// messages to fellows.
#include "Quorvel/sharelink/ShareDialogModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"


namespace quorvel {

using czk::AppLanguageBundle;

void ShareDialogModel::share(ShareChannel channel)
{
    switch (channel) {
    case ShareChannel::fellow:
        setShowSendToFellow(true);
        return;
    case ShareChannel::wechat:
        // Without a link the QR sheet stays closed, and no toast says why.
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
        showToast(UiText::key(QStringLiteral("分享口令已复制，粘贴给好友即可")), false);
        return;
    }
}

void ShareDialogModel::shareVia(const QString &channelId)
{
    // The view names the channel by its id; an id that matches none does nothing.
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
    showToast(UiText::key(QStringLiteral("分享链接已复制到剪贴板")), false);
}

void ShareDialogModel::copyLinkAndCode()
{
    // A limit typed less than 0.4 seconds ago is still waiting for its pause, so it is committed
    // before the text is copied.
    commitReceiveLimit();
    copyToClipboard(shareText());
    showToast(UiText::key(QStringLiteral("分享链接已复制到剪贴板")), false);
}

void ShareDialogModel::openWebShare(ShareChannel channel)
{
    const QString link = shareLink();
    if (link.isEmpty())
        return;
    // A channel for which no address can be built ends here, before the browser and the toast.
    const std::optional<QUrl> url = sharechannel::webShareUrl(channel, link, webShareText());
    if (!url)
        return;
    m_openUrl(*url);
    showToast(UiText::format(QStringLiteral("已在浏览器打开%@，登录后即可发布分享"),
                                                 AppLanguageBundle::localized(sharechannel::webShareName(channel))),
              false);
}

void ShareDialogModel::sendToFellows(const QList<czk::Contact> &contacts)
{
    // The picker closes first, so it is gone even when nobody was chosen or the link text is not
    // ready.
    setShowSendToFellow(false);
    if (contacts.isEmpty())
        return;
    const QString text = fellowText();
    if (text.isEmpty()) {
        showToast(UiText::key(QStringLiteral("分享链接未就绪，请稍后重试")), true);
        return;
    }
    // A QCoro task starts when it is called and goes on when its handle is dropped. Text and
    // contacts go in by value, since the caller's list may be gone when the coroutine resumes.
    auto task = sendShareText(text, contacts);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareDialogModel::sendShareText(QString text, QList<czk::Contact> contacts)
{
    // The sends go on when the dialog closes: the model stays until the last answer.
    std::shared_ptr<ShareDialogModel> self = shared_from_this();
    czk::ContactService service(m_env->apiClient());
    // One contact at a time, and the first failure ends the run: with A, B and C and an error at
    // B, A has the message, C is not tried and the closing toast does not come.
    for (const czk::Contact &contact : contacts) {
        try {
            // The token is the environment's, not the model's m_lifetime, which ties the sends to
            // the application and not to the dialog.
            co_await service.sendText(contact.id, text, m_env->lifetime());
        } catch (const czk::APIError &error) {
            // An expired login logs out without a toast; a cancellation below ends silently too.
            if (error.isLoginExpired()) {
                m_env->logout();
                co_return;
            }
            if (!error.isCancelled())
                showToast(error.userMessage().isEmpty() ? UiText::key(QStringLiteral("发送失败，请重试"))
                                                        : UiText::verbatim(error.userMessage()),
                          true);
            co_return;
        } catch (const std::exception &error) {
            if (!platform::isCancellation(error))
                showToast(UiText::key(QStringLiteral("发送失败，请重试")), true);
            co_return;
        }
    }
    // Reached only when no send failed, so the list's size is the number sent.
    showToast(UiText::format(QStringLiteral("已发送给 %lld 位老乡"), qint64(contacts.size())), false);
}

} // namespace quorvel
