// Passing the link on: copies, the share command, the web share pages, the WeChat QR code and
// messages to fellows.
#include "Quorvel/features/sharelink/ShareLinkChannels.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace quorvel {

using czk::AppLanguageBundle;

// Installs the defaults that setUrlOpener() and setClipboardWriter() replace. Web share pages open
// and texts are copied through these two functions alone, so a replacement catches each of them.
ShareLinkChannels::ShareLinkChannels(ShareDialogModel &dialog) : m_dialog(dialog)
{
    m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    m_writeClipboard = [](const QString &text) {
        // Qt hands out no clipboard without a running application object; the text is then dropped
        // silently.
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(text);
        }
    };
}

// The write comes first, so that the change count recorded as our own already includes it. Read
// before the write, the count would be that of the previous clipboard content.
void ShareLinkChannels::copyToClipboard(const QString &text)
{
    m_writeClipboard(text);
    ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
}

// The fellows' sheet opens even without a link, while the WeChat QR code, the web pages and the
// command do nothing until their text exists.
void ShareLinkChannels::share(ShareChannel channel)
{
    switch (channel) {
    case ShareChannel::fellow:
        m_dialog.setShowSendToFellow(true);
        return;
    case ShareChannel::wechat:
        if (!m_dialog.texts().shareLink().isEmpty())
            m_dialog.setShowWechatQR(true);
        return;
    case ShareChannel::weibo:
    case ShareChannel::qzone:
        openWebShare(channel);
        return;
    case ShareChannel::command:
        if (m_dialog.texts().commandText().isEmpty())
            return;
        copyToClipboard(m_dialog.texts().commandText());
        m_dialog.showToast(UiText::key(QStringLiteral("分享口令已复制，粘贴给好友即可")), false);
        return;
    }
}

// Finds the channel by its id; an id that belongs to no channel does nothing.
void ShareLinkChannels::shareVia(const QString &channelId)
{
    for (ShareChannel channel : sharechannel::allCases())
        if (sharechannel::id(channel) == channelId)
            share(channel);
}

// The copied link carries the code when autofill is on, as shareLink() decides. Without a link the
// clipboard keeps its content and no toast appears.
void ShareLinkChannels::copyLink()
{
    const QString link = m_dialog.texts().shareLink();
    if (link.isEmpty())
        return;
    copyToClipboard(link);
    m_dialog.showToast(UiText::key(QStringLiteral("分享链接已复制到剪贴板")), false);
}

void ShareLinkChannels::copyLinkAndCode()
{
    // Sends a limit still waiting in its pause. commit() only starts the request, so the copy does
    // not wait for the answer.
    m_dialog.receive().commit();
    copyToClipboard(m_dialog.texts().shareText());
    m_dialog.showToast(UiText::key(QStringLiteral("分享链接已复制到剪贴板")), false);
}

void ShareLinkChannels::openWebShare(ShareChannel channel)
{
    const QString link = m_dialog.texts().shareLink();
    if (link.isEmpty())
        return;
    const std::optional<QUrl> url = sharechannel::webShareUrl(channel, link, m_dialog.texts().webShareText(),
                                                                    m_dialog.services().screen.hosts);
    // No URL for the channel means that nothing opens and no toast claims it did.
    if (!url)
        return;
    m_openUrl(*url);
    m_dialog.showToast(UiText::format(QStringLiteral("已在浏览器打开%@，登录后即可发布分享"),
                                                 AppLanguageBundle::localized(sharechannel::webShareName(channel))),
              false);
}

void ShareLinkChannels::sendToFellows(const QList<czk::Contact> &contacts)
{
    // The sheet closes whatever follows, an empty selection included.
    m_dialog.setShowSendToFellow(false);
    if (contacts.isEmpty())
        return;
    const QString text = m_dialog.texts().fellowText();
    if (text.isEmpty()) {
        m_dialog.showToast(UiText::key(QStringLiteral("分享链接未就绪，请稍后重试")), true);
        return;
    }
    // The task runs on by itself after its handle is dropped.
    auto task = sendShareText(text, contacts);
    Q_UNUSED(task);
}

// Sends one message after another and stops at the first failure. With three contacts and a
// failure at the second, the first has the message and the third is never tried. The parameters
// are taken by value because they must survive each suspension.
QCoro::Task<void> ShareLinkChannels::sendShareText(QString text, QList<czk::Contact> contacts)
{
    // The sends go on when the dialog closes: the model stays until the last answer.
    std::shared_ptr<ShareDialogModel> self = m_dialog.shared_from_this();
    const ScreenServices &screen = m_dialog.services().screen;
    czk::ContactService service(screen.api);
    for (const czk::Contact &contact : contacts) {
        try {
            // The screen's token governs the sends, not the dialog's own lifetime(), so closing
            // the dialog does not cancel them.
            co_await service.sendText(contact.id, text, screen.lifetime);
        } catch (const czk::APIError &error) {
            // An expired login ends the session instead of showing a toast, so it is tested before
            // the general message.
            if (error.isLoginExpired()) {
                screen.destinations.endExpiredSession();
                co_return;
            }
            if (!error.isCancelled())
                m_dialog.showToast(error.userMessage().isEmpty() ? UiText::key(QStringLiteral("发送失败，请重试"))
                                                        : UiText::verbatim(error.userMessage()),
                          true);
            co_return;
        } catch (const std::exception &error) {
            if (!platform::isCancellation(error))
                m_dialog.showToast(UiText::key(QStringLiteral("发送失败，请重试")), true);
            co_return;
        }
    }
    // Reached only when each send succeeded, so the size of the list is the number of messages
    // sent.
    m_dialog.showToast(UiText::format(QStringLiteral("已发送给 %lld 位老乡"), qint64(contacts.size())), false);
}

} // namespace quorvel
