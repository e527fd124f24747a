#pragma once

#include "CoreZarnKit/share/Contact.h"
#include "Quorvel/foundation/components/ShareChannel.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quorvel {

class ShareDialogModel;

// How the share dialog's link leaves: copies of the link (with its code), the share command,
// the web share pages, the WeChat QR code and messages to fellows. The messages go on when the
// dialog closes: they hold its model until the last answer. Main thread.
class ShareLinkChannels {
public:
    // The dialog's model owns the part and outlives it.
    explicit ShareLinkChannels(ShareDialogModel &dialog);

    // Where the web share pages open (the desktop's browser unless replaced) and how texts
    // reach the clipboard (the application's clipboard unless replaced).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    void setClipboardWriter(std::function<void(const QString &)> writer) { m_writeClipboard = std::move(writer); }

    void share(ShareChannel channel);
    void shareVia(const QString &channelId);
    void copyLink();
    // The footer's primary button: commits a pending limit, copies the link with its code.
    void copyLinkAndCode();
    void openWebShare(ShareChannel channel);
    void sendToFellows(const QList<czk::Contact> &contacts);

private:
    void copyToClipboard(const QString &text);
    QCoro::Task<void> sendShareText(QString text, QList<czk::Contact> contacts);

    ShareDialogModel &m_dialog;
    std::function<void(const QUrl &)> m_openUrl;
    std::function<void(const QString &)> m_writeClipboard;
};

} // namespace quorvel
