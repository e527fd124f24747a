#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/recycle/RecentOperationAllFiles.h"
#include "Quorvel/features/recycle/RecentOperationConfirmations.h"
#include "Quorvel/features/recycle/RecentOperationGroupFiles.h"
#include "Quorvel/features/recycle/RecentOperationOpening.h"
#include "Quorvel/features/recycle/RecentOperationRows.h"
#include "Quorvel/features/recycle/RecentOperationsLayout.h"
#include "Quorvel/features/recycle/RecentOperationsViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace platform {
class Clock;
}

class QQuickWindow;

namespace quorvel {

class BackgroundExtraction;
class PhotoPane;

// What the recent-operations page uses beyond the screens' services: the background extraction,
// whose archive handed back opens its sheet here.
struct RecentOperationsPageServices {
    ScreenServices screen;
    BackgroundExtraction &extraction;
};

// The recent-operations page's own state over the log's model: which body shows, the toolbar
// and tab texts, the properties and archive sheets, opening files, and the toast's 2.2 s; the
// confirmations (RecentOperationConfirmations) and the all-files sheet with the files it loaded
// (RecentOperationGroupFiles) are parts it holds. The main window keeps one. Main thread.
class RecentOperationsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(quorvel::RecentOperationsViewModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(quorvel::RecentOperationRows *rows READ rows CONSTANT FINAL)
    // "off", "hidden", "loading", "list" or "empty".
    Q_PROPERTY(QString body READ body NOTIFY changed FINAL)
    // [{type, name, selected}]
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsLoadMore READ showsLoadMore NOTIFY changed FINAL)
    Q_PROPERTY(bool recordingKnown READ recordingKnown NOTIFY changed FINAL)
    Q_PROPERTY(bool recordingOn READ recordingOn NOTIFY changed FINAL)
    // The properties and archive sheets: the file's name while shown, else empty.
    Q_PROPERTY(QString propertiesName READ propertiesName NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString archiveName READ archiveName NOTIFY sheetsChanged FINAL)
    // Set by the view while it is on screen: only then does an archive handed back by the
    // background extraction open its sheet here.
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged FINAL)
public:
    using Pending = RecentOperationConfirmations::Pending;
    // A toast stays this long after its own text arrived.
    static constexpr double kToastSeconds = 2.2;

    RecentOperationsPageModel(RecentOperationsViewModel &model, RecentOperationsPageServices services,
                              QObject *parent = nullptr);
    ~RecentOperationsPageModel() override;

    // The main window's: shows the folder in all files.
    std::function<void(const QString &folderId)> onLocate;
    // The pane the photo viewer pages through (the main window's first all-files pane).
    std::function<PhotoPane *()> filesModel;
    // Opening a file goes here (the viewers when unset; tests).
    std::function<void(const RecentOperationOpening &, const czk::FileItem &)> perform;

    RecentOperationsViewModel *model() const { return m_model; }
    RecentOperationRows *rows() const { return m_rows; }
    QString body() const;
    QVariantList tabs() const;
    QString countText() const;
    QString selectedText() const;
    bool showsLoadMore() const;
    bool recordingKnown() const;
    bool recordingOn() const;

    Pending pending() const { return m_confirmations.pending(); }
    bool hasPending() const { return pending() != Pending::none; }
    QString confirmationTitle() const { return m_confirmations.title(); }
    QString confirmationMessage() const { return m_confirmations.message(); }
    QString confirmationButton() const { return m_confirmations.button(); }
    bool confirmationDestructive() const { return m_confirmations.destructive(); }
    const std::optional<czk::FileItem> &propertiesItem() const { return m_propertiesItem; }
    const std::optional<czk::FileItem> &archivePreview() const { return m_archivePreview; }
    QString propertiesName() const { return m_propertiesItem ? m_propertiesItem->name : QString(); }
    QString archiveName() const { return m_archivePreview ? m_archivePreview->name : QString(); }

    Q_INVOKABLE void chooseTab(int type);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void toggleHidden();
    Q_INVOKABLE void showRecords();
    Q_INVOKABLE void toggleDay(const QString &date);
    Q_INVOKABLE void toggleGroup(int index);
    Q_INVOKABLE void clearSelection();
    // The confirmations: each asks in the window of the page `from` (an alert), whose answer
    // confirms or cancels it; without an item it only waits for confirmPending or cancelPending.
    // One asks at a time; another asked meanwhile is dropped.
    Q_INVOKABLE void askToClearAll(QQuickItem *from = nullptr);
    Q_INVOKABLE void askToDeleteSelected(QQuickItem *from = nullptr);
    Q_INVOKABLE void askToDeleteGroup(int index, QQuickItem *from = nullptr);
    Q_INVOKABLE void askToToggleRecording(QQuickItem *from = nullptr);
    Q_INVOKABLE void confirmPending();
    Q_INVOKABLE void cancelPending();
    Q_INVOKABLE void closeProperties();
    Q_INVOKABLE void closeArchive();
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // The archive sheet over the window while one is asked for; it closes the request when it goes.
    Q_INVOKABLE void presentArchiveSheet(QQuickWindow *window);

    // A file of a group (by positions) opened, its properties asked for, its folder shown.
    Q_INVOKABLE void openFile(int groupIndex, int fileIndex);
    Q_INVOKABLE void showProperties(int groupIndex, int fileIndex);
    Q_INVOKABLE void locate(const QString &folderId);
    void open(const czk::FileItem &item, const czk::RecentOperationGroup &group);

    // The group's all-files sheet in the item's window; files it loaded stay with the row.
    Q_INVOKABLE void showAllFiles(int groupIndex, QQuickItem *from);
    QCoro::Task<void> runAllFiles(int groupIndex, QQuickItem *from);
    // The sheet's files: those loaded for the row, else those delivered with the group; a
    // load when the group holds fewer than its total (none when it has no date or kind).
    QCoro::Task<QList<czk::RecentOperationItem>> allItems(int groupIndex) { return m_groupFiles.allItems(groupIndex); }
    // A group of the log by its position; none outside them.
    const czk::RecentOperationGroup *group(int index) const;
    // The properties sheet of a file, or none.
    void setProperties(std::optional<czk::FileItem> item);
    // Cancelled when the page goes.
    const platform::CancelToken &lifetime() const { return m_lifetime; }

signals:
    void changed();
    void sheetsChanged();
    void shownChanged();

private:
    void toastDidChange();
    // Takes the archive the background extraction hands back while the page shows.
    void pendingArchiveReopenDidChange();
    void performOpening(const RecentOperationOpening &opening, const czk::FileItem &item);

    QPointer<RecentOperationsViewModel> m_model;
    RecentOperationsPageServices m_services;
    RecentOperationRows *m_rows = nullptr;
    platform::CancelToken m_lifetime;
    RecentOperationConfirmations m_confirmations{*this};
    std::optional<czk::FileItem> m_propertiesItem;
    std::optional<czk::FileItem> m_archivePreview;
    // Whether the archive sheet shows (one at a time); shared with the sheet's wait.
    std::shared_ptr<bool> m_archiveSheetShown = std::make_shared<bool>(false);
    bool m_shown = false;
    RecentOperationGroupFiles m_groupFiles{*this};
    quint64 m_toastTimerSerial = 0;
    platform::CancelToken m_toastTimer;
};

} // namespace quorvel
