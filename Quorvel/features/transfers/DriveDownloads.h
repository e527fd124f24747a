#pragma once

#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/webbridge/WebDownloadScheme.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace czk {
class APIClient;
class DownloadEngine;
} // namespace czk

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class FolderChooser;
class TransferFlyCenter;

// Downloads started from the screens: the download folder, the destination question, files as
// engine tasks, folders as placeholder groups whose file lists are enumerated here, page by
// page. Owned by the composition root. Main thread.
class DriveDownloads : public QObject {
    Q_OBJECT
public:
    static inline const platform::Preference<QString> kDirectory{QStringLiteral("downloadDirBookmark")};
    static inline const platform::Preference<bool> &kAskPath = TransferDesktopKeys::askDownloadPath;
    static constexpr qint64 kFolderFilesPageSize = 5000;
    static constexpr qint64 kFolderWalkPageSize = 100;
    // The parent steps of one relative-path lookup.
    static constexpr int kMaxFolderDepth = 128;

    struct Dependencies {
        czk::APIClient &api;
        czk::DownloadEngine &engine;
        platform::UserDefaults &defaults;
        // The folder question (none: downloads that would ask start nothing).
        std::shared_ptr<FolderChooser> folderChooser;
        TransferFlyCenter &fly;
        // The user's Downloads folder, the download folder when none is chosen.
        QString downloadsDirectory;
        platform::CancelToken lifetime;
    };

    // One folder download started in this process.
    struct FolderEnumeration {
        QString directoryId;
        std::optional<QString> pickCode;
        QString groupName;
        QString destRoot;
        // The running enumeration: its number and its cancellation.
        std::optional<quint64> task;
        platform::CancelToken taskToken;
        bool finished = false;
    };

    // Reads the chosen download folder.
    explicit DriveDownloads(Dependencies dependencies, QObject *parent = nullptr);

    QString directory() const { return m_directory; }
    const std::optional<QString> &directoryAccess() const { return m_directoryAccess; }
    void setDirectory(const QString &path);
    void resetDirectory();

    // Told, once per download started, when it is refused before any of its bytes arrive: its
    // first task that fails with nothing received gives the engine's reason (too little space,
    // no right to write the folder, the service's refusal of its address). A download whose
    // tasks all received bytes, completed or went says nothing.
    using Refused = std::function<void(const czk::UserText &reason)>;

    void download(const czk::FileItem &item, Refused refused = {});
    void downloadItems(const QList<czk::FileItem> &items, Refused refused = {});
    // The request's files by pick code and its folders by cid; a folder's placeholder stands for
    // its tree until its files are listed.
    void startWebDownload(const czk::WebDownloadScheme::Request &request, Refused refused = {});
    void enqueueDownload(const czk::FileItem &item, const QString &destination);
    // A file whose address `resolve` fetches as its download starts (a shared folder's), into the
    // download folder without the destination question, with the transfers' fly-in.
    void downloadResolved(std::function<QCoro::Task<czk::DownloadInfo>()> resolve, const QString &id,
                          const QString &name, qint64 size, const std::optional<QString> &sha1, Refused refused = {});
    // A task added to the engine elsewhere (the player's subtitles), watched as the downloads
    // above are.
    void watchRefusal(const QString &taskId, Refused refused);

    const std::map<QString, FolderEnumeration> &folderEnumerations() const { return m_folderEnumerations; }
    void resumeFolderEnumeration(const QString &groupId);
    void cancelFolderEnumerations();
    // Cancels the running enumeration of one folder; keeping the entry lets a resume restart it.
    void cancelFolderEnumeration(const QString &groupId, bool keepEntry);
    // At exit: every enumeration ends.
    void shutdown();

    // The folder's path below the tree's root, each name followed by "/"; at most 128 parent
    // steps per lookup. The cache is seeded with the root mapped to "".
    static QString folderRelativePath(const QString &folderId, std::map<QString, QString> &cache,
                                      const std::map<QString, QString> &names,
                                      const std::map<QString, QString> &parents);

signals:
    void directoryChanged();

private:
    using Enqueue = std::function<void(DriveDownloads &, const QString &)>;
    struct StoredDirectory {
        QString directory;
        std::optional<QString> access;
    };
    StoredDirectory loadDirectory() const;
    static QCoro::Task<void> runDownloadQuestion(QPointer<DriveDownloads> self, QString message, Enqueue enqueue);
    void askDestination(const QString &message, Enqueue enqueue);
    void startFolderDownload(const QString &folderId, std::optional<QString> pickCode, const QString &name,
                             const QString &destination);
    // Coroutine bodies; each holds the part weakly and re-checks it after every wait.
    static QCoro::Task<void> runFolderEnumeration(QPointer<DriveDownloads> self, QString directoryId,
                                                  std::optional<QString> pickCode, QString groupId, QString groupName,
                                                  QString destRoot, quint64 task, platform::CancelToken token);
    static QCoro::Task<void> enumerateFolderTree(QPointer<DriveDownloads> self, QString pickCode, QString groupId,
                                                 QString groupName, QString destRoot, platform::CancelToken token);
    static QCoro::Task<void> enumerateDirectory(QPointer<DriveDownloads> self, QString directoryId, QString groupId,
                                                QString groupName, QString relativePrefix, QString destRoot,
                                                platform::CancelToken token);
    void endFolderEnumeration(const QString &groupId, quint64 task, bool sealed);
    void launchFly(const QString &fileExtension);
    // The tasks just queued (by id) and the folder groups (by id) are watched for a refusal until
    // each has received bytes, completed or gone.
    void watchRefusals(QSet<QString> tasks, QSet<QString> groups, Refused refused);
    void watchRefusals(const QList<czk::FileItem> &items, Refused refused);
    void checkRefusals();

    struct RefusalWatch {
        QSet<QString> tasks;
        QSet<QString> groups;
        Refused refused;
    };

    Dependencies m_deps;
    platform::Logger m_log;
    QString m_directory;
    std::optional<QString> m_directoryAccess;
    std::map<QString, FolderEnumeration> m_folderEnumerations;
    quint64 m_nextEnumerationTask = 0;
    std::vector<RefusalWatch> m_refusalWatches;
};

} // namespace quorvel
