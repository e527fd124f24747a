#pragma once

#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/features/familyshare/ShareDetailItems.h"
#include "Quorvel/features/familyshare/ShareSubfolderMenu.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

namespace quorvel {

class FileChooser;

// One opening of a shared folder: owns the contents model for as long as the folder stays
// open, starts its first loads (rights, then the entries, then the header's members, one after
// the other), and holds what the contents screen decides: the way back, the crumbs, the member
// avatars, which body shows, the page and view choices, the selection's count, the upload
// menu's flows (local files, a new subfolder, files of the own drive) and the model's error in
// an alert. Main thread.
class ShareDetailContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shared-folders screen")
    Q_PROPERTY(quorvel::FamilyShareDetailViewModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(QString shareId READ shareId CONSTANT FINAL)
    // An item of the screen: its window shows the sheets and alerts.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)
    // The name of the folder on view.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    // [{index, name, parentName, isFirst, isLast}], the shared folder first.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY changed FINAL)
    // The first five header members [{userId, name, face}] and how many more there are.
    Q_PROPERTY(QVariantList avatarRow READ avatarRow NOTIFY membersChanged FINAL)
    Q_PROPERTY(int extraMembers READ extraMembers NOTIFY membersChanged FINAL)
    // "loading", "list", "grid" or "empty".
    Q_PROPERTY(QString body READ body NOTIFY changed FINAL)
    // The page's entries: [{fid, name, isFolder, selected, sizeTime, sizeText, notice,
    // noticeDanger, uploaderName, avatarName, uploaderFace, rowThumb, cellThumb, actions, menu}]
    // (ShareDetailItems says what each holds).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed FINAL)
    // List rows carry a check box (the file lists' preference).
    Q_PROPERTY(bool showListCheckboxes READ showListCheckboxes CONSTANT FINAL)
    // The rubber band of the drag in progress, in the content's coordinates.
    Q_PROPERTY(bool hasMarqueeRect READ hasMarqueeRect NOTIFY marqueeChanged FINAL)
    Q_PROPERTY(QRectF marqueeRect READ marqueeRect NOTIFY marqueeChanged FINAL)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY changed FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed FINAL)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed FINAL)
    // The upload button's tooltip: why it is disabled, else nothing.
    Q_PROPERTY(QString uploadHelp READ uploadHelp NOTIFY rightsChanged FINAL)
    // The selection bar's batch actions offered now (they look at the page's selected files).
    Q_PROPERTY(bool offersDownload READ offersDownload NOTIFY changed FINAL)
    Q_PROPERTY(bool offersTransfer READ offersTransfer NOTIFY changed FINAL)
    Q_PROPERTY(bool offersDelete READ offersDelete NOTIFY changed FINAL)
    // The sort and filter panel: its tables ([{label, icon}]) and the pills in force.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT FINAL)
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY changed FINAL)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY changed FINAL)

