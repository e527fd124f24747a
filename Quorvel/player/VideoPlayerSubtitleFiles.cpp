// The video player model's subtitle files brought by the user: a local file chosen on disk, a
// subtitle file of the drive, and a listed track saved to disk through the transfer list.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleLocalMemory.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/player/PlayerLog.h"
#include "Quorvel/transfers/TransferFlyCenter.h"
#include "Quorvel/ui/FileChooser.h"
#include "platform/async/ThreadContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <thread>

namespace quorvel {

namespace {

const QStringList kLocalSubtitlePatterns = {QStringLiteral("*.srt"), QStringLiteral("*.ass"), QStringLiteral("*.ssa"),
                                            QStringLiteral("*.vtt"), QStringLiteral("*.sub"), QStringLiteral("*.sup"),
                                            QStringLiteral("*.pgs")};

// Opens the file and reads one byte, so a missing, locked or empty file is refused. Whether the
// content is a subtitle is not looked at.
bool readableAndNotEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && !file.read(1).isEmpty();
}

} // namespace

void VideoPlayerModel::setShowAddSubtitlePicker(bool shown)
{
    if (shown == m_showAddSubtitlePicker)
        return;
    m_showAddSubtitlePicker = shown;
    emit showAddSubtitlePickerChanged();
}

void VideoPlayerModel::chooseLocalSubtitle(FileChooser &chooser)
{
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFile;
    request.title = czk::AppLanguageBundle::localized(QStringLiteral("选择本地字幕文件，立即应用到当前视频"));
    request.nameFilters = {czk::AppLanguageBundle::localized(QStringLiteral("选择字幕")) + QStringLiteral(" (")
                           + kLocalSubtitlePatterns.join(u' ') + u')'};
    // The lambda has no captures, and its parameters live in the coroutine's frame while the
    // dialog is open. `chooser` is only a reference, so it must outlive the dialog; the model may
    // go, hence the check afterwards.
    [](QPointer<VideoPlayerModel> self, FileChooser &chooser, FileChooserRequest request) -> QCoro::Task<void> {
        const std::optional<QList<QUrl>> chosen = co_await chooser.choose(std::move(request));
        if (self && chosen && !chosen->isEmpty())
            self->addLocalSubtitle(chosen->front());
    }(this, chooser, std::move(request));
}

void VideoPlayerModel::addLocalSubtitle(const QUrl &url)
{
    // A URL that is no local file gives an empty path. It cannot be opened, so it ends in the
    // failure toast like an unreadable file.
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString type = QFileInfo(path).suffix().toLower();
    // The file is read off the main thread; the model only looks at the answer.
    QObject *context = platform::currentThreadContext();
    // Nothing waits for the detached thread. It carries the QPointer without looking into it, and
    // the posted function reads it back on the thread that `context` was taken from.
    std::thread([self = QPointer<VideoPlayerModel>(this), context, path, type] {
        const bool readable = readableAndNotEmpty(path);
        platform::postTo(context, [self, path, type, readable] {
            if (!self)
                return;
            if (!readable) {
                self->showToast(UiText::key(QStringLiteral("字幕读取失败")));
                return;
            }
            // Remembered for the next time only with a signed-in user and a known video. Otherwise
            // the track is still listed and selected, but just in this player.
            if (const std::optional<qint64> user = self->signedInUserId(); user && !self->m_currentPickCode.isEmpty())
                czk::LocalSubtitleStore::add(path, type, *user, self->m_currentPickCode, self->m_env->defaults());
            const czk::SubtitleTrack track = czk::LocalSubtitleStore::track(path, type);
            // A file added a second time replaces its earlier entry and moves to the front, rather
            // than being listed twice.
            self->m_localSubtitles.removeIf([&](const czk::SubtitleTrack &t) { return t.identity() == track.identity(); });
            self->m_localSubtitles.prepend(track);
            self->rebuildSubtitleList();
            self->selectSubtitle(track, true);
            self->showToast(UiText::composed([name = QFileInfo(path).fileName()] {
                return czk::AppLanguageBundle::localized(QStringLiteral("已添加本地字幕：")) + name;
            }));
        });
    }).detach();
}

