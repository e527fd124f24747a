#pragma once

#include "Quorvel/foundation/components/ShareChannel.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace quorvel {

class ShareReceiveViewModel;

// The link the receive sheet opened: its share code and the access code (the one the link
// carried, then the one typed), and passing it on: the link, the copy text and the command on
// the clipboard, the web share pages in the browser. The model publishes the code
// (receiveCodeChanged). Main thread.
class ShareReceiveLink {
public:
    ShareReceiveLink(ShareReceiveViewModel &receive, QString shareCode, QString receiveCode);

    // Where the web share pages open (the desktop's browser unless replaced).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    const QString &shareCode() const { return m_shareCode; }
    const QString &receiveCode() const { return m_receiveCode; }
    void setReceiveCode(const QString &code);

    // The texts carry the share's title once the first load told it.
    QString shareLink() const;
    QString linkCopyText() const;
    QString shareCommandText() const;
    QString shareSummaryText() const;
    void copyLink();
    void copyCommand();
    void shareToWeb(ShareChannel channel);

private:
    std::optional<QString> title() const;
    void copyText(const QString &text, const QString &toast);

    ShareReceiveViewModel &m_receive;
    QString m_shareCode;
    QString m_receiveCode;
    std::function<void(const QUrl &)> m_openUrl;
};

} // namespace quorvel
