#pragma once

#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaDetailModel.h"
#include "Quorvel/features/medialibrary/MediaDetailRules.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class SheetHost;

// What a library's detail page says and opens in its own words: the settings key of the file
// view, the delete and remove messages, the file picker's mode, title and view, the relate
// picker's and share confirmation's views, and whether switching the collection mark counts as
// a change of the entry for the opener's lists.
struct MediaDetailLibrary {
    QString fileViewModeKey;
    QString deleteMessage;
    QString removeMessage;
    ListenFilePickerViewModel::Mode pickerMode = ListenFilePickerViewModel::Mode::audioMulti;
    QString pickerTitle;
    QUrl pickerView;
    QUrl relatePickerView;
    QUrl shareSheetView;
    QVariantMap shareSheetProperties;
    bool collectionToggleChangesEntry = false;
};

// The state and rules of one detail page over its model, shared by both libraries: the file
// list's mode (stored under the library's key), its page and the rows of that page, the grid's
// measured width, the sort menu, the tab shown, the facts, ratings and people, the alerts of the
// model's failures and notes, and the page's flows: deleting the entry, removing a file, adding
// files, relating entries, sharing and editing. What the view shows of the model is read here
// too, so the view binds to the page alone. The library's own class says its words and makes
// its pickers and edit sheet. Main thread.
class MediaDetailPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the libraries' detail pages")
    Q_PROPERTY(quorvel::MediaDetailModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The page: its window hosts the alerts, confirmations and sheets.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY modelChanged FINAL)

    // The model's state as the view shows it.
    Q_PROPERTY(QString title READ title NOTIFY pageChanged FINAL)
    Q_PROPERTY(QUrl coverUrl READ coverUrl NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool showCover READ showCover NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool isCollection READ isCollection NOTIFY pageChanged FINAL)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY pageChanged FINAL)
    Q_PROPERTY(int childCount READ childCount NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString description READ description NOTIFY pageChanged FINAL)
    Q_PROPERTY(QStringList typeNames READ typeNames NOTIFY pageChanged FINAL)
    // "版本：…" and the like, for the texts the entry has.
    Q_PROPERTY(QStringList extraTexts READ extraTexts NOTIFY pageChanged FINAL)
    // [{title, coverUrl, isCollection, durationText}] of the related entries.
    Q_PROPERTY(QVariantList childRows READ childRows NOTIFY pageChanged FINAL)
    // The model's passing notice (a download refused), over the page.
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)

    // "list", "grid" or "number"; any other stored value reads as "list".
    Q_PROPERTY(QString fileViewMode READ fileViewMode WRITE setFileViewMode NOTIFY fileViewModeChanged FINAL)
    Q_PROPERTY(int filePage READ filePage WRITE setFilePage NOTIFY pageChanged FINAL)
    Q_PROPERTY(int shownPage READ shownPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(QStringList pageChips READ pageChips NOTIFY pageChanged FINAL)
    // [{index, position, name, sizeText, durationText, coverUrl, canDownload, canMoveUp,
    //   canMoveDown, pill, isLast}]
    Q_PROPERTY(QVariantList pageRows READ pageRows NOTIFY pageChanged FINAL)
    Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY gridChanged FINAL)
    Q_PROPERTY(int gridColumns READ gridColumns NOTIFY gridChanged FINAL)
    Q_PROPERTY(double gridCellWidth READ gridCellWidth NOTIFY gridChanged FINAL)
    // The whole-pixel width of the cells of each column (MediaFileGrid::columnWidths).
    Q_PROPERTY(QList<double> gridColumnWidths READ gridColumnWidths NOTIFY gridChanged FINAL)
    // [{name, checked}] in menu order, and the menu's label ("排序" for an order it lacks).
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY pageChanged FINAL)
    // "files", or "related" while the entry has children.
    Q_PROPERTY(QString detailTab READ detailTab WRITE setDetailTab NOTIFY pageChanged FINAL)
    // [{label, value}]
    Q_PROPERTY(QVariantList metaRows READ metaRows NOTIFY pageChanged FINAL)
    // [{label, score}] with the scores as "%.1f".
    Q_PROPERTY(QVariantList ratingColumns READ ratingColumns NOTIFY pageChanged FINAL)
    // [{name, role}] of the people.
    Q_PROPERTY(QVariantList people READ people NOTIFY pageChanged FINAL)
