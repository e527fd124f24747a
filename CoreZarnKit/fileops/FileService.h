#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/fileops/CoverDisplayResult.h"
#include "CoreZarnKit/fileops/DirTreeExport.h"
#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/fileops/FileLabelAction.h"
#include "CoreZarnKit/fileops/FileProperties.h"
#include "CoreZarnKit/fileops/ImagePreviewInfo.h"
#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/fileops/MoveConflictCheck.h"
#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/fileops/ShortcutEntry.h"
#include "CoreZarnKit/files/BlankDocType.h"
#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/files/FilePage.h"
#include "CoreZarnKit/files/FileSearchResults.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/rename/BatchRenameRecords.h"
#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace czk {

// The client's service object for the drive's files: listing, search, history, and every
// operation that changes files. Holds only its API client (which must outlive it) and keeps
// no state between calls, so any number of calls may run at once. Calls are made on the
// client's thread (the main thread); answers are decoded on the global thread pool and the
// caller resumes on its own thread. Failures are APIError unless a method says otherwise;
// cancellation comes from the API client or, where a method takes a token, from the token.
class FileService {
public:
    using CoverDisplayResult = czk::CoverDisplayResult;
    using DirTreeExport = czk::DirTreeExport;

    struct BlankDocument {
        QString fileId;
        QString pickCode;
        QString fileName;
    };

    struct ImagePreviewWithCookies {
        ImagePreviewInfo info;
        // Cookie name to value, as the answer's Set-Cookie fields give them (later wins).
        QMap<QString, QString> cookies;
    };

    // The page size of the star-time lookup (the largest page-size option of the file list).
    static constexpr qint64 kStarTimePageSize = 1150;
    // The page size sent with the shortcut list (read once, no further pages).
    static constexpr qint64 kShortcutPageSize = 1150;
    // Search results are gathered up to this many.
    static constexpr qint64 kSearchResultCap = 10000;

    explicit FileService(APIClient &client) : m_client(client) {}

    APIClient &client() const { return m_client; }

    // ---- Listing, history, documents

    // An answer that neither lists the entries ("data") nor confirms the list the client holds
    // ("use_cache" 1) fails as an undecodable one (APIError::decoding).
    QCoro::Task<FilePage> listDirectory(QString id, qint64 offset, qint64 limit, FileSort sort, FileTypeFilter typeFilter,
                                        QString suffix, bool starredOnly, bool foldersFirst, bool recordOpenTime,
                                        qint64 lastUtime, bool useServerSort);
    // Star times of the given starred files, found by paging through the starred listing,
    // newest star first; stops early once every id is found. Throws CancellationError when the
    // token is cancelled before a request.
    QCoro::Task<QHash<QString, QDateTime>> fetchStarTimes(QSet<QString> ids, platform::CancelToken token = {});
    QCoro::Task<void> setServerSort(QString directoryId, FileSort sort, bool foldersFirst);
    // The most records one request of a history list asks for (`limit` is clamped to it).
    static constexpr qint64 kHistoryRequestLimit = 100;
    // A cancelled token stops the request and throws CancellationError.
    QCoro::Task<FilePage> listUploadHistory(qint64 offset, qint64 limit, FileTypeFilter typeFilter,
                                            platform::CancelToken token = {});
    QCoro::Task<FilePage> listReceivedFiles(qint64 offset, qint64 limit, FileTypeFilter typeFilter,
                                            platform::CancelToken token = {});
    // Empty identifiers are dropped; with none left nothing is sent.
    QCoro::Task<void> deleteHistory(QStringList ids);
    QCoro::Task<BlankDocument> createBlankDocument(QString parentId, QString name, BlankDocType type);
    // The one sender of calls whose answer carries only success or failure.
    QCoro::Task<void> perform(Endpoint endpoint);

    // ---- Search

    QCoro::Task<FilePage> search(QString keyword, QString directoryId, qint64 offset, qint64 limit,
                                 FileTypeFilter typeFilter, QString suffix);
    // Every match, page after page, de-duplicated, at most kSearchResultCap items; `limit` is
    // the page size of the requests (brought into 1 to 10,000). Throws the first failing
    // page's error, or CancellationError when the token is cancelled.
    QCoro::Task<FileSearchResults> searchAll(QString keyword, QString directoryId, FileTypeFilter typeFilter,
                                             QString suffix, qint64 limit, platform::CancelToken token = {});

    // ---- Basic operations

    // The new folder's id. An undecodable answer throws JsonDecodingError.
    QCoro::Task<QString> createFolder(QString parentId, QString name);
    QCoro::Task<void> rename(QString fileId, QString newName);
    // Moves into the recycle bin; the service refuses shared content unless ignoreWarn.
    QCoro::Task<void> deleteFiles(QStringList ids, QString parentId, bool ignoreWarn);
    // Whether a failed delete is the service asking for confirmation (shared content).
    static bool requiresDeleteConfirmation(const std::exception &error);
    QCoro::Task<MoveConflictCheck> checkMoveConflict(QStringList ids, QString targetId);
    QCoro::Task<void> move(QStringList ids, QString targetId, std::optional<QString> moveProid = std::nullopt,
                           std::optional<QMap<QString, MoveConflictAction>> conflictPolicy = std::nullopt);
    // 0 to 100. A refused query throws APIError::decoding ("移动进度查询失败"); an undecodable
    // answer throws JsonDecodingError.
    QCoro::Task<qint64> moveProgress(QString moveProid);
    QCoro::Task<void> copy(QStringList ids, QString targetId);

