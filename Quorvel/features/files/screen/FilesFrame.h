#pragma once

#include "CoreZarnKit/files/FileTypeFilter.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QString>
#include <QtQml/qqml.h>

class QQuickWindow;

namespace quorvel {

class ShortcutStore;

// The frame around the file list (`FilesView.frame`): the toolbar's layout by width, the view
// mode switch, refresh and the filter chip, the suffix filter dialog, what the content area
// shows (loading, items or its empty text), the return bars to a search result or a history
// list, the shortcut pills and the folder uploads go to. Its texts follow the pane, the
// shortcuts and the language (`changed`). Main thread.
class FilesFrame : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(QString activeFilterTitle READ activeFilterTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool typeFilterDot READ typeFilterDot NOTIFY changed FINAL)
    Q_PROPERTY(bool isGrid READ isGrid NOTIFY changed FINAL)
    Q_PROPERTY(int contentState READ contentState NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyStateTitle READ emptyStateTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSearchReturnBar READ showsSearchReturnBar NOTIFY changed FINAL)
    Q_PROPERTY(QString searchReturnText READ searchReturnText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsHistoryReturnBar READ showsHistoryReturnBar NOTIFY changed FINAL)
    Q_PROPERTY(QString historyReturnText READ historyReturnText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsShortcutPills READ showsShortcutPills NOTIFY changed FINAL)
    Q_PROPERTY(QString uploadFolderId READ uploadFolderId NOTIFY changed FINAL)
    Q_PROPERTY(bool pagedMode READ pagedMode NOTIFY changed FINAL)
public:
    enum ToolbarLayout { FullToolbar, CompactWithViewSwitch, CompactToolbar };
    Q_ENUM(ToolbarLayout)
    enum ContentState { LoadingContent, ItemsContent, EmptyContent };
    Q_ENUM(ContentState)

    // The pills show the folders of `shortcuts`.
    explicit FilesFrame(ShortcutStore &shortcuts, QObject *parent = nullptr);

    // ---- toolbar
    // The first toolbar whose width fits: the full one, the compact one with the list/grid
    // switch, else the compact one.
    Q_INVOKABLE static int toolbarLayoutFor(double available, double fullWidth, double compactWithSwitchWidth);
    Q_INVOKABLE void setViewMode(bool grid);
    // Reloads the pane at the next turn of the event loop.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearFilter();
    // The title of the suffix filter, else of the type filter; empty for none.
    QString activeFilterTitle() const;
    static QString filterTitle(czk::FileTypeFilter filter);
    bool typeFilterDot() const;
    // The suffix filter dialog, presented in `window` while the pane asks for it.
    Q_INVOKABLE void presentSuffixFilterDialog(QQuickWindow *window);
    Q_INVOKABLE void applySuffixFilter(const QString &text);
    Q_INVOKABLE void cancelSuffixFilter();

    // ---- content and bars
    bool isGrid() const;
    int contentState() const;
    QString emptyStateTitle() const;
    bool showsSearchReturnBar() const;
    QString searchReturnText() const;
    Q_INVOKABLE void returnToSearch();
    Q_INVOKABLE void dismissSearchReturn();
    bool showsHistoryReturnBar() const;
    QString historyReturnText() const;
    Q_INVOKABLE void returnToHistory();
    Q_INVOKABLE void dismissHistoryReturn();
    bool showsShortcutPills() const;
    Q_INVOKABLE void openShortcut(const QString &id);
    Q_INVOKABLE void removeShortcut(const QString &id);
    // The shown folder while it takes uploads; empty otherwise.
    QString uploadFolderId() const;
    bool pagedMode() const;

signals:
    void changed();

private:
    void paneDidChange(FilesViewModel *pane) override;

    ShortcutStore &m_shortcuts;
    bool m_suffixDialogShown = false;
};

} // namespace quorvel
