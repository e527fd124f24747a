#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/recycle/RecentOperationsViewModel.h"
#include "Quorvel/ui/ScreenServices.h"
#include "Quorvel/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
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

// One line of the recent-operations list: a day's header or an operation group. Lines are
// known by position ("g:" and the group's index), so a row's own state stays with its place.
struct RecentOperationRow {
    bool isHeader = false;
    QString date;
    // A header's records: over every loaded group of that date, the larger of its total and its
    // delivered files.
    qint64 count = 0;
    // A group's index in the model's groups.
    int index = -1;

    QString id() const { return isHeader ? QStringLiteral("h:") + date : QStringLiteral("g:") + QString::number(index); }
    bool operator==(const RecentOperationRow &) const = default;
};

// How the log is drawn, apart from any window.
namespace RecentOperationsLayout {

// No files ("文件信息不可用"), one file, a strip of image thumbnails, a box of file lines.
enum class Layout { noItems, single, imageStrip, fileList };
Layout layoutOf(const czk::RecentOperationGroup &group);
// Files a layout shows before its overflow: 0, 1, 6, 5.
int shownFiles(Layout layout);
// The overflow after the shown files, from the service's total: "+4" on the strip, "+1个文件" in
// the box; empty when none.
QString overflowText(const czk::RecentOperationGroup &group);
// A header before each run of one date, then the run's groups.
QList<RecentOperationRow> buildRows(const QList<czk::RecentOperationGroup> &groups);
// "今天 · 11月17日 周五", "昨天 · …", else "11月15日 周三"; a date not "yyyy-MM-dd" unchanged.
QString sectionTitle(const QString &date, const QDate &today);
// For video and audio with a duration: "时长 02:00", "已播放 25% · 02:00", "已看完 · 02:00".
std::optional<QString> playProgressText(const czk::FileItem &file);

} // namespace RecentOperationsLayout

// What opening a file of the log does, decided apart from the viewers: the folder located, the
// viewer of its kind over the matching files of the group, the members-only prompt, or the
// properties sheet.
struct RecentOperationOpening {
    enum class Action { none, locate, photos, video, audio, ebook, document, archive, properties, preview, prompt };
    enum class Prompt { none, videoPlayback, ebookReader, cloudExtraction };
    Action action = Action::none;
    Prompt prompt = Prompt::none;
    // The viewer's list and where it starts (photos, audio, preview).
    QList<czk::FileItem> files;
    qsizetype index = 0;
    // The online document's page (document).
    QUrl url;

    struct Membership {
        bool vip = false;
        bool monthlyOrAbove = false;
    };
    static RecentOperationOpening decide(const czk::FileItem &item, const czk::RecentOperationGroup &group,
                                         Membership membership, const QString &mainSite);
};

// The log's lines with their texts ready to draw; follows the model's groups and selection.
class RecentOperationRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recent-operations page")
public:
    enum Role { RowIdRole = Qt::UserRole + 1, IsHeaderRole, DateRole, TitleRole, CountTextRole, DayStateRole,
                GroupIndexRole, LayoutRole, LabelRole, TimeTextRole, FilesRole, OverflowRole, SelectedRole };
    // A day header's dayState: how many of the day's lines are selected.
    enum DayState { DayNoneSelected, DaySomeSelected, DayAllSelected };
    Q_ENUM(DayState)

    RecentOperationRows(RecentOperationsViewModel &model, std::shared_ptr<platform::Clock> clock,
                        QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<RecentOperationRow> &lines() const { return m_rows; }
    // A file as the rows draw it: name, size, thumbnail, old name, progress, parent.
    static QVariantMap fileEntry(const czk::RecentOperationItem &item, int position, double thumbSide);

private:
    void rebuild();

    QPointer<RecentOperationsViewModel> m_model;
    std::shared_ptr<platform::Clock> m_clock;
    QList<RecentOperationRow> m_rows;
    QDate m_today;
};

// The all-files sheet of one group: its title, count and files, loading the missing ones.
class RecentOperationAllFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recent-operations page")
    // Looked up as they are read: they follow a change of language while the sheet is open.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList files READ files NOTIFY changed FINAL)
public:
    RecentOperationAllFiles(UiText title, UiText totalText, QList<czk::RecentOperationItem> items,
                            QObject *parent = nullptr);
    QString title() const { return m_title.text(); }
    QString totalText() const { return m_totalText.text(); }
    bool loading() const { return m_loading; }
    void setLoading(bool on);
    QVariantList files() const;
    const QList<czk::RecentOperationItem> &items() const { return m_items; }
    void setItems(QList<czk::RecentOperationItem> items);

signals:
    void changed();

private:
    UiText m_title;
    UiText m_totalText;
    bool m_loading = false;
    QList<czk::RecentOperationItem> m_items;
};

// The recent-operations page's own state over the log's model: which body shows, the toolbar
// and tab texts, the confirmations, the all-files sheet, the properties and archive sheets,
// opening files, and the toast's 2.2 s. The main window keeps one. Main thread.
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
    enum class Pending { none, clearAll, deleteSelected, deleteGroup, toggleRecording };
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

    Pending pending() const { return m_pending; }
    bool hasPending() const { return m_pending != Pending::none; }
    QString confirmationTitle() const;
    QString confirmationMessage() const;
    QString confirmationButton() const;
    bool confirmationDestructive() const;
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
    QCoro::Task<QList<czk::RecentOperationItem>> allItems(int groupIndex);

signals:
    void changed();
    void sheetsChanged();
    void shownChanged();

private:
    void setPending(Pending pending, std::optional<czk::RecentOperationGroup> group = std::nullopt);
    void ask(QQuickItem *from, Pending pending, std::optional<czk::RecentOperationGroup> group = std::nullopt);
    void toastDidChange();
    // Takes the archive the background extraction hands back while the page shows.
    void pendingArchiveReopenDidChange();
    void performOpening(const RecentOperationOpening &opening, const czk::FileItem &item);
    const czk::RecentOperationGroup *group(int index) const;
    void setProperties(std::optional<czk::FileItem> item);

    QPointer<RecentOperationsViewModel> m_model;
    RecentOperationsPageServices m_services;
    RecentOperationRows *m_rows = nullptr;
    platform::CancelToken m_lifetime;
    Pending m_pending = Pending::none;
    std::optional<czk::RecentOperationGroup> m_pendingGroup;
    std::optional<czk::FileItem> m_propertiesItem;
    std::optional<czk::FileItem> m_archivePreview;
    // Whether the archive sheet shows (one at a time); shared with the sheet's wait.
    std::shared_ptr<bool> m_archiveSheetShown = std::make_shared<bool>(false);
    bool m_shown = false;
    // Files loaded for a row's sheet, by row position.
    QHash<int, QList<czk::RecentOperationItem>> m_loadedItems;
    quint64 m_toastTimerSerial = 0;
    platform::CancelToken m_toastTimer;
};

} // namespace quorvel
