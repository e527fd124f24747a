#pragma once

#include <QString>

#include <optional>

namespace czk {

// The link and texts through which a user passes a share on (a received one, or one of their
// own). Each parses back to its share code and access code (ShareLinkParser). Pure; any thread.
struct ShareLinkTexts {
    QString shareCode;
    // Empty when the share has none.
    QString receiveCode;
    // The share's title; none before its summary has loaded.
    std::optional<QString> title;

    // "https://<share-link host>/s/<code>", with "?password=<access code>" when there is one.
    QString shareLink(const QString &shareLinkHost) const;
    // The link (ended by "&#" when it carries an access code), the title and "访问码：…" lines.
    QString linkCopyText(const QString &shareLinkHost) const;
    // The command text: its path is "/<code>[-<access code>]/".
    QString shareCommandText() const;
    // One sentence naming the share, for the web share pages.
    QString shareSummaryText() const;
};

} // namespace czk