    // ---- Attributes, properties, duplicates

    QCoro::Task<void> setStarred(QStringList ids, bool star);
    QCoro::Task<void> setTop(QStringList ids, bool top);
    QCoro::Task<void> setScore(QString fileId, qint64 score);
    QCoro::Task<void> setDescription(QString fileId, QString text);
    // The remark; the empty text for an unreadable answer (send failures still throw).
    QCoro::Task<QString> fetchDescription(QString fileId);
    QCoro::Task<void> setShowPlayLength(QString fileId, bool show);
    QCoro::Task<void> setCover(QString fileId, QString coverFileId);
    QCoro::Task<CoverDisplayResult> setCoverDisplay(QStringList ids, bool show);
    // Folder id to total play length; an undecodable answer throws JsonDecodingError.
    QCoro::Task<QMap<QString, qint64>> folderPlayLengths(QStringList folderIds);
    // An undecodable answer throws JsonDecodingError.
    QCoro::Task<FileProperties> fetchProperties(QString fileId, bool isFolder);
    QCoro::Task<QList<DuplicateFile>> fetchDuplicates(QString fileId);

    // ---- Labels, shortcuts, hidden files

    QCoro::Task<QList<FileLabel>> listLabels(bool countFiles);
    QCoro::Task<QString> addLabel(QString name);
    QCoro::Task<void> editLabel(QString id, std::optional<QString> name, std::optional<QString> color);
    QCoro::Task<void> deleteLabels(QStringList ids);
    QCoro::Task<void> applyLabels(QStringList fileIds, QStringList labelIds, FileLabelAction action);
    QCoro::Task<FilePage> filesWithLabel(QString labelId, qint64 offset, qint64 limit);
    QCoro::Task<QList<ShortcutEntry>> listShortcuts();
    QCoro::Task<void> setShortcut(QString fileId, bool add);
    QCoro::Task<void> setHidden(QStringList ids, bool hidden);
    // 1 while the account is in hidden mode, 0 otherwise.
    QCoro::Task<qint64> fetchHiddenModeSetting();
    QCoro::Task<void> switchHiddenMode(qint64 show, std::optional<QString> safePwdMd5);

    // ---- Tree export

    QCoro::Task<QString> exportDirTree(QStringList ids, QString target, qint64 depthLimit, bool allLevels);
    // Nothing while the export has not finished.
    QCoro::Task<std::optional<DirTreeExport>> fetchTreeExport(QString exportId);

    // ---- Images

    QCoro::Task<ImagePreviewInfo> imagePreview(QString pickCode);
    QCoro::Task<ImagePreviewWithCookies> imagePreviewWithCookies(QString pickCode);
    // The video inside a downloaded live-photo package, or nothing. Runs on the caller's thread.
    static std::optional<QByteArray> livePhotoVideoData(const QByteArray &package);
    QCoro::Task<PhotoExifInfo> photoExif(QString fileId, std::optional<QString> sha1);

    // ---- Batch rename (the session on the auxiliary host, the rename on the web API)

    // Registers the files of a rename session; its id. Failures as renamewire::sessionId says.
    QCoro::Task<QString> openRenameSession(QList<BatchRenameEntry> entries);
    QCoro::Task<BatchRenameResetResult> previewRenames(QString reqId, QList<RenameRule> rules);
    // Only a failed request throws; the answer is not read.
    QCoro::Task<void> closeRenameSession(QString reqId);
    // File id to new name, sent as given.
    QCoro::Task<void> batchRename(QMap<QString, QString> newNames);
    QCoro::Task<RenameHistoryPage> fetchRenameHistory(QStringList fileIds, qint64 offset, qint64 limit);
    // Rows without an id or a name are left out.
    QCoro::Task<QList<BatchRenameCommonRule>> listCommonRenameRules();
    // The rules of one combination; throws APIError::decoding ("规则不存在") for an unusable row.
    QCoro::Task<QList<RenameRule>> fetchCommonRenameRule(qint64 rid);
    QCoro::Task<void> addCommonRenameRule(QString name, QList<RenameRule> rules);
    // Renames only; the rules of a combination are never changed.
    QCoro::Task<void> editCommonRenameRule(qint64 rid, QString name);
    QCoro::Task<void> deleteCommonRenameRule(qint64 rid);
    // The twelve "file_list[i][…]" items of each entry of a session.
    static QMap<QString, QString> renameFileListForm(const QList<BatchRenameEntry> &entries);

    // The page of a folder listing answer ("files"); throws APIError as listDirectory does.
    // Runs on any thread.
    static FilePage decodeListingAnswer(const QByteArray &body, qint64 requestedOffset);

    // The address of a path on the web-API host ("files" → https://<host>/files).
    QString webAPIURL(const QString &path) const;

private:
    APIClient &m_client;
};

// Indexed id items of a form: "fid[0]", "fid[1]", … in the order given.
void addIndexedIds(QMap<QString, QString> &form, const QStringList &ids);
// A flag of the service's forms and queries: "1" or "0".
QString formFlag(bool on);

} // namespace czk
