#pragma once

#include "CoreZarnKit/files/BlankDocType.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/foundation/ui/CloudDownloadTasks.h"
#include "Quorvel/foundation/ui/DocumentLocation.h"

#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QQuickWindow;

namespace quorvel {

class FileChooser;

// How the file list screen opens files and takes new ones (`FilesView.opener`): the one road
// from the list into the viewers, online documents, and the upload picker. A folder is entered;
// a disc image or a video plays (members only), an image opens the photo viewer, audio the
// audio player, an ebook the reader (members only), an archive its sheet (monthly members and
// above: asked of the screen by `archiveRequested`), a web page or an office document the
// document window, a torrent the cloud-download flow (with the embedder's cloud-download model:
// `cloudDownloadRequested`), PDF and text the preview window; other files get
// "暂不支持预览该类型文件". A refused member sees the prompt and nothing opens. Main thread.
class FilesOpener : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
public:
    explicit FilesOpener(QObject *parent = nullptr);

    // The embedder's cloud-download model (none: torrents do not open).
    void setCloudModel(CloudDownloadTasks *model) { m_cloudModel = model; }

    void dispatchOpen(const czk::FileItem &item);
    void openEbook(const czk::FileItem &item);
    void openArchive(const czk::FileItem &item);
    // The file's location page in the document window (nothing without a pick code).
    void openOfficeDocument(const czk::FileItem &item);
    // An existing document for editing (the row menu's "编辑", a new document).
    void openWebEditor(const czk::FileItem &item);
    // Fetches the file's text and shows it in the document window's safe form.
    QCoro::Task<void> openHTMLFile(czk::FileItem item);
    // A new blank document (members only; the user information is refreshed first when it is
    // missing), opened for editing once made. The toolbar passes the kind as 1, 2 or 3.
    QCoro::Task<void> createOnlineDocument(czk::BlankDocType kind);
    Q_INVOKABLE void createOnlineDocumentOfKind(int kind);

    // A document's location page (ui/DocumentLocation.h).
    using LocationUse = DocumentLocationUse;
    static std::optional<QUrl> locationURL(const czk::FileItem &item, LocationUse use, const QString &mainSite,
                                           const QString &shareId = QString())
    {
        return documentLocationURL(item, use, mainSite, shareId);
    }
    // The files of the list whose kind is one of `kinds` (folders left out), and the item's
    // position among them (the first with its id; 0 when it is not there).
    static std::pair<QList<czk::FileItem>, qsizetype> siblingsOfKinds(const QList<czk::FileItem> &items,
                                                                      const czk::FileItem &item,
                                                                      std::initializer_list<czk::PreviewKind> kinds);

    // The upload picker: asks whether to choose files or folders (the desktop's dialog cannot
    // choose both at once), then lets the user choose them; what is chosen is uploaded into the
    // shown folder. Cancelling either question does nothing.
    Q_INVOKABLE void chooseFilesToUpload(QQuickWindow *window);
    QCoro::Task<void> runUploadPicker(QQuickWindow *window);
    // The two questions (an alert and the desktop's chooser unless set; tests): the answer 0
    // for files, 1 for folders, none when cancelled.
    std::function<QCoro::Task<std::optional<int>>(QQuickWindow *)> askUploadKind;
    std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> makeUploadChooser;

signals:
    // The archive's sheet is to open.
    void archiveRequested(const czk::FileItem &item);
    // The torrent's task was prepared: the cloud-download screen is to show.
    void cloudDownloadRequested();

private:
    void paneDidChange(FilesViewModel *) override {}

    QPointer<CloudDownloadTasks> m_cloudModel;
};

} // namespace quorvel
