#pragma once

#include "CoreZarnKit/fileops/RecycleBinItem.h"
#include "Quorvel/features/recycle/RecycleBinViewModel.h"
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"
#include "platform/async/CancelToken.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QQuickItem;

namespace platform {
class Clock;
}

namespace quorvel {

// The shown entries as rows and cells for the list and grid: texts ready to draw and whether
// each is selected. Follows the model's shown list and selection. Main thread.
class RecycleBinRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recycle-bin page")
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IsFolderRole, ExtRole, SizeTextRole, TimeTextRole,
                LocationRole, ParentIdRole, SelectedRole, IconSourceRole };

    explicit RecycleBinRows(RecycleBinViewModel &model, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "0B" for an empty folder; otherwise the byte count's text ("-" below one byte).
    static QString sizeText(const czk::RecycleBinItem &item);

private:
    // What a row draws of its entry, made once per shown list: rows scrolled back into view
    // (and rows reused for other entries) read it rather than formatting again.
    struct Texts {
        QString ext;
        QString sizeText;
        QString timeText;
        QUrl iconSource;
    };
    const Texts &texts(int row) const;

    QPointer<RecycleBinViewModel> m_model;
    mutable std::vector<std::optional<Texts>> m_texts;
};

// The recycle-bin page's own short-lived state over the bin's model: which body shows, its
// header texts, select-all, and the guarded destructive actions — the confirmation, the first
// attempt without a password, and the key sheet that serves one request only. The page makes
// one while it is shown. Main thread.
class RecycleBinPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recycle-bin page")
    Q_PROPERTY(quorvel::RecycleBinViewModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(quorvel::RecycleBinRows *rows READ rows CONSTANT FINAL)
    // 0 name, 1 size, 2 time.
    Q_PROPERTY(int sortField READ sortField NOTIFY changed FINAL)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY changed FINAL)
    // "loading", "list", "grid" or "empty".
    Q_PROPERTY(QString body READ body NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed FINAL)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed FINAL)
    Q_PROPERTY(bool canClear READ canClear NOTIFY changed FINAL)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed FINAL)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY pendingChanged FINAL)
    // The key sheet's model while it is open, else null.
    Q_PROPERTY(quorvel::SecurityVerifyViewModel *verifier READ verifier NOTIFY verifierChanged FINAL)
    // The sort and filter panel: the file lists' pills ([{label, icon}]), the active ones (-1:
    // none), the suffix pill, and the more button's badge.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT FINAL)
    Q_PROPERTY(int activeSortIndex READ activeSortIndex NOTIFY changed FINAL)
    Q_PROPERTY(int activeTypeIndex READ activeTypeIndex NOTIFY changed FINAL)
    Q_PROPERTY(QString suffixLabel READ suffixLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY changed FINAL)
    Q_PROPERTY(bool showForgotPasswordHelp READ showForgotPasswordHelp WRITE setShowForgotPasswordHelp NOTIFY
                   verifierChanged FINAL)
    // The entry the keyboard works on, among the shown ones: its index (-1: none, or not shown)
    // and its id.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged FINAL)
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentChanged FINAL)
public:
    struct DeleteItems {
        QList<czk::RecycleBinItem> items;
    };
    struct CleanAll {};
    using PendingAction = std::variant<DeleteItems, CleanAll>;

    // The confirmation goes before the key sheet opens.
    static constexpr double kSheetDelay = 0.15;

    RecycleBinPageModel(RecycleBinViewModel &model, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    ~RecycleBinPageModel() override;

    RecycleBinViewModel *model() const { return m_model; }
    RecycleBinRows *rows() const { return m_rows; }
    int sortField() const;
    bool sortAscending() const;
    // The row height the list's band hit test divides by, and the grid's cell height.
    static constexpr double kRowHeight = 48;
    static constexpr double kCellHeight = 168;

    // The main window's: shows the folder in all files.
    std::function<void(const QString &folderId)> onLocate;
    QString body() const;
    QString emptyTitle() const;
    QString countText() const;
    QString selectedText() const;
    QString progressText() const;
    bool canClear() const;
    bool allSelected() const;

    // "cleanAll", or "delete-" and the items' ids run together.
    static QString actionId(const PendingAction &action);
    const std::optional<PendingAction> &pending() const { return m_pending; }
    bool hasPending() const { return m_pending.has_value(); }
    QString confirmationTitle() const;
    SecurityVerifyViewModel *verifier() const { return m_verifier; }
    const std::optional<PendingAction> &verifying() const { return m_verifying; }
    bool showForgotPasswordHelp() const { return m_showForgotPasswordHelp; }
    void setShowForgotPasswordHelp(bool on);

    static QVariantList sortOptions();
    static QVariantList typeOptions();
    int activeSortIndex() const;
    int activeTypeIndex() const;
    QString suffixLabel() const;
    bool filterActive() const;
    Q_INVOKABLE void chooseSort(int index);
    // Clears the suffix filter first.
    Q_INVOKABLE void chooseType(int index);
    // The suffix pill: asks for a suffix in a sheet of the item's window; a confirmed one
    // replaces the type filter.
    Q_INVOKABLE void askForSuffix(QQuickItem *from);

    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void restoreSelection();
    // The selection bar's delete and the header's clear ask for confirmation.
    Q_INVOKABLE void askToDeleteSelection();
    Q_INVOKABLE void askToClean();
    Q_INVOKABLE void cancelPending();
    // "确认删除": without a known password one attempt with none; else the key sheet.
    Q_INVOKABLE void confirmPendingAction();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void locate(const QString &folderId);

    // A click on an entry: with Ctrl it toggles the entry; else the entry alone, or nothing
    // when it alone was selected. The entry becomes the keyboard's current one.
    Q_INVOKABLE void handleClick(const QString &id, bool command);
    int currentIndex() const;
    QString currentId() const;
    // The arrows: the current entry moves `delta` places, held at the ends; from none a move
    // forward reaches the first entry, a move back the last. With `extend` (Shift) the
    // selection becomes the entries from the anchor (where the last move without Shift, click
    // or Space left the current entry) to the new current one; without it the selection stays.
    Q_INVOKABLE void moveCurrent(int delta, bool extend);
    // Space: the click on the current entry (`command`: the Ctrl click).
    Q_INVOKABLE void selectCurrent(bool command);
    // A key pressed in the focused list (`columns` 1) or grid: Up and Down move the current
    // entry a row, Left and Right (grid only) a place, Shift extends the selection with them;
    // Space and Ctrl+Space select. True when the key was used.
    Q_INVOKABLE bool bodyKey(int key, int modifiers, int columns);
    Q_INVOKABLE void toggleSelection(const QString &id);
    // The id of the shown entry at that index; empty past the ends.
    Q_INVOKABLE QString idAt(int index) const;
    // The row actions act on the whole selection when the entry is in it, else on the entry.
    QList<czk::RecycleBinItem> actionTargets(const QString &id) const;
    Q_INVOKABLE void restoreEntry(const QString &id);
    Q_INVOKABLE void askToDeleteEntry(const QString &id);
    // The active column flips its direction; another keeps the direction.
    Q_INVOKABLE void sortHeaderTapped(int field);
    // The band over the list: its first change takes the base (the selection with Ctrl, else
    // none); rows it touches (48 high from y 0) join the base.
    Q_INVOKABLE void applyListMarquee(double minY, double maxY, bool command);
    // The band over the grid, in content coordinates: cells whose frames it overlaps join the
    // base; cell i sits in column i % columns, `cellStride` apart, `cellWidth` wide.
    Q_INVOKABLE void applyGridMarquee(double x0, double y0, double x1, double y1, bool command, int columns,
                                      double cellStride, double cellWidth);
    Q_INVOKABLE void endMarquee();

    // The action with that password (empty: none); none on success, else the text to show.
    QCoro::Task<std::optional<QString>> perform(PendingAction action, QString password);

signals:
    void changed();
    void pendingChanged();
    void verifierChanged();
    void currentChanged();

private:
    void setCurrent(const QString &id);

    QCoro::Task<void> performWithoutPassword(PendingAction action);
    void openVerifier(PendingAction action);
    void closeVerifier();

    QPointer<RecycleBinViewModel> m_model;
    RecycleBinRows *m_rows = nullptr;
    std::optional<QSet<QString>> m_marqueeBase;
    QString m_currentId;
    QString m_anchorId;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    std::optional<PendingAction> m_pending;
    std::optional<PendingAction> m_verifying;
    SecurityVerifyViewModel *m_verifier = nullptr;
    bool m_showForgotPasswordHelp = false;
};

} // namespace quorvel
