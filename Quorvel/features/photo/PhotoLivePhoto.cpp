/*
 * Turns a press on a live photo into a clip file that the player can open. play starts from
 * m_videoCache if the clip was written before; otherwise runFetch asks for the address, downloads
 * the archive, extracts the video on the thread pool, writes it and records its path. m_wantsPlay
 * remembers whether the press still lasts, and m_isPreparing lets only one fetch run at a time. A
 * playing clip is simply a non-empty m_playerURL, and each change of state is announced by
 * liveChanged.
 */
#include "Quorvel/features/photo/PhotoLivePhoto.h"

#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "Quorvel/features/photo/PhotoFetch.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

namespace quorvel {

namespace {

// Writes the bytes to a new file beside the path and renames it over the path: a reader never
// sees half a file, and whatever stands under the name, a symbolic link included, is replaced
// rather than followed (a plain save follows a link to its target).
bool writeReplacing(const QString &path, const QByteArray &bytes)
{
    // Made with O_EXCL, readable by this user alone.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // The flush pushes buffered bytes out before the rename, so the file is whole when it gets its
    // final name. On an early return the temporary file removes itself.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // The system's rename replaces an existing target, which QFile::rename refuses to do. Both
    // names are in one folder, so it never has to cross file systems.
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // The temporary name is gone and the file now belongs to the cache, so the destructor must not
    // try to remove it.
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool PhotoLivePhoto::isLivePhoto(const czk::FileItem &item)
{
    return item.ext.toLower() == QLatin1String("livp");
}

QString PhotoLivePhoto::hintText() const
{
    return m_isPreparing ? czk::AppLanguageBundle::localized(QStringLiteral("实况 · 加载中…"))
                         : czk::AppLanguageBundle::localized(QStringLiteral("实况 · 按住播放"));
}

QString PhotoLivePhoto::videoFolder()
{
    // Made with mkdtemp: a fresh name that only this user may enter, removed at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-live-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

std::optional<QString> PhotoLivePhoto::videoPath(const QString &fileId)
{
    // The whole id has to match, since it becomes part of a path: "a1_B" gives live-a1_B.mov,
    // while "../a", an empty id or one of 129 characters gives none.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    const QString folder = videoFolder();
    if (folder.isEmpty() || !plain.match(fileId).hasMatch())
        return std::nullopt;
    return QDir(folder).filePath(QStringLiteral("live-") + fileId + QStringLiteral(".mov"));
}

void PhotoLivePhoto::play()
{
    if (m_viewer.isSharedMode() || !m_viewer.isLivePhoto())
        return;
    const czk::FileItem item = *m_viewer.currentItem();
    if (!item.pickCode || item.pickCode->isEmpty())
        return;
    // Set before the m_isPreparing test, so letting go and pressing again during a fetch still
    // plays the clip when it arrives.
    m_wantsPlay = true;
    if (const auto cached = m_videoCache.find(item.id); cached != m_videoCache.end()) {
        startPlayer(*cached);
        return;
    }
    if (m_isPreparing)
        return;
    m_isPreparing = true;
    emit m_viewer.liveChanged();
    runFetch(item, *item.pickCode);
}

QCoro::Task<void> PhotoLivePhoto::runFetch(czk::FileItem item, QString pickCode)
{
    // The viewer owns this part: while it lives, so does the part.
    QPointer<PhotoViewerModel> viewer(&m_viewer);
    const platform::CancelToken work = m_viewer.workToken();
    // Shared by every failing step. It tests the viewer before touching members, so it may also be
    // called when the viewer is gone; the user sees only the hint change back.
    const auto fail = [this, viewer] {
        if (viewer) {
            m_isPreparing = false;
            emit m_viewer.liveChanged();
        }
    };
    czk::FileService::ImagePreviewWithCookies answer;
    try {
        czk::FileService service(m_services.screen.api);
        answer = co_await service.imagePreviewWithCookies(pickCode);
    } catch (...) {
        fail();
        co_return;
    }
    if (!viewer || !answer.info.sourceURL) {
        fail();
        co_return;
    }
    czk::URLRequest headers;
    headers.url = answer.info.sourceURL;
    m_services.downloads.applyHeaders(headers, answer.cookies.toStdMap());
    platform::HttpRequest request = photofetch::getRequest(*answer.info.sourceURL);
    request.headers = headers.headers;
    const std::optional<QByteArray> archive = co_await photofetch::downloadBytes(std::move(request), work);
    if (!viewer || !archive) {
        fail();
        co_return;
    }
    // Extraction runs off the main thread to keep the interface responsive; the copy of the byte
    // array shares its data.
    std::optional<QByteArray> video = co_await czk::runOnThreadPool([data = *archive] { return czk::FileService::livePhotoVideoData(data); });
    const std::optional<QString> path = videoPath(item.id);
    if (!viewer || !video || !path) {
        fail();
        co_return;
    }
    if (!writeReplacing(*path, *video)) {
        fail();
        co_return;
    }
    // Recorded even if the press has ended, so the next press plays at once. It plays now only if
    // still wanted and the same photo is shown.
    m_videoCache.insert(item.id, *path);
    if (m_wantsPlay && m_viewer.currentId() == item.id)
        startPlayer(*path);
    m_isPreparing = false;
    emit m_viewer.liveChanged();
}

void PhotoLivePhoto::startPlayer(const QString &path)
{
    m_playerURL = QUrl::fromLocalFile(path);
    emit m_viewer.liveChanged();
}

void PhotoLivePhoto::stop()
{
    // A running fetch is not cancelled; clearing this only keeps its result from starting to play.
    m_wantsPlay = false;
    if (!m_playerURL.isEmpty()) {
        m_playerURL.clear();
        emit m_viewer.liveChanged();
    }
}

} // namespace quorvel
