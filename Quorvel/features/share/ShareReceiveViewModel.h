#pragma once

#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/share/ShareReceiveService.h"
#include "Quorvel/foundation/components/ShareChannel.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "Quorvel/features/share/receive/ShareReceiveBrowsing.h"
#include "Quorvel/features/share/receive/ShareReceiveLink.h"
#include "Quorvel/features/share/receive/ShareReceiveReporting.h"
#include "Quorvel/features/share/receive/ShareReceiveSaving.h"
#include "Quorvel/features/share/receive/ShareReceiveSelection.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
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
// access code the link carried, if any). It loads the share folder by folder and coordinates parts
// that own their state (receive/): the link and its code with passing it on, the browsing state
// (path, listing, search, sort, type filter, list or grid), the selection, the save-to flow and
// reporting; the model keeps the phase, the share's summary and the toast.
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
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY receiveCodeChanged FINAL)
    // The destination and the saves; the report dialog.
    Q_PROPERTY(quorvel::ShareReceiveSaving *saving READ saving CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareReceiveReporting *reporting READ reporting CONSTANT FINAL)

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

    // ---- the parts, and what they share
    ShareReceiveLink &link() { return m_link; }
    ShareReceiveBrowsing &browsing() { return m_browsing; }
    const ShareReceiveBrowsing &browsing() const { return m_browsing; }
    ShareReceiveSelection &selection() { return m_selection; }
    ShareReceiveSaving *saving() const { return m_saving; }
    ShareReceiveReporting *reporting() const { return m_reporting; }
    const ShareReceiveServices &services() const { return m_services; }
    czk::ShareReceiveService &service() const { return *m_service; }
    // Cancelled when the model goes; every request of the sheet ends with it.
    const platform::CancelToken &lifetime() const { return m_lifetime; }

    // Where the web share pages open (the desktop's browser unless replaced).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_link.setUrlOpener(std::move(opener)); }

    const QString &shareCode() const { return m_link.shareCode(); }
    const QString &receiveCode() const { return m_link.receiveCode(); }
    void setReceiveCode(const QString &code) { m_link.setReceiveCode(code); }
    const Phase &phase() const { return m_phase; }
    void setPhase(Phase phase);
    const std::optional<czk::ShareOwner> &owner() const { return m_owner; }
    const std::optional<czk::ShareSnapInfo> &info() const { return m_info; }
    const QList<czk::ShareDetailFile> &files() const { return m_browsing.files(); }
    const QList<czk::ShareCrumb> &pathStack() const { return m_browsing.pathStack(); }
    const QSet<QString> &selected() const { return m_selection.selected(); }
    const QString &searchText() const { return m_browsing.searchText(); }
    void setSearchText(const QString &text) { m_browsing.setSearchText(text); }
    czk::ShareViewMode viewMode() const { return m_browsing.viewMode(); }
    void setViewMode(czk::ShareViewMode mode) { m_browsing.setViewMode(mode); }
    czk::FileSort::Field sortField() const { return m_browsing.sortField(); }
    bool sortAsc() const { return m_browsing.sortAsc(); }
    Q_INVOKABLE void setSort(int field, bool ascending) { m_browsing.setSort(field, ascending); }
    czk::FileTypeFilter typeFilter() const { return m_browsing.typeFilter(); }
    void setTypeFilter(czk::FileTypeFilter filter) { m_browsing.setTypeFilter(filter); }
    std::optional<ToastMessage> toast() const;

    // Lists the current folder; `initial` also applies the owner, the summary and the state.
    QCoro::Task<void> load(bool initial);
    QString currentCid() const { return m_browsing.currentCid(); }
    Q_INVOKABLE void goToCrumb(int index);
    QList<czk::ShareDetailFile> visibleFiles() const { return m_browsing.visibleFiles(); }
    qint64 folderCount() const { return m_browsing.folderCount(); }
    QList<czk::ShareDetailFile> selectedFiles() const { return m_selection.selectedOf(m_browsing.files()); }
    Q_INVOKABLE void toggle(const QString &fid) { m_selection.toggle(fid); }
    Q_INVOKABLE void toggleSelectAll() { m_selection.toggleSelectAll(visibleFiles()); }
    Q_INVOKABLE void invertSelection() { m_selection.invert(visibleFiles()); }
    void clearSelection() { m_selection.clear(); }
    QString summaryText() const;
    std::optional<QString> expiryText() const;
    void showToast(UiText text, bool isError);

    // Passing the link on.
    QString shareLink() const { return m_link.shareLink(); }
    QString linkCopyText() const { return m_link.linkCopyText(); }
    QString shareCommandText() const { return m_link.shareCommandText(); }
    QString shareSummaryText() const { return m_link.shareSummaryText(); }
    Q_INVOKABLE void copyLink() { m_link.copyLink(); }
    Q_INVOKABLE void copyCommand() { m_link.copyCommand(); }
    void shareToWeb(ShareChannel channel) { m_link.shareToWeb(channel); }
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
    QVariantList rows() const { return m_browsing.rows(); }
    QStringList selectedFids() const { return {selected().cbegin(), selected().cend()}; }
    int visibleCount() const { return int(visibleFiles().size()); }
    QVariantList crumbs() const { return m_browsing.crumbs(); }
    int selectedCount() const { return int(selected().size()); }
    bool allVisibleSelected() const { return m_selection.allSelected(visibleFiles()); }
    QString bottomText() const;
    QString emptyText() const { return m_browsing.emptyText(); }
    bool gridMode() const { return viewMode() == czk::ShareViewMode::grid; }
    void setGridMode(bool grid) { setViewMode(grid ? czk::ShareViewMode::grid : czk::ShareViewMode::list); }
    int sortFieldValue() const { return int(sortField()); }
    int typeFilterValue() const { return int(typeFilter()); }
    void setTypeFilterValue(int value);
    QString toastText() const;

    // The name as rich text, the keyword marked in `highlight`.
    Q_INVOKABLE static QString nameHtml(const QString &name, const QColor &highlight, const QString &keyword);

    // The signed-in user (else the stored session's), whose lists the sheet reads.
    std::optional<qint64> userId() const;

    // The text of a share state the service no longer serves.
    static QString stateText(qint64 shareState);

    // The list changed, and with it what the selection's texts count.
    void publishList();

signals:
    void phaseChanged();
    void receiveCodeChanged();
    void summaryChanged();
    void listChanged();
    void selectionChanged();
    void toastChanged();

private:
    void handleLoadError(std::exception_ptr error);

    ShareReceiveServices m_services;
    std::unique_ptr<czk::ShareReceiveService> m_service;
    platform::CancelToken m_lifetime;
    ShareReceiveLink m_link;
    ShareReceiveBrowsing m_browsing;
    ShareReceiveSelection m_selection;
    ShareReceiveSaving *m_saving = nullptr;
    ShareReceiveReporting *m_reporting = nullptr;
    Phase m_phase = Loading{};
    std::optional<czk::ShareOwner> m_owner;
    std::optional<czk::ShareSnapInfo> m_info;
    FilesToast *m_toast = nullptr;
    quint64 m_loadGeneration = 0;
};

} // namespace quorvel
