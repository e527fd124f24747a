#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/screen/FilesMenuSource.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QPointF>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The file list screen's row menus and selection bar (`FilesView.menus`): the context menu of a
// row or cell (also its more button's), the selection bar shown while items are selected with
// the operations that fit its width, its duplicate and delete buttons, and its "更多" menu. The
// menus are entry lists asked of the source for each showing, so their titles follow the state
// of that moment; QML draws them (rowMenuEntries, the bar's properties) and runs their entries
// back through this part by path. Main thread.
class FilesRowMenus : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    // The row menu last built: {kind ("button", "submenu", "divider"), title, icon,
    // destructive, children} per entry.
    Q_PROPERTY(QVariantList rowMenuEntries READ rowMenuEntries NOTIFY rowMenuChanged FINAL)
    // The selection bar, shown in the header row while items are selected.
    Q_PROPERTY(bool showsSelectionBar READ showsSelectionBar NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(double selectionBarWidth READ selectionBarWidth WRITE setSelectionBarWidth NOTIFY selectionBarChanged
                   FINAL)
    Q_PROPERTY(QString selectionCountText READ selectionCountText NOTIFY selectionBarChanged FINAL)
    // The operations shown as buttons at the bar's width: {id, title, icon}.
    Q_PROPERTY(QVariantList selectionBarButtons READ selectionBarButtons NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(bool showsDuplicateButton READ showsDuplicateButton NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(QString duplicateButtonTitle READ duplicateButtonTitle NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(QString barDeleteTitle READ barDeleteTitle NOTIFY selectionBarChanged FINAL)
public:
    // Reserved for the duplicate button in the bar.
    static constexpr double kDuplicateButtonReserve = kSelectionBarDuplicateLookupReserve;

    // Shows and runs what `source` offers.
    explicit FilesRowMenus(FilesMenuSource &source, QObject *parent = nullptr);

    // ---- the row menu
    // Builds the item's menu and asks the view to show it at `scenePos` (window coordinates),
    // or at the pointer.
    void showRowMenu(const czk::FileItem &item, std::optional<QPointF> scenePos);
    void showRowMoreMenu(const czk::FileItem &item) { showRowMenu(item, std::nullopt); }
    Q_INVOKABLE void openRowMenu(const QString &itemId, QPointF scenePos);
    const QList<RowMenuEntry> &rowMenu() const { return m_rowMenu; }
    QVariantList rowMenuEntries() const { return menuData(m_rowMenu); }
    // Runs the entry at `path` (indices through submenus) of the menu last built.
    Q_INVOKABLE void triggerRowMenuEntry(const QVariantList &path);
    static QVariantList menuData(const QList<RowMenuEntry> &entries);
    static void trigger(const QList<RowMenuEntry> &entries, const QVariantList &path);

    // ---- the selection bar
    bool showsSelectionBar() const;
    double selectionBarWidth() const { return m_selectionBarWidth; }
    void setSelectionBarWidth(double width);
    QString selectionCountText() const;
    // The selection bar's operations that fit its width, the rest going to its overflow.
    static SelectionBarFit fitSelectionBarOps(const QList<SelOp> &ops, double width, double reserve)
    {
        return quorvel::fitSelectionBarOps(ops, width, reserve);
    }
    // The operations of the selection split at the bar's width.
    SelectionBarFit selectionBarFit();
    QVariantList selectionBarButtons();
    bool showsDuplicateButton() const { return m_source.duplicateLookupCandidate().has_value(); }
    QString duplicateButtonTitle() const;
    QString barDeleteTitle() const;
    Q_INVOKABLE void runSelectionOperation(const QString &id);
    Q_INVOKABLE void lookUpCandidateDuplicates();
    Q_INVOKABLE void deleteSelectionFromBar();
    // Builds the "更多" menu for the bar's width and answers it as rowMenuEntries does.
    Q_INVOKABLE QVariantList openSelectionMoreMenu();
    Q_INVOKABLE void triggerMoreMenuEntry(const QVariantList &path);

signals:
    void rowMenuChanged();
    void selectionBarChanged();
    // Show the row menu at the point (window coordinates), or at the pointer.
    void rowMenuRequested(QPointF scenePos, bool atPointer);

private:
    void paneDidChange(FilesViewModel *pane) override;
    QList<czk::FileItem> selectedItems() const;

    FilesMenuSource &m_source;
    QList<RowMenuEntry> m_rowMenu;
    QList<RowMenuEntry> m_moreMenu;
    double m_selectionBarWidth = 0;
};

} // namespace quorvel
