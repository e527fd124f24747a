#pragma once

#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/share/ShareReceiveService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "Quorvel/components/FolderPickerStores.h"
#include "Quorvel/components/ShareChannel.h"
#include "Quorvel/components/ToastMessage.h"
#include "Quorvel/components/ReportDialogModel.h"
#include "Quorvel/components/FolderPickerStores.h"
#include "Quorvel/components/ShareChannel.h"
#include "Quorvel/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace czk {
class SessionStore;
} // namespace czk

namespace quorvel {

class FilesToast;

// What the receive sheet's model is given: the screen services and the stored session (the
// user's own id while the signed-in state is not yet known).
struct ShareReceiveServices {
    ScreenServices screen;
    czk::SessionStore &sessionStore;
};

// The state behind the sheet that opens a share somebody else made: one share code (and the
// access code the link carried, if any). It lists the share folder by folder, keeps the user's
// browsing state (path, selection, search, sort, type filter, list or grid), saves the whole
// share or the selection into the drive, reports entries, passes the link on, and shows toasts.
//
// Folder loads carry a generation: only the latest started load applies its answer, so two
// quick folder opens never show one folder's entries under the other's crumb. Main thread.
class ShareReceiveViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window for a share context")
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool codeWrong READ codeWrong NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString invalidText READ invalidText NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString receiveCode READ receiveCode NOTIFY receiveCodeChanged FINAL)
    Q_PROPERTY(bool hasOwner READ hasOwner NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString ownerFace READ ownerFace NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString shareTitle READ shareTitle NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString sharerLine READ sharerLine NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString expiryText READ expiryTextOrEmpty NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString shareSizeText READ shareSizeText NOTIFY summaryChanged FINAL)
    // {fid, name, isFolder, detail, sizeText, icon, thumb} of each visible entry. A change of the
    // selection alone leaves it as it is (the rows, their scroll place and a running double click
    // stay); rows follow `selectedFids`.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged FINAL)
    Q_PROPERTY(QStringList selectedFids READ selectedFids NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY listChanged FINAL)
    // {name, last} of each crumb.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY listChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool allVisibleSelected READ allVisibleSelected NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString bottomText READ bottomText NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY listChanged FINAL)
    Q_PROPERTY(bool gridMode READ gridMode WRITE setGridMode NOTIFY listChanged FINAL)
    // A SortField and a TypeFilter: FileSort::Field and FileTypeFilter by their values.
    Q_PROPERTY(int sortField READ sortFieldValue NOTIFY listChanged FINAL)
    Q_PROPERTY(bool sortAsc READ sortAsc NOTIFY listChanged FINAL)
    Q_PROPERTY(int typeFilter READ typeFilterValue WRITE setTypeFilterValue NOTIFY listChanged FINAL)
    Q_PROPERTY(bool isTransferring READ isTransferring NOTIFY transferChanged FINAL)
    Q_PROPERTY(bool transferSucceeded READ transferSucceeded NOTIFY transferChanged FINAL)
    Q_PROPERTY(QString targetCid READ targetCidOrEmpty NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY receiveCodeChanged FINAL)
    // {id, name, current} of each recently chosen destination, newest first.
    Q_PROPERTY(QVariantList recentTargets READ recentTargetRows NOTIFY targetChanged FINAL)
    Q_PROPERTY(bool reportOpen READ reportOpen NOTIFY reportChanged FINAL)
    // The report dialog's state while it is open.
    Q_PROPERTY(quorvel::ReportDialogModel *reportDialog READ reportDialog NOTIFY reportChanged FINAL)
    Q_PROPERTY(QStringList reportNames READ reportNames NOTIFY reportChanged FINAL)

