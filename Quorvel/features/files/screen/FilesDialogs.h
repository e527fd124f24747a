#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/foundation/ui/CloudDownloadTasks.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

class QQuickWindow;

namespace quorvel {

// The file list screen's panels and the sheets it opens itself (`FilesView.dialogs`): the sort
// and filter popover, the add-link sheet with its links, the background extraction's sheet, the
// share dialog for the items asked for and the archive sheet of the archive opened. Each flag is
// the screen's until the sheet closes it; `changed` announces any of them. Main thread.
class FilesDialogs : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(bool showMorePanel READ showMorePanel WRITE setShowMorePanel NOTIFY changed FINAL)
    Q_PROPERTY(bool showCloudAdd READ showCloudAdd WRITE setShowCloudAdd NOTIFY changed FINAL)
    Q_PROPERTY(QString cloudAddText READ cloudAddText NOTIFY changed FINAL)
    Q_PROPERTY(bool showBackgroundExtractPanel READ showBackgroundExtractPanel WRITE setShowBackgroundExtractPanel
                   NOTIFY changed FINAL)
    // Whether each sheet is open and the names of its items.
    Q_PROPERTY(bool showsShareSheet READ showsShareSheet NOTIFY changed FINAL)
    Q_PROPERTY(bool showsArchiveSheet READ showsArchiveSheet NOTIFY changed FINAL)
    Q_PROPERTY(QString archiveSheetName READ archiveSheetName NOTIFY changed FINAL)
    // The file the background extraction works on (its sheet's subject).
    Q_PROPERTY(QString backgroundExtractName READ backgroundExtractName NOTIFY extractionChanged FINAL)
public:
    explicit FilesDialogs(QObject *parent = nullptr);

    // The embedder's cloud-download model the add-link sheet hands links to (none: no sheet).
    void setCloudModel(CloudDownloadTasks *model) { m_cloudModel = model; }

    bool showMorePanel() const { return m_showMorePanel; }
    void setShowMorePanel(bool show);
    bool showCloudAdd() const { return m_showCloudAdd; }
    void setShowCloudAdd(bool show);
    QString cloudAddText() const { return m_cloudAddText; }
    bool showBackgroundExtractPanel() const { return m_showBackgroundExtractPanel; }
    void setShowBackgroundExtractPanel(bool show);
    Q_INVOKABLE void openBackgroundExtractPanel() { setShowBackgroundExtractPanel(true); }
    const std::optional<QList<czk::FileItem>> &shareRequest() const { return m_shareRequest; }
    void setShareRequest(std::optional<QList<czk::FileItem>> items);
    bool showsShareSheet() const { return m_shareRequest.has_value(); }
    const std::optional<czk::FileItem> &archivePreview() const { return m_archivePreview; }
    void setArchivePreview(std::optional<czk::FileItem> item);
    bool showsArchiveSheet() const { return m_archivePreview.has_value(); }
    QString archiveSheetName() const { return m_archivePreview ? m_archivePreview->name : QString(); }
    QString backgroundExtractName() const;

    Q_INVOKABLE void closeShareSheet() { setShareRequest(std::nullopt); }
    // Shows the share dialog for the pending request over the window (once while it shows).
    Q_INVOKABLE void presentShareSheet(QQuickWindow *window);
    Q_INVOKABLE void closeArchiveSheet() { setArchivePreview(std::nullopt); }
    // The archive sheet and the background extraction's sheet over the window while asked for;
    // each closes its request when it goes.
    Q_INVOKABLE void presentArchiveSheets(QQuickWindow *window);
    // The create menu: empty links for the add-link sheet.
    Q_INVOKABLE void beginCloudAdd();
    // The add-link sheet over the window while it is asked for and a cloud-download model is
    // given (once while it shows): the cloud model's add sheet, its quota and save folders
    // readied as it opens, its links kept in `cloudAddText`. Links or a torrent handed to the
    // model ask for the cloud-download screen (`cloudDownloadRequested`), where the task, its
    // file choice or its results show.
    Q_INVOKABLE void presentCloudAddSheet(QQuickWindow *window);

signals:
    void changed();
    void extractionChanged();
    void cloudDownloadRequested();

protected:
    void paneDidChange(FilesViewModel *pane) override;

private:
    QPointer<CloudDownloadTasks> m_cloudModel;
    bool m_showMorePanel = false;
    bool m_showCloudAdd = false;
    QString m_cloudAddText;
    bool m_showBackgroundExtractPanel = false;
    std::optional<QList<czk::FileItem>> m_shareRequest;
    // The share dialog's wait, cancelled when the request goes.
    std::optional<platform::CancelToken> m_shareDialog;
    // The add-link sheet's wait, cancelled when its flag goes.
    std::optional<platform::CancelToken> m_cloudAddSheet;
    std::optional<czk::FileItem> m_archivePreview;
    // Whether the archive sheet shows (one at a time); shared with the sheet's task, which may
    // outlive the screen.
    std::shared_ptr<bool> m_archiveSheetShown = std::make_shared<bool>(false);
    bool m_backgroundExtractSheetShown = false;
};

} // namespace quorvel
