#include "Quorvel/app/AppDestinations.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/photo/PhotoViewerWindowController.h"
#include "Quorvel/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/preview/DocEditorWindowController.h"
#include "Quorvel/preview/PreviewWindowController.h"
#include "Quorvel/reader/EbookReaderWindowController.h"
#include "Quorvel/sharelink/ContactPickerModel.h"
#include "Quorvel/sharelink/ShareDialogPresenter.h"
#include "Quorvel/transfers/TransferFlyCenter.h"

#include <QFileInfo>

namespace quorvel {

void AppDestinations::logout(bool deleteSavedLogin)
{
    m_env.logout(deleteSavedLogin);
}

bool AppDestinations::openVideo(const czk::FileItem &item, std::optional<czk::FileSort> listSort)
{
    if (!m_env.videoPlayer)
        return false;
    m_env.videoPlayer->open(&m_env, item, listSort);
    return true;
}

bool AppDestinations::openSharedVideo(const czk::ShareDetailFile &file, const QString &shareId)
{
    if (!m_env.videoPlayer)
        return false;
    m_env.videoPlayer->openShared(&m_env, file, shareId);
    return true;
}

bool AppDestinations::openAudio(const czk::FileItem &item, const QList<czk::FileItem> &tracks)
{
    if (!m_env.audioPlayer)
        return false;
    m_env.audioPlayer->open(m_env.screenServices(), item, tracks);
    return true;
}

bool AppDestinations::openSharedAudio(const QList<czk::ShareDetailFile> &files, const czk::ShareDetailFile &start,
                                      const QString &shareId)
{
    if (!m_env.audioPlayer)
        return false;
    m_env.audioPlayer->openShared(m_env.screenServices(), files, start, shareId);
    return true;
}

void AppDestinations::download(const czk::FileItem &item)
{
    m_env.download(item);
}

void AppDestinations::downloadItems(const QList<czk::FileItem> &items)
{
    m_env.downloadItems(items);
}

void AppDestinations::enqueueDownload(const czk::FileItem &item, const QString &destination)
{
    m_env.enqueueDownload(item, destination);
}

void AppDestinations::startWebDownload(const czk::WebDownloadScheme::Request &request)
{
    m_env.startWebDownload(request);
}

QCoro::Task<std::optional<QList<czk::Contact>>> AppDestinations::pickContacts(SheetHost &host, QString title,
                                                                              QString confirmTitle,
                                                                              platform::CancelToken token,
                                                                              SheetHost::Presentation presentation,
                                                                              SheetHost::Over over)
{
    ContactPickerModel picker(m_env.apiClient(), std::move(title), std::move(confirmTitle), {});
    const std::optional<QVariant> answer =
        co_await host.present(QUrl(QStringLiteral("qrc:/Quorvel/sharelink/ContactPickerSheet.qml")),
                              {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, std::move(token), presentation,
                              over);
    if (!answer)
        co_return std::nullopt;
    co_return picker.orderedSelection();
}

void AppDestinations::openPreview(const QList<czk::FileItem> &items, qsizetype index)
{
    PreviewWindowController::present({m_env.screenServices(), m_env.downloadService()}, items, index);
}

void AppDestinations::openEbook(const czk::FileItem &item)
{
    EbookReaderWindowController::present({m_env.apiClient(), m_env.downloadService()}, item);
}

void AppDestinations::openDocument(const czk::FileItem &item, const QString &title, const QUrl &pageURL,
                                   const std::optional<QString> &html)
{
    DocEditorWindowController::open(m_env.screenServices(), item, title, pageURL, html);
}

bool AppDestinations::openLibraryVideo(const czk::FileItem &item, const DetailShareContext &share,
                                       std::optional<QList<czk::MediaListItem>> playlist,
                                       VideoPlaylistProvider playlistProvider)
{
    if (!m_env.videoPlayer)
        return false;
    m_env.videoPlayer->open(&m_env, item, std::nullopt, share, std::move(playlist), std::move(playlistProvider));
    return true;
}

void AppDestinations::openSharedImages(const QList<czk::FileItem> &images, qsizetype index, const QString &shareId)
{
    PhotoViewerWindowController::present(&m_env, nullptr, images, index, shareId);
}

void AppDestinations::openSharedPreview(const QList<czk::FileItem> &items, qsizetype index, const QString &shareId)
{
    PreviewWindowController::present({m_env.screenServices(), m_env.downloadService()}, items, index, shareId);
}

void AppDestinations::openSharedDocument(const czk::FileItem &item, const QString &title, const QUrl &pageURL)
{
    DocEditorWindowController::open(m_env.screenServices(), item, title, pageURL, std::nullopt);
}

QCoro::Task<void> AppDestinations::showShareDialog(QQuickWindow *window, ShareRequest request, ShareDialogExits exits,
                                                   platform::CancelToken token)
{
    co_await presentShareDialog(window, ShareDialogServices{m_env.screenServices(), m_env.keychainQueue()},
                                std::move(request), std::move(exits), std::move(token));
}

void AppDestinations::downloadSharedFile(std::function<QCoro::Task<czk::DownloadInfo>()> resolver,
                                         const czk::ShareDetailFile &file)
{
    m_env.downloadEngine().addResolvedFile(std::move(resolver), file.pickCode, file.name, file.size,
                                           m_env.downloadDirectory(), std::nullopt, std::nullopt, std::nullopt,
                                           file.sha1.isEmpty() ? std::nullopt : std::optional(file.sha1));
    m_env.transferFly().launch(QFileInfo(file.name).suffix());
}

QCoro::Task<std::optional<QVariant>> AppDestinations::pickDriveFolder(SheetHost &host, platform::CancelToken token)
{
    co_return co_await host.present(QUrl(QStringLiteral("qrc:/Quorvel/pickers/FolderPickerSelectSheet.qml")),
                                    {{QStringLiteral("environment"), QVariant::fromValue<QObject *>(&m_env)}},
                                    std::move(token));
}

} // namespace quorvel
