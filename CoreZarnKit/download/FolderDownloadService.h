#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownFile.h"
#include "CoreZarnKit/download/DownFolder.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// The two paged listings behind a folder download, both addressed by the pick code of the
// top folder: every subfolder of the tree ("files/downfolders") and the cloud files of the
// tree ("files/downfiles"). Holds only its API client (which must outlive it) and no state
// between calls, so any number of calls may run at once; calls are made on the client's
// thread. Failures are APIError (or the cancellation of the token), as fetchPage says.
class FolderDownloadService {
public:
    struct FolderTree {
        // The top folder's id as the listing reports it; empty when no page carried it.
        QString rootId;
        // Every subfolder, in the order of the answers (page by page, entry by entry).
        QList<DownFolder> folders;
        bool operator==(const FolderTree &) const = default;
    };

    struct FilePage {
        QList<DownFile> files;
        bool hasNextPage = false;
        bool operator==(const FilePage &) const = default;
    };

    // The answer of either listing. Optional members may be missing or null; a member of
    // another JSON type fails the whole answer, except in the lenient id and size members.
    struct Entry {
        std::optional<FlexibleID> fid;
        std::optional<QString> fn;
        std::optional<FlexibleID> pid;
        std::optional<QString> pc;
        std::optional<FlexibleInt> fs;
        std::optional<QString> sha;
        std::optional<QString> sha1;
        std::optional<QString> fileSha1;
        static Entry decode(const nlohmann::json &json);
    };
    struct Root {
        FlexibleID fid;
        std::optional<QString> fn;
        static Root decode(const nlohmann::json &json);
    };
    struct DataBox {
        std::optional<Root> root;
        std::optional<QList<Entry>> list;
        std::optional<bool> hasNextPage;
        static DataBox decode(const nlohmann::json &json);
    };
    struct Response {
        bool state = false;
        std::optional<QString> msg;
        std::optional<QString> error;
        std::optional<qint64> errNo;
        std::optional<DataBox> data;
        static Response decode(const nlohmann::json &json);
    };

    // The page size of every folder page.
    static constexpr qint64 kFolderPageSize = 5000;

    explicit FolderDownloadService(APIClient &client);

    // Pages through "downfolders" until an answer says no page follows. The token is checked
    // before every page; a failure of any page fails the whole listing.
    QCoro::Task<FolderTree> fetchFolderTree(QString pickCode, platform::CancelToken token = {});
    // One page of "downfiles" (pages count from 1).
    QCoro::Task<FilePage> fetchFiles(QString pickCode, qint64 page, qint64 perPage, platform::CancelToken token = {});
    // The one request behind both: GET files/<path> with pickcode, page and per_page. Returns
    // an answer whose state is true; throws the API client's errors, APIError::decoding for
    // an answer of another shape, notLoggedIn for errno 990009 and server(errno, msg / error)
    // for any other refusal.
    QCoro::Task<Response> fetchPage(QString path, QString pickCode, qint64 page, qint64 perPage,
                                    platform::CancelToken token = {});

private:
    APIClient &m_client;
};

} // namespace czk
