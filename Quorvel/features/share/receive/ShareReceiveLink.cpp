/*
 * Composes the texts for passing a received share on and hands them to the clipboard or the
 * browser. Each text is built when asked for, from the stored codes and, for the copy text and the
 * summary, the title the model holds at that moment, so there is no cached text to refresh when
 * the access code changes or the share's details arrive. Signals and toasts go out through the
 * model.
 */
#include "Quorvel/features/share/receive/ShareReceiveLink.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/ShareLinkTexts.h"
#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace quorvel {

ShareReceiveLink::ShareReceiveLink(ShareReceiveViewModel &receive, QString shareCode, QString receiveCode)
    : m_receive(receive), m_shareCode(std::move(shareCode)), m_receiveCode(std::move(receiveCode)),
      m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
}

void ShareReceiveLink::setReceiveCode(const QString &code)
{
    if (setIfChanged(m_receiveCode, code))
        emit m_receive.receiveCodeChanged();
}

QString ShareReceiveLink::shareLink() const
{
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, std::nullopt}.shareLink(
        m_receive.services().screen.api.hosts().shareLinkDomain);
}

QString ShareReceiveLink::linkCopyText() const
{
    // The `this->` is required: the local variable's name already hides the method inside its own
    // initializer.
    const std::optional<QString> title = this->title();
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, title}.linkCopyText(
        m_receive.services().screen.api.hosts().shareLinkDomain);
}

QString ShareReceiveLink::shareCommandText() const
{
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, std::nullopt}.shareCommandText();
}

QString ShareReceiveLink::shareSummaryText() const
{
    const std::optional<QString> title = this->title();
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, title}.shareSummaryText();
}

std::optional<QString> ShareReceiveLink::title() const
{
    const std::optional<czk::ShareSnapInfo> &info = m_receive.info();
    return info ? std::optional<QString>(info->title) : std::nullopt;
}

void ShareReceiveLink::copyText(const QString &text, const QString &toast)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
        // Read after both clipboard calls so that the stored count takes in this copy; read before
        // them, it would describe the clipboard's earlier content.
        ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
    }
    m_receive.showToast(UiText::key(toast), false);
}

void ShareReceiveLink::copyLink()
{
    copyText(linkCopyText(), QStringLiteral("分享链接已复制到剪贴板"));
}

void ShareReceiveLink::copyCommand()
{
    copyText(shareCommandText(), QStringLiteral("分享口令已复制，粘贴给好友即可"));
}

void ShareReceiveLink::shareToWeb(ShareChannel channel)
{
    const std::optional<QUrl> url = sharechannel::webShareUrl(channel, shareLink(), shareSummaryText(),
                                                                    m_receive.services().screen.hosts);
    // A channel without a web page ends here, before the toast that says a browser page was
    // opened.
    if (!url)
        return;
    m_openUrl(*url);
    m_receive.showToast(UiText::format(QStringLiteral("已在浏览器打开%@，登录后即可发布分享"), sharechannel::webShareName(channel)),
                        false);
}

} // namespace quorvel
