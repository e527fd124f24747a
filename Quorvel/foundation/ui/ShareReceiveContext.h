#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The share the share-receive sheet opens.
struct ShareReceiveContext {
    QString shareCode;
    std::optional<QString> receiveCode;
    bool operator==(const ShareReceiveContext &) const = default;
    // "<share code>|<access code or nothing>": a context of another identity gets a new sheet.
    QString id() const { return shareCode + QLatin1Char('|') + receiveCode.value_or(QString()); }
};

// The clipboard's change count right after this program last copied a share link or share code
// (-1 before the first): the main window's clipboard watch skips that change. The share screens
// write it. Main thread.
qint64 &ownPasteboardChangeCount();

} // namespace quorvel
