// What other programs hand to the running program: links and web download requests (URLs),
// torrent files, and the files of the quick-upload hand-off folder.
#include "Quorvel/shell/app/AppDelegate.h"

#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"
#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/shell/app/QuickUploadHandOff.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"


namespace quorvel {

namespace {

// The link is logged by its first characters only.
constexpr qsizetype kLoggedLinkPrefix = 8;

template<typename List>
void keepNewest(List &list, qsizetype count)
{
    if (list.size() > count)
        list.remove(0, list.size() - count);
}

} // namespace

void AppDelegate::handleIncomingURL(const std::optional<QString> &text)
{
    if (const auto request = czk::WebDownloadScheme::parse(text)) {
        enqueueWebDownloadRequest(*request);
        return;
    }
    if (const auto link = czk::DownloadLinkScheme::recognize(text)) {
        enqueueDownloadLink(czk::DownloadLinkScheme::decodeEd2k(*link));
        return;
    }
    takeQuickUploadFiles();
}

void AppDelegate::enqueueWebDownloadRequest(const czk::WebDownloadScheme::Request &request)
{
    AppLog::urlScheme().info(QStringLiteral("收到网页下载请求：文件=%ld 文件夹=%ld"), qint64(request.files.size()),
                             qint64(request.folders.size()));
    pendingWebDownloads.append(request);
    keepNewest(pendingWebDownloads, kMaxPendingWebDownloads);
    showMainWindow();
    emit m_events->webDownloadRequested();
}

void AppDelegate::enqueueDownloadLink(const QString &link)
{
    AppLog::urlScheme().info(QStringLiteral("收到云下载链接：%{public}s… 长度=%ld"),
                             link.left(czk::graphemePrefixLength(link, kLoggedLinkPrefix)),
                             qint64(czk::graphemeCount(link)));
    pendingDownloadLinks.append(link);
    keepNewest(pendingDownloadLinks, kMaxPendingDownloadLinks);
    showMainWindow();
    emit m_events->downloadLinksOpened();
}

void AppDelegate::handleOpenedFiles(const QList<QUrl> &urls)
{
    const auto torrent = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) {
        return czk::fileNameExtension(url.path()).toLower() == kTorrentExtension;
    });
    if (torrent == urls.cend() || !GeneralPreferences::kAssociateTorrentFiles.read(defaults()))
        return;
    pendingTorrentURL = *torrent;
    showMainWindow();
    emit m_events->torrentFileOpened(*torrent);
}

void AppDelegate::takeQuickUploadFiles()
{
    const QList<QUrl> found = QuickUploadHandOff::files(m_downloadsDirectory);
    if (found.isEmpty())
        return;
    pendingUploadURLs.append(found);
    showMainWindow();
    emit m_events->uploadFilesRequested(found);
}

} // namespace quorvel