public:
    // The sort fields the panel offers and the type filters, as the views name them.
    enum SortField { SortByName = 0, SortBySize = 1, SortByCreateTime = 2 };
    Q_ENUM(SortField)
    enum TypeFilter {
        FilterAll = 0,
        FilterDocument = 1,
        FilterImage = 2,
        FilterAudio = 3,
        FilterVideo = 4,
        FilterArchive = 5,
        FilterApplication = 6,
        FilterBook = 7,
    };
    Q_ENUM(TypeFilter)

    struct NeedCode {
        bool wrong = false;
        bool operator==(const NeedCode &) const = default;
    };
    struct Invalid {
        QString text;
        bool operator==(const Invalid &) const = default;
    };
    struct Loading {
        bool operator==(const Loading &) const = default;
    };
    struct Browsing {
        bool operator==(const Browsing &) const = default;
    };
    struct Processing {
        bool operator==(const Processing &) const = default;
    };
    using Phase = std::variant<NeedCode, Invalid, Loading, Browsing, Processing>;

    // What a folder shows: its first entries, newest first.
    static constexpr qint64 kFolderLimit = 1000;

    ShareReceiveViewModel(ShareReceiveServices services, QString shareCode, std::optional<QString> receiveCode,
                          QObject *parent = nullptr);
    ~ShareReceiveViewModel() override;

    // Where the web share pages open (the desktop's browser unless replaced).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    const QString &shareCode() const { return m_shareCode; }
    const QString &receiveCode() const { return m_receiveCode; }
    void setReceiveCode(const QString &code);
    const Phase &phase() const { return m_phase; }
    void setPhase(Phase phase);
    const std::optional<czk::ShareOwner> &owner() const { return m_owner; }
    const std::optional<czk::ShareSnapInfo> &info() const { return m_info; }
    const QList<czk::ShareDetailFile> &files() const { return m_files; }
    const QList<czk::ShareCrumb> &pathStack() const { return m_pathStack; }
    const QSet<QString> &selected() const { return m_selected; }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    czk::ShareViewMode viewMode() const { return m_viewMode; }
    void setViewMode(czk::ShareViewMode mode);
    czk::FileSort::Field sortField() const { return m_sortField; }
    bool sortAsc() const { return m_sortAsc; }
    Q_INVOKABLE void setSort(int field, bool ascending);
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    void setTypeFilter(czk::FileTypeFilter filter);
    bool isTransferring() const { return m_isTransferring; }
    bool transferSucceeded() const { return m_transferSucceeded; }
    const std::optional<QString> &targetCid() const { return m_targetCid; }
    const QString &targetName() const { return m_targetName; }
    // An absent id goes back to the service's default folder.
    Q_INVOKABLE void setTarget(const QString &cid, const QString &name);
    Q_INVOKABLE void clearTarget();
    std::optional<ToastMessage> toast() const;

    // Lists the current folder; `initial` also applies the owner, the summary and the state.
    QCoro::Task<void> load(bool initial);
    QString currentCid() const;
    Q_INVOKABLE void goToCrumb(int index);
    QList<czk::ShareDetailFile> visibleFiles() const;
    qint64 folderCount() const;
    QList<czk::ShareDetailFile> selectedFiles() const;
    Q_INVOKABLE void toggle(const QString &fid);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void invertSelection();
    QString summaryText() const;
    std::optional<QString> expiryText() const;
    QString targetDisplayName() const;
    Q_INVOKABLE void transferAll();
    Q_INVOKABLE void transferSelected();
    QCoro::Task<void> report(QString snapId, QString userId, QList<czk::ShareDetailFile> files, QString type,
                             QString reason, QStringList images);
    czk::FamilyShareService &reportImageUploader();
    czk::ShareDetailFile wholeShareReportItem() const;
    void showToast(UiText text, bool isError);

    // Passing the link on.
    QString shareLink() const;
    QString linkCopyText() const;
    QString shareCommandText() const;
    QString shareSummaryText() const;
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void copyCommand();
    void shareToWeb(ShareChannel channel);
    Q_INVOKABLE void shareToWeb(const QString &channelId);

    // The sheet's actions: the first load, a submitted access code, an opened folder entry.
    Q_INVOKABLE void start();
    Q_INVOKABLE void submitCode(const QString &code);
    Q_INVOKABLE void openEntry(const QString &fid);

    // For the views.
    QString phaseName() const;
    bool codeWrong() const;
    QString invalidText() const;
    bool hasOwner() const { return m_owner.has_value(); }
    QString ownerName() const;
    QString ownerFace() const;
    QString shareTitle() const;
    QString sharerLine() const;
    QString expiryTextOrEmpty() const { return expiryText().value_or(QString()); }
    QString shareSizeText() const;
    QVariantList rows() const;
    QStringList selectedFids() const { return {m_selected.cbegin(), m_selected.cend()}; }
    int visibleCount() const { return int(visibleFiles().size()); }
    QVariantList crumbs() const;
    int selectedCount() const { return int(m_selected.size()); }
    bool allVisibleSelected() const;
    QString bottomText() const;
    QString emptyText() const;
    bool gridMode() const { return m_viewMode == czk::ShareViewMode::grid; }
    void setGridMode(bool grid) { setViewMode(grid ? czk::ShareViewMode::grid : czk::ShareViewMode::list); }
    int sortFieldValue() const { return int(m_sortField); }
    int typeFilterValue() const { return int(m_typeFilter); }
    void setTypeFilterValue(int value);
    QString targetCidOrEmpty() const { return m_targetCid.value_or(QString()); }
    QString targetLabel() const;
    QString toastText() const;

    // The report dialog's entries (the sheet's report box): none while it is closed.
    const std::optional<QList<czk::ShareDetailFile>> &reportBox() const { return m_reportBox; }
    bool reportOpen() const { return m_reportBox.has_value(); }
    QStringList reportNames() const;
    // "whole" (the share), "selection" (the selected entries) or one entry's fid.
    Q_INVOKABLE void beginReport(const QString &what);
    Q_INVOKABLE void closeReport();
    ReportDialogModel *reportDialog() const { return m_reportDialog; }
    // The dialog's picture upload: its token, or none (a failure other than a cancellation toasts).
    QCoro::Task<std::optional<QString>> uploadReportImage(QByteArray data, QString name, int width, int height);
    // The dialog's submit: the reason key, the reason text and the screenshots' identifiers.
    void submitReport(const QString &type, const QString &reason, const QStringList &images);

    // The name as rich text, the keyword marked in `highlight`.
    Q_INVOKABLE static QString nameHtml(const QString &name, const QColor &highlight, const QString &keyword);

    // The recent destinations of saved shares (the sheet's strip): read when the sheet is
    // shown and after a removal, not after a save.
    const QList<RecentTargetFolders::Entry> &recentTargets() const { return m_recentTargets; }
    QVariantList recentTargetRows() const;
    Q_INVOKABLE void reloadRecentTargets();
    // Removing the current destination goes back to the default folder.
    Q_INVOKABLE void removeRecentTarget(const QString &id);
    // The signed-in user (else the stored session's), whose lists the sheet reads.
    std::optional<qint64> userId() const;

    // The text of a share state the service no longer serves.
    static QString stateText(qint64 shareState);

