#pragma once

#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/features/familyshare/FamilyShareEnums.h"
#include "Quorvel/features/familyshare/FamilyShareServices.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace czk {
struct DownloadInfo;
} // namespace czk

namespace quorvel {


// The contents of one opened shared folder: the entries of the folder on view (one request of
// up to 1000, paged on the client), its breadcrumb from the shared folder down, sort, type
// filter, selection, header members, the user's rights here, and the operations on the
// contents. Lives as long as the folder stays open. Main thread.
//
// Listings carry a generation: only the latest one started applies its entries, selection and
// page clamp, and the loading state lasts until it ends.
class FamilyShareDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shared-folders screen")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY filesChanged FINAL)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY filesChanged FINAL)
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY filesChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY filesChanged FINAL)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY filesChanged FINAL)
    Q_PROPERTY(QString currentCid READ currentCid NOTIFY filesChanged FINAL)
    Q_PROPERTY(bool gridMode READ gridMode WRITE setGridMode NOTIFY filesChanged FINAL)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY rightsChanged FINAL)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY rightsChanged FINAL)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY rightsChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText WRITE setErrorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)

public:
    static constexpr qint64 kListLimit = 1000;

    FamilyShareDetailViewModel(FamilyShareServices services, czk::FamilyShareItem share, QObject *parent = nullptr);
    ~FamilyShareDetailViewModel() override;

    const czk::FamilyShareItem &share() const { return m_share; }
    // The folder's service, shared with the calls in flight.
    const std::shared_ptr<czk::FamilyShareService> &service() const { return m_service; }
    const QList<czk::ShareDetailFile> &files() const { return m_files; }
    const QList<czk::ShareCrumb> &pathStack() const { return m_pathStack; }
    // The screen appends a crumb itself to open a folder of the list.
    void setPathStack(QList<czk::ShareCrumb> crumbs);
    const QList<czk::ShareMember> &headerMembers() const { return m_headerMembers; }
    qint64 fileCount() const { return m_fileCount; }
    qint64 totalSize() const { return m_totalSize; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size);
    const QSet<QString> &selected() const { return m_selected; }
    void setSelected(QSet<QString> ids);
    ShareViewMode viewMode() const { return m_viewMode; }
    bool gridMode() const { return m_viewMode == ShareViewMode::grid; }
    void setGridMode(bool grid);
    czk::FileSort::Field sortField() const { return m_sortField; }
    bool sortAsc() const { return m_sortAsc; }
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    bool isLoading() const { return m_isLoading; }
    bool canUpload() const { return m_canUpload; }
    bool canDownload() const { return m_canDownload; }
    bool canCopy() const { return m_canCopy; }

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    void setErrorMessageText(const QString &text);
    const std::optional<ToastMessage> &toast() const { return m_toast->current(); }
    QString toastText() const { return toast() ? toast()->text() : QString(); }
    bool toastIsError() const { return toast() && toast()->isError; }
    void showToast(UiText text, bool isError);
    void handleError(const std::exception_ptr &error);

    // ---- derived
    QString currentCid() const;
    int totalPages() const;
    QList<czk::ShareDetailFile> pageFiles() const;
    QList<czk::ShareDetailFile> selectedPageFiles() const;
    qsizetype folderCount() const;
    QString summaryText() const;
    bool canDelete(const czk::ShareDetailFile &file) const;
    std::optional<QUrl> avatarURL(const QString &userId) const;

    // ---- listing and navigation
    QCoro::Task<void> loadFiles();
    QCoro::Task<void> loadHeaderMembers();
    QCoro::Task<void> loadPrivileges();
    Q_INVOKABLE void goToCrumb(int index);
    void openSubfolder(int parentIndex, const czk::ShareCrumb &folder);
    Q_INVOKABLE void goUp();
    // The folders directly inside a folder of this shared folder; throws the listing's failure.
    QCoro::Task<QList<czk::ShareDetailFile>> subfolders(QString folderId);
    void setSort(czk::FileSort::Field field, bool ascending);
    void setTypeFilter(czk::FileTypeFilter filter);
    Q_INVOKABLE void toggleSelection(const QString &fileId);

    // ---- operations
    void upload(const QList<QUrl> &urls);
    struct Admission {
        QList<czk::UploadEngine::UploadItem> admitted;
        qint64 totalBytes = 0;
        std::optional<MembershipGuideConfig> prompt;
    };
    Admission admitUploadItems(const QList<czk::UploadEngine::UploadItem> &items) const;
    QCoro::Task<void> createFolder(QString name);
    QCoro::Task<void> addExistingFiles(QStringList fileIds);
    void transferToMyDrive(const QStringList &fileIds, const QString &destination);
    // Into the download folder, unless the right, a folder or a violation refuses it (the toast);
    // a refusal before any byte (the disk, the service) is the toast too.
    void download(const czk::ShareDetailFile &file);
    QCoro::Task<void> deleteFiles(QStringList fileIds);
    QCoro::Task<void> report(QList<czk::ShareDetailFile> files, QString type, QString reason, QStringList pictures);
    Q_INVOKABLE void previewUnsupported(const QString &name);

    // The download address of a shared file as the download engine takes it.
    static QCoro::Task<czk::DownloadInfo> resolveDownload(std::shared_ptr<czk::FamilyShareService> service,
                                                          QString pickCode, QString shareId, QString name, qint64 size);

signals:
    void filesChanged();
    void rightsChanged();
    void membersChanged();
    void errorMessageChanged();
    void toastChanged();

private:
    void startTask(std::function<QCoro::Task<void>(FamilyShareDetailViewModel &)> body);
    // Page 1 of the folder on view, listed again.
    void reloadFromFirstPage();
    // Runs a change; on success shows its toast and, when asked, lists the folder again.
    QCoro::Task<bool> change(QCoro::Task<void> call, UiText toast, bool reload);
    static QCoro::Task<void> runUpload(QPointer<FamilyShareDetailViewModel> self, FamilyShareServices services,
                                       QList<QUrl> urls, QString target, std::optional<QString> shareId);

    FamilyShareServices m_services;
    platform::CancelToken m_lifetime;
    // Shared with the calls in flight, which may outlive the model.
    std::shared_ptr<czk::FamilyShareService> m_service;
    std::unique_ptr<FilesToast> m_toast;

    czk::FamilyShareItem m_share;
    QList<czk::ShareDetailFile> m_files;
    QList<czk::ShareCrumb> m_pathStack;
    QList<czk::ShareMember> m_headerMembers;
    qint64 m_fileCount = 0;
    qint64 m_totalSize = 0;
    int m_currentPage = 1;
    int m_pageSize = 20;
    QSet<QString> m_selected;
    ShareViewMode m_viewMode = ShareViewMode::list;
    czk::FileSort::Field m_sortField = czk::FileSort::Field::createTime;
    bool m_sortAsc = false;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
    bool m_isLoading = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_errorMessage;
    bool m_canUpload = true;
    bool m_canDownload = true;
    bool m_canCopy = true;
};

} // namespace quorvel