public:
    static constexpr int kShownAvatars = 5;
    static constexpr double kRowHeight = 52;
    // The grid: columns of 108 to 140 points, 8 apart, rows of 160-point cells 8 apart, within
    // 12 points of padding.
    static constexpr double kCellMinWidth = 108;
    static constexpr double kCellMaxWidth = 140;
    static constexpr double kCellHeight = 160;
    static constexpr double kGridSpacing = 8;
    static constexpr double kGridPadding = 12;
    // Drags shorter than this select nothing.
    static constexpr double kMarqueeThreshold = 10;

    ShareDetailContainer(FamilyShareServices services, czk::FamilyShareItem share, QObject *parent = nullptr);
    ~ShareDetailContainer() override;

    FamilyShareDetailViewModel *model() const { return m_model; }
    QString shareId() const { return m_shareId; }
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    QString title() const;
    QVariantList crumbs() const;
    QVariantList avatarRow() const;
    int extraMembers() const;
    QString body() const;
    QVariantList entries() const;
    bool filterActive() const;
    int selectedCount() const;
    QString selectionText() const;
    QString uploadHelp() const;
    bool showListCheckboxes() const;
    // The grid's columns for a content width, their width and the first column's x (centred).
    Q_INVOKABLE static int gridColumns(double width);
    Q_INVOKABLE static double gridCellWidth(double width);
    Q_INVOKABLE static double gridOriginX(double width);
    // The frame of the page's i-th cell in the grid's content, and the content's height.
    static QRectF gridCellFrame(int index, double width);
    Q_INVOKABLE static QRectF gridFrame(int index, double width) { return gridCellFrame(index, width); }
    Q_INVOKABLE static double gridContentHeight(double width, int count);
    // A click on the content: beside every entry it clears the selection (other pages too).
    Q_INVOKABLE void backgroundTapped(double x, double y, bool grid, double gridWidth);
    // A click on an entry at the event's time (milliseconds): it selects, or opens when it
    // follows a click on the same entry within the double-click interval. The screen counts the
    // clicks, not the entry's view: the first click's selection makes the views anew.
    Q_INVOKABLE void entryTapped(const QString &fid, double timestamp);
    // "下载": the download right and a selected file of the page that is no folder and no violation.
    bool offersDownload() const;
    // "转存": the save right.
    bool offersTransfer() const;
    // "删除": selected files on the page, each one the user may delete.
    bool offersDelete() const;

    static QVariantList sortOptions();
    static QVariantList filterOptions();
    // The pill of the order in force (-1: none of the six).
    int sortIndex() const;
    int filterIndex() const;
    // A pill, also the one in force: the folder lists again from page 1.
    Q_INVOKABLE void chooseSort(int index);
    Q_INVOKABLE void chooseFilter(int index);

    // The page's selected files that are no folder and no violation go to the downloads.
    Q_INVOKABLE void downloadSelected();
    // The page's selected files that are no violation, into a folder of the own drive.
    Q_INVOKABLE void transferSelected();
    // Every selected id, after the question.
    Q_INVOKABLE void deleteSelected();
    // The page's selected files in the report dialog (none at all still opens it).
    Q_INVOKABLE void reportSelected();

    // A row's or cell's action on its entry: "open", "download", "transfer", "delete" or
    // "report". The entry decides what it offers; the action checks nothing more.
    Q_INVOKABLE void act(const QString &action, const QString &fid);
    // A folder is entered; a file goes to its viewer with the share's id, or is refused.
    void open(const czk::ShareDetailFile &file);

    // The rubber band (list or grid; the grid's content width for its cells). The first move
    // of a drag that starts on a selected entry denies the whole drag; else the selection at
    // its start (with Ctrl) or nothing is its base, and every move selects the base and what
    // the band covers.
    Q_INVOKABLE void marqueeMoved(double startX, double startY, double x, double y, bool ctrl, bool grid,
                                  double gridWidth);
    Q_INVOKABLE void marqueeEnded();
    bool hasMarqueeRect() const { return m_marqueeRect.has_value(); }
    QRectF marqueeRect() const { return m_marqueeRect.value_or(QRectF()); }

    // The subfolders' menu behind the separator before crumb parentIndex + 1: a new one each
    // time it opens, owned by the caller (the popup destroys it, which drops its load).
    Q_INVOKABLE quorvel::ShareSubfolderMenu *subfolderMenu(int parentIndex);

    // At the shared folder's own level the folder closes, deeper it goes up one level.
    Q_INVOKABLE void back();
    // A crumb before the last: the path is cut there and its first page loads.
    Q_INVOKABLE void goToCrumb(int index);
    // A folder of the page: its crumb goes on the path and its first page loads.
    Q_INVOKABLE void enter(const QString &fid);
    Q_INVOKABLE void toggleSelection(const QString &fid);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void manage();
    // The rights again, then the entries.
    Q_INVOKABLE void refresh();
    // A page outside 1 … the page count is ignored.
    Q_INVOKABLE void choosePage(int page);
    // The size in force from page 1, as the list does.
    Q_INVOKABLE void choosePageSize(int size);
    // The upload menu: "uploadFiles", "newFolder" or "addFiles".
    Q_INVOKABLE void chooseUpload(const QString &entry);

    std::function<void()> onClose;
    std::function<void()> onManage;
    // The chooser of local files to upload; the program's own unless a test gives one.
    std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> makeUploadChooser;
    // The report dialog's chooser of pictures, likewise.
    std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> makeImageChooser;

signals:
    void hostChanged();
    void changed();
    void membersChanged();
    void rightsChanged();
    void marqueeChanged();

private:
    QQuickWindow *window() const;
    std::optional<czk::ShareDetailFile> pageFile(const QString &fid) const;
    ShareDetailItems::Rights rights(const czk::ShareDetailFile &file) const;
    // The page's entry under a point of the content, if any.
    std::optional<QString> entryAt(QPointF point, bool grid, double gridWidth) const;
    static QCoro::Task<void> runReport(QPointer<ShareDetailContainer> self, QList<czk::ShareDetailFile> files);
    void followError();
    static QCoro::Task<void> runUploadFiles(QPointer<ShareDetailContainer> self);
    static QCoro::Task<void> runNewFolder(QPointer<ShareDetailContainer> self);
    static QCoro::Task<void> runAddFiles(QPointer<ShareDetailContainer> self);
    static QCoro::Task<void> runTransfer(QPointer<ShareDetailContainer> self, QStringList ids);
    static QCoro::Task<void> runDelete(QPointer<ShareDetailContainer> self, QStringList ids);
    static QCoro::Task<void> runErrorAlert(QPointer<ShareDetailContainer> self, QString message);

    FamilyShareServices m_services;
    FamilyShareDetailViewModel *m_model;
    QString m_shareId;
    QPointer<QQuickItem> m_host;
    platform::CancelToken m_lifetime;
    bool m_alertShown = false;
    std::optional<QRectF> m_marqueeRect;
    std::optional<QSet<QString>> m_marqueeBase;
    bool m_marqueeDenied = false;
    std::optional<std::pair<QString, double>> m_lastTap;
};

} // namespace quorvel