void VideoPlayerModel::addCloudSubtitle(const czk::FileItem &file)
{
    setShowAddSubtitlePicker(false);
    if (!file.pickCode || file.pickCode->isEmpty()) {
        showToast(UiText::key(QStringLiteral("该文件缺少提取码")));
        return;
    }
    runAddCloudSubtitle(this, file, m_loadGeneration);
}

// Needs a non-empty pick code, which addCloudSubtitle() has checked, as it is read here without a
// test. The file is taken by value because the caller's reference may end at the first suspension.
// After each wait that leads back to the model, the model and its load are checked again.
QCoro::Task<void> VideoPlayerModel::runAddCloudSubtitle(QPointer<VideoPlayerModel> self, czk::FileItem file, qint64 generation)
{
    // Taken before the first suspension, so that both downloads below belong to the load in which
    // the file was chosen.
    const platform::CancelToken token = self->m_loadToken;
    std::optional<FetchedFile> fetched;
    try {
        fetched = co_await fetchCloudFileData(self, *file.pickCode, token);
    } catch (...) {
    }
    // Comes before the failure toast: a download that ended because another video was opened
    // should not be reported over that video.
    if (!self || !self->isCurrentLoad(generation))
        co_return;
    if (!fetched) {
        self->showToast(UiText::key(QStringLiteral("字幕添加失败")));
        co_return;
    }
    // The track keeps the file's pick code rather than this download address, which expires
    // and needs its own cookies: a later reload fetches the file afresh.
    czk::SubtitleTrack track;
    track.sid = QStringLiteral("0");
    track.title = file.name;
    track.type = QFileInfo(file.name).suffix().toLower();
    track.source = czk::SubtitleTrack::Source::external;
    track.sha1 = file.sha1.value_or(QString());
    track.pickCode = *file.pickCode;
    // Tracks are compared by content key, so adding the same file again leaves the list alone; it
    // is still switched to below.
    const bool listed = std::any_of(self->m_driveAddedSubtitles.cbegin(), self->m_driveAddedSubtitles.cend(),
                                    [&](const czk::SubtitleTrack &t) { return t.contentKey() == track.contentKey(); });
    if (!listed) {
        self->m_driveAddedSubtitles.prepend(track);
        self->rebuildSubtitleList();
    }
    // The old subtitle's content and the stream's own track are put away first, so that two
    // subtitles are not shown at once.
    self->clearSubtitleContent();
    self->switchOffEmbeddedSubtitle();
    self->setCurrentSubtitle(track);
    self->m_currentSubtitleRaw = std::make_pair(fetched->bytes, track.type);

    std::optional<QString> indexFileId;
    // The bytes go one of three ways: picture subtitle, VobSub, or text decoded with the preferred
    // encoding. Text comes last as the fallback, since it has no test of its own here. Picture
    // data that fails to parse ends the task, so it is neither copied nor recorded as the user's
    // choice.
    if (isPictureSubtitle(track.type, fetched->address)) {
        if (!self->startExternalPGS(fetched->bytes)) {
            playerLog().error(QStringLiteral("外挂 .sup 解析失败：不是有效的 PGS 数据"));
            self->showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
            co_return;
        }
        if (const std::optional<qint64> user = self->signedInUserId(); user && !self->m_currentPickCode.isEmpty())
            czk::SubtitleLocalMemory::remember(track.contentKey(), self->m_currentPickCode, *user, self->m_env->defaults());
    } else if (looksLikeVobSub(fetched->bytes)) {
        // The index is a separate file, looked for in the subtitle's own folder. It may be
        // missing, in which case the pictures are started without it.
        const auto index = co_await findVobSubIndex(self, file.name, file.parentId, token);
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        if (!self->startExternalVobSub(fetched->bytes, index ? std::optional<QByteArray>(index->first) : std::nullopt)) {
            playerLog().error(QStringLiteral("外挂 VobSub 解析失败：不是有效的 DVD 图形字幕"));
            self->showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
            co_return;
        }
        // Kept so that the index is copied along with its subtitle below.
        if (index)
            indexFileId = index->second.id;
    } else {
        self->applySubtitleText(czk::SubtitleParser::decodeText(fetched->bytes, self->preferredSubtitleEncoding()), track.type);
    }
    self->showToast(UiText::composed([name = file.name] {
        return czk::AppLanguageBundle::localized(QStringLiteral("已添加字幕：")) + name;
    }));

    // Read while the model is known to exist, because it may be gone after the copy. The pick code
    // also keeps the choice filed under the video the subtitle was added to, even if another one
    // is open by then.
    AppEnvironment *env = self->m_env;
    const QString pickCode = self->m_currentPickCode;
    const QString videoFolder = self->currentItem ? self->currentItem->parentId : QString();
    // A file of another folder is copied next to the video (with its index), so that the
    // folder's scan finds it the next time; neither this nor the service's note is reported.
    if (!videoFolder.isEmpty() && videoFolder != file.parentId) {
        QStringList ids{file.id};
        if (indexFileId)
            ids << *indexFileId;
        czk::FileService files(env->apiClient());
        try {
            co_await files.copy(ids, videoFolder);
        } catch (...) {
            playerLog().debug(QStringLiteral("字幕复制到视频目录失败（忽略）"));
        }
    }
    if (self && !pickCode.isEmpty())
        co_await syncUserSubtitleChoice(env, track, pickCode);
}

