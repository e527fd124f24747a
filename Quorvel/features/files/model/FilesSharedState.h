#pragma once

#include "Quorvel/features/files/model/FilesClipboardContent.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvel {

// What every file list of the program shares: the files copied or cut and waiting to be pasted
// (with the ids a cut marks), and whether the shortcut help shows. The composition root owns
// one for the whole program. Main thread.
class FilesSharedState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<FilesClipboardContent> &clipboard() const { return m_clipboard; }
    const QSet<QString> &cutPendingIds() const { return m_cutPendingIds; }
    // Announces every assignment.
    void setClipboard(std::optional<FilesClipboardContent> content, QSet<QString> cutPendingIds)
    {
        m_clipboard = std::move(content);
        m_cutPendingIds = std::move(cutPendingIds);
        emit clipboardChanged();
    }

    bool showShortcutHelp() const { return m_showShortcutHelp; }
    void setShowShortcutHelp(bool show)
    {
        if (m_showShortcutHelp == show)
            return;
        m_showShortcutHelp = show;
        emit showShortcutHelpChanged();
    }

signals:
    void clipboardChanged();
    void showShortcutHelpChanged();

private:
    std::optional<FilesClipboardContent> m_clipboard;
    QSet<QString> m_cutPendingIds;
    bool m_showShortcutHelp = false;
};

} // namespace quorvel