public:
    ~MediaDetailPage() override;

    MediaDetailModel *model() const { return m_model; }
    void setModel(MediaDetailModel *model);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    const MediaDetailLibrary &library() const { return m_library; }

    QString title() const;
    QUrl coverUrl() const;
    bool hasDetail() const;
    bool isLoading() const;
    bool hasError() const;
    QString errorMessage() const;
    bool showCover() const;
    bool isCollection() const;
    int fileCount() const;
    int childCount() const;
    QString description() const;
    QStringList typeNames() const;
    QStringList extraTexts() const;
    QVariantList childRows() const;
    QString toast() const;
    bool toastIsError() const;

    QString fileViewMode() const;
    void setFileViewMode(const QString &mode);
    int filePage() const { return m_filePage; }
    void setFilePage(int page);
    int shownPage() const;
    QStringList pageChips() const;
    QVariantList pageRows() const;
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width);
    int gridColumns() const { return MediaFileGrid::forMeasuredWidth(m_gridWidth).columns; }
    double gridCellWidth() const { return MediaFileGrid::forMeasuredWidth(m_gridWidth).cellWidth; }
    QList<double> gridColumnWidths() const { return MediaFileGrid::forMeasuredWidth(m_gridWidth).columnWidths(); }
    QVariantList sortOptions() const;
    QString sortLabel() const;
    Q_INVOKABLE void chooseSort(int option);
    QString detailTab() const;
    void setDetailTab(const QString &tab);
    QVariantList metaRows() const;
    QVariantList ratingColumns() const;
    QVariantList people() const;

    // The model's actions as the view's controls start them (indexes into the whole file list).
    Q_INVOKABLE void reload(bool showsLoading);
    Q_INVOKABLE void play(int index);
    Q_INVOKABLE void playAll();
    Q_INVOKABLE void download(int index);
    Q_INVOKABLE void moveFile(int index, int by);
    Q_INVOKABLE void removeChild(int index);
    Q_INVOKABLE void generateCovers();
    Q_INVOKABLE void toggleShowCover();

    // Asks "删除「title」？" and deletes the entry: entryChanged then back on success, the
    // failure as the model's action error.
    Q_INVOKABLE void confirmDeleteEntry();
    // Asks "移除「name」？" before the file leaves the entry (the cloud file stays).
    Q_INVOKABLE void confirmRemoveFile(int index);
    // Sets or clears the entry's collection mark.
    Q_INVOKABLE void toggleCollection();
    // The cloud file picker; the files picked join the entry.
    Q_INVOKABLE void addFiles();
    // The picker of other entries; those confirmed are related under this one.
    Q_INVOKABLE void relateDetails();
    // The share confirmation (unticked at every opening), then the friend picker; the entry
    // goes to the friends chosen.
    Q_INVOKABLE void share();
    // The library's edit sheet for the entry as shown.
    Q_INVOKABLE void editDetail();

signals:
    // The entry changed: the opener's lists reload.
    void entryChanged();
    // The page is to close.
    void back();
    void modelChanged();
    void fileViewModeChanged();
    void pageChanged();
    void gridChanged();
    void toastChanged();

protected:
    MediaDetailPage(MediaDetailLibrary library, QObject *parent);

    // The relate picker's model for the entry (excluded from the results); the page deletes it.
    virtual QObject *makeRelatePicker(ScreenServices services, qint64 excludedId) = 0;
    // Shows the library's edit sheet for the loaded entry; true when it saved.
    virtual QCoro::Task<bool> editEntry(SheetHost &host, platform::CancelToken token) = 0;

private:
    void modelDidChange();
    bool hasWindow() const;
    // Shows the model's action error, then its note, one at a time; each clears when dismissed.
    void showPendingAlerts();
    static QCoro::Task<void> runAlert(QPointer<MediaDetailPage> self, bool failure);
    static QCoro::Task<void> runDelete(QPointer<MediaDetailPage> self);
    static QCoro::Task<void> runRemoveFile(QPointer<MediaDetailPage> self, czk::ListenFile file);
    static QCoro::Task<void> runAddFiles(QPointer<MediaDetailPage> self);
    static QCoro::Task<void> runRelateDetails(QPointer<MediaDetailPage> self);
    static QCoro::Task<void> runShare(QPointer<MediaDetailPage> self);
    static QCoro::Task<void> runEdit(QPointer<MediaDetailPage> self);

    MediaDetailLibrary m_library;
    QPointer<MediaDetailModel> m_model;
    QPointer<QQuickItem> m_view;
    bool m_alertShown = false;
    bool m_picking = false;
    bool m_relating = false;
    bool m_sharing = false;
    bool m_editing = false;
    platform::CancelToken m_lifetime;
    int m_filePage = 0;
    double m_gridWidth = 0;
    QString m_detailTab = QStringLiteral("files");
    czk::ListenFileSort m_lastSort = czk::ListenFileSort::custom;
    bool m_lastAsc = false;
};

} // namespace quorvel
