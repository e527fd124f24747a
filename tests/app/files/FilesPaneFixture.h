#pragma once

// File panes over the composition root of AppEnvironmentFixture, signed in to the stand-in's
// demo account, with the listing cache and the user defaults in a temporary folder and time
// on a manual clock.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/download/DownloadInfo.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel::test {

// One file's address from the stand-in's text CDN: a fresh one-time cookie per request.
class StandInTextSource : public czk::DownloadAddressSource {
public:
    int requests = 0;
    QCoro::Task<czk::DownloadInfo> downloadInfo(const QString &pickCode) override;
    void applyHeaders(czk::URLRequest &request, const std::map<QString, QString> &cdnCookies) const override;
};

class FilesPaneTest : public AppEnvironmentTest {
protected:
    static inline const QString kDocs = QStringLiteral("9007199254740993");
    static inline const QString kPhotos = QStringLiteral("9007199254740994");
    static inline const QString kVideos = QStringLiteral("9007199254740995");
    static inline const QString kProject = QStringLiteral("9007199254740996");
    static inline const QString kArchive = QStringLiteral("9007199254740997");

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<FilesViewModel> makePane(bool starredOnly = false,
                                             std::optional<FilesViewModel::HistoryKind> history = std::nullopt,
                                             bool calibrates = true, bool remembers = true);
    // A folder pane (not remembering its folder) that shows the folder with `count` entries.
    std::unique_ptr<FilesViewModel> paneShowing(const QString &folder, qsizetype count);
    // The same, once the folder has listed anything.
    std::unique_ptr<FilesViewModel> paneShowing(const QString &folder);
    void setScrollMode(bool scroll);
    // Requests before this point no longer count (the stand-in's log is not cleared, so that
    // its sessions stay).
    void markRequests();
    // The listing requests ("files") since the last mark, their query items.
    std::vector<QMap<QString, QString>> listings() const;
    std::vector<LoggedRequest> requestsAt(const QString &path) const;
    // The remark editor's page needs a real display (its tests run under Xvfb): a screen test
    // that shows the remark sheet keeps the remark unread until the sheet has closed, however
    // slow the machine. Read, the sheet would show its page and start Qt WebEngine in the
    // screen tests' process. The first read (the properties) waits at a gate; released, it gets
    // an answer that is no JSON and the read ends with the description, awaited here so that
    // nothing of it outlives the test.
    void holdRemarkReads();
    void releaseRemarkReads();
    // A test control of the pane module (web-API host).
    QJsonObject control(const QString &path, const QJsonObject &body);
    // A new folder with `count` files in it below the parent; its id.
    QString makeFolder(const QString &parent, const QString &name, int count);
    void load(FilesViewModel &pane, bool recordOpenTime = false) { run(pane.reload(recordOpenTime)); }
    // Waits until the pane has loaded (not loading, no revalidation running).
    bool settled(FilesViewModel &pane);
    static QStringList names(const FilesViewModel &pane);
    // The pane's shown entry of that name (an empty entry, with a test failure, when none is).
    static czk::FileItem shownItem(const FilesViewModel &pane, const QString &name);
    // Selects the pane's shown entries of those names.
    static void selectShown(FilesViewModel &pane, const QStringList &names);
    // What a fresh pane lists in a folder (one entry "<not loaded>" when it cannot load it).
    QList<czk::FileItem> itemsIn(const QString &folder);
    QStringList idsIn(const QString &folder);

    std::vector<std::unique_ptr<FilesViewModel>> m_panes;
    qint64 m_requestMark = 0;
    bool m_remarkReadsHeld = false;
};

} // namespace quorvel::test
