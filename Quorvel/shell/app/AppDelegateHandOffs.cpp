// What other programs hand to the running program: links and web download requests (URLs),
// torrent files, and the files of the quick-upload hand-off folder.
#include "Quorvel/shell/app/AppDelegate.h"

#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"
#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/shell/app/QuickUploadHandOff.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QQuickWindow>


namespace quorvel {

namespace {

// The link is logged by its first characters only.
constexpr qsizetype kLoggedLinkPrefix = 8;

// Trims from the front. Entries are appended at the end, so the front ones are the oldest. With a
// count of 3 and five entries, the first two go and the last three stay in order.
template<typename List>
void keepNewest(List &list, qsizetype count)
{
    // A list at or under the count has to skip the removal, since the length to remove would be
    // zero or negative.
    if (list.size() > count)
        list.remove(0, list.size() - count);
}

// The address of the file manager's hand-off, which the pick-up answers, also when the folder
// holds nothing.
bool isQuickUploadLink(const QString &text)
{
    const QUrl url(text.trimmed());
    return url.scheme().compare(QLatin1String("quorvel"), Qt::CaseInsensitive) == 0
           && url.host().compare(QLatin1String("quickupload"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The order decides: a web download request is tried first, then a download link, and each of
// these ends the handling. Any other text, even an absent one, leads to a look into the hand-off
// folder. The notice follows just for text that is neither blank nor the folder's own address.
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
    if (text && !text->trimmed().isEmpty() && !isQuickUploadLink(*text))
        tellLinkNotFollowed(text->trimmed());
}

// The log receives scheme, host and length but not the path or query, which may hold private data.
// The window is asked for first, because the notice needs a visible one to attach to.
void AppDelegate::tellLinkNotFollowed(const QString &link)
{
    const QUrl url(link);
    AppLog::urlScheme().info(QStringLiteral("无法处理的链接：%{public}s://%{public}s 长度=%ld"), url.scheme(), url.host(),
                             qint64(czk::graphemeCount(link)));
    showMainWindow();
    presentLinkNotice(link, 0);
}

// Calls itself again after a delay while no window can hold a sheet, with attempt counting up from
// 0. Once attempt reaches kLinkNoticeAttempts it gives up without a notice.
void AppDelegate::presentLinkNotice(const QString &link, int attempt)
{
    QWindow *window = m_mainWindow;
    if (!window) {
        const QList<QWindow *> windows = eligibleMainWindows();
        window = windows.isEmpty() ? nullptr : windows.first();
    }
    auto *quick = qobject_cast<QQuickWindow *>(window);
    SheetHost *host = quick && quick->isVisible() ? SheetHost::of(quick) : nullptr;
    if (!host) {
        // A start that brings a link makes its window after the launch sequence.
        if (attempt < kLinkNoticeAttempts)
            after(kAttachRetryInterval, [link, attempt](AppDelegate &self) { self.presentLinkNotice(link, attempt + 1); });
        return;
    }
    Alert alert{UiText::key("无法打开此链接"), UiText::format(QStringLiteral("Quorvel 不支持此链接：%@"), link),
                {{UiText::key("好"), true}}};
    auto shown = presentAlert(*host, std::move(alert), m_lifetime);
    Q_UNUSED(shown);
}

// The signal carries no request, so the request has to be in the pending list before the signal
// goes out.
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
    // The prefix is measured in graphemes, so the cut does not split a character made of several
    // code units.
    AppLog::urlScheme().info(QStringLiteral("收到云下载链接：%{public}s… 长度=%ld"),
                             link.left(czk::graphemePrefixLength(link, kLoggedLinkPrefix)),
                             qint64(czk::graphemeCount(link)));
    pendingDownloadLinks.append(link);
    keepNewest(pendingDownloadLinks, kMaxPendingDownloadLinks);
    showMainWindow();
    emit m_events->downloadLinksOpened();
}

// Takes the first torrent among the URLs and ignores the others. The preference is asked once one
// is found; when it is off, nothing is stored and no window is shown.
void AppDelegate::handleOpenedFiles(const QList<QUrl> &urls)
{
    const auto torrent = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) {
        return czk::fileNameExtension(url.path()).toLower() == kTorrentExtension;
    });
    if (torrent == urls.cend() || !GeneralPreferences::kAssociateTorrentFiles.read(defaults()))
        return;
    // A single slot: a second torrent opened before this one is taken replaces it.
    pendingTorrentURL = *torrent;
    showMainWindow();
    emit m_events->torrentFileOpened(*torrent);
}

void AppDelegate::takeQuickUploadFiles()
{
    const QList<QUrl> found = QuickUploadHandOff::files(m_downloadsDirectory);
    if (found.isEmpty())
        return;
    // The pending list gathers files over several pick-ups, while the signal names just the ones
    // found now.
    pendingUploadURLs.append(found);
    showMainWindow();
    emit m_events->uploadFilesRequested(found);
}

} // namespace quorvel