signals:
    void phaseChanged();
    void receiveCodeChanged();
    void summaryChanged();
    void listChanged();
    void selectionChanged();
    void transferChanged();
    void targetChanged();
    void toastChanged();
    void reportChanged();

private:
    // The list changed, and with it what the selection's texts count.
    void publishList();
    void handleLoadError(std::exception_ptr error);
    void startTransfer(QStringList ids, bool whole);
    QCoro::Task<void> runTransfer(QStringList ids, bool whole);
    bool presentLimitGuide(const std::exception &error);
    void copyText(const QString &text, const QString &toast);
    void setTransferring(bool transferring);

    ShareReceiveServices m_services;
    std::unique_ptr<czk::ShareReceiveService> m_service;
    QString m_shareCode;
    QString m_receiveCode;
    Phase m_phase = Loading{};
    std::optional<czk::ShareOwner> m_owner;
    std::optional<czk::ShareSnapInfo> m_info;
    QList<czk::ShareDetailFile> m_files;
    QList<czk::ShareCrumb> m_pathStack;
    QSet<QString> m_selected;
    QString m_searchText;
    czk::ShareViewMode m_viewMode = czk::ShareViewMode::list;
    czk::FileSort::Field m_sortField = czk::FileSort::Field::createTime;
    bool m_sortAsc = false;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
    std::unique_ptr<czk::FamilyShareService> m_reportImageUploader;
    bool m_isTransferring = false;
    bool m_transferSucceeded = false;
    std::optional<QString> m_targetCid;
    QString m_targetName = QStringLiteral("最近接收");
    FilesToast *m_toast = nullptr;
    quint64 m_loadGeneration = 0;
    platform::CancelToken m_lifetime;
    std::function<void(const QUrl &)> m_openUrl;
    std::optional<QList<czk::ShareDetailFile>> m_reportBox;
    ReportDialogModel *m_reportDialog = nullptr;
    QList<RecentTargetFolders::Entry> m_recentTargets;
};

} // namespace quorvel