void VideoPlayerModel::downloadSubtitle(const czk::SubtitleTrack &track, FileChooser &chooser)
{
    // A track whose folder dialog is still open is in the pending set, so a second click does not
    // open another dialog for it.
    if (!m_env || !track.isDownloadable() || m_pendingSubtitleDownloadIDs.contains(track.identity()))
        return;
    // If the user is not to be asked, the download goes straight to the default folder and the
    // track is not marked as pending.
    if (!m_env->defaults().boolValue(AppEnvironment::kAskDownloadPathKey)) {
        addSubtitleDownloadToTransfers(track, m_env->downloadDirectory(), m_currentPickCode);
        return;
    }
    m_pendingSubtitleDownloadIDs.insert(track.identity());
    emit pendingSubtitleDownloadsChanged();
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFolder;
    request.title = czk::AppLanguageBundle::localizedFormat(QStringLiteral("选择「%@」的保存位置"), track.suggestedFileName());
    request.folder = QUrl::fromLocalFile(m_env->downloadDirectory());
    // Track and pick code are copied at the click. The reference may not last as long as the
    // dialog, and the download should stay with the video it was started from.
    [](QPointer<VideoPlayerModel> self, FileChooser &chooser, FileChooserRequest request, czk::SubtitleTrack track,
       QString pickCode) -> QCoro::Task<void> {
        const std::optional<QList<QUrl>> chosen = co_await chooser.choose(std::move(request));
        if (!self)
            co_return;
        // Unmarked before the answer is looked at, so a cancelled dialog also leaves the track
        // free to be downloaded again.
        self->m_pendingSubtitleDownloadIDs.remove(track.identity());
        emit self->pendingSubtitleDownloadsChanged();
        if (chosen && !chosen->isEmpty())
            self->addSubtitleDownloadToTransfers(track, chosen->front().toLocalFile(), pickCode);
    }(this, chooser, std::move(request), track, m_currentPickCode);
}

void VideoPlayerModel::addSubtitleDownloadToTransfers(const czk::SubtitleTrack &track, const QString &folder,
                                                      const QString &videoPickCode)
{
    // If the engine does not take the download, neither the animation nor the toast follows, so
    // the user is not told of a transfer that is not in the list.
    if (!m_env || !m_env->downloadEngine().addSubtitleDownload(track, videoPickCode, folder))
        return;
    m_env->transferFly().launch(QFileInfo(track.suggestedFileName()).suffix());
    showToast(UiText::key(QStringLiteral("已加入传输管理")));
}

} // namespace quorvel
