#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/archive/ExtractInfoPage.h"
#include "CoreZarnKit/archive/ExtractSubEntry.h"
#include "CoreZarnKit/archive/UnzipStatus.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// The service's online extraction of archives stored in the drive (addressed by pick code):
// preparing an archive (the push) and polling it, listing its folders page by page, extracting
// chosen entries into a drive folder as a server-side task, following and cancelling that task.
// Holds only its API client, which must outlive it; each call is independent, so one instance
// may serve concurrent calls. Every call fails with APIError (or the client's cancellation).
//
// An answer without the value a call needs fails with APIError::notLoggedIn for code 990009
// and with APIError::server (the envelope's code and message) otherwise; where the value is
// there it is taken whatever the envelope's state says.
class ExtractService {
public:
    struct Status {
        UnzipStatus status = UnzipStatus::unknown;
        qint64 progress = 0;
        bool operator==(const Status &) const = default;
    };

    explicit ExtractService(APIClient &client) : m_client(client) {}

    APIClient &client() const { return m_client; }

    // POST files/push_extract: the archive's state; `secret` goes along only when a password is
    // given and not empty.
    QCoro::Task<UnzipStatus> pushExtract(QString pickCode, std::optional<QString> password = std::nullopt,
                                         platform::CancelToken token = {});
    // GET files/push_extract: the state and the preparation's progress (0 when not reported).
    QCoro::Task<Status> fetchStatus(QString pickCode, platform::CancelToken token = {});
    // GET files/extract_info: one page of a folder inside the archive (the root when fileName and
    // paths are absent). An answer without data but with state true is an empty page.
    QCoro::Task<ExtractInfoPage> fetchPage(QString pickCode, qint64 pageCount, QString nextMarker = {},
                                           std::optional<QString> fileName = std::nullopt,
                                           std::optional<QString> paths = std::nullopt,
                                           platform::CancelToken token = {});
    // GET files/extract_folders: the files inside an archive folder (empty without data).
    QCoro::Task<QList<ExtractSubEntry>> listFolderFiles(QString pickCode, QString fullDirName,
                                                        platform::CancelToken token = {});
    // POST files/extract_folders: the service's limit flag for a planned extraction.
    QCoro::Task<bool> checkExtractLimit(QString pickCode, QStringList fullDirNames, QStringList fullFileNames,
                                        platform::CancelToken token = {});
    // POST files/add_extract_file: starts extracting the named files and folders (of the archive
    // folder `paths`, levels joined by "/", empty at the root) into the drive folder toPid;
    // returns the task's id.
    QCoro::Task<QString> addExtract(QString pickCode, QStringList files, QStringList dirs, QString toPid,
                                    QString paths, platform::CancelToken token = {});
    // GET files/add_extract_file: the task's percentage as the service reports it.
    QCoro::Task<qint64> extractProgress(QString extractId, platform::CancelToken token = {});
    // POST files/cancel_extract_task: the service's answer flag, else the envelope's state.
    QCoro::Task<bool> cancelExtract(QString extractId, platform::CancelToken token = {});
    // GET files/extract_down_file: the download address of one file inside the archive.
    QCoro::Task<QUrl> fileDownloadURL(QString pickCode, QString fullName, platform::CancelToken token = {});

private:
    QString url(const QString &path) const;

    APIClient &m_client;
};

} // namespace czk
