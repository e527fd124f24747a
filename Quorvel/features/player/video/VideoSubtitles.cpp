// The video player's subtitle tracks: the five sources (the service's list, files of the
// video's folder, the media's own streams, local files attached earlier and drive files added
// while the video is open) merged into one list, the track chosen when a video opens, switching
// from the panel, the keyboard and by itself, and the choice remembered per video; adding
// subtitle files (a local file, a drive file, saving a listed track).
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/VideoSubtitles.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleLocalMemory.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/FileChooser.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/ThreadContext.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/log/LogCaught.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <thread>

namespace quorvel {

namespace {

constexpr qint64 kFolderScanLimit = 1000;
const QString kEmbeddedPrefix = QStringLiteral("embedded:");

bool sameIdentity(const std::optional<czk::SubtitleTrack> &a, const czk::SubtitleTrack &b)
{
    return a && a->identity() == b.identity();
}

// The stream number of an "embedded:N" sid; none for other sids or a rest that is no number.
std::optional<int> embeddedStream(const czk::SubtitleTrack &track)
{
    if (!track.sid.startsWith(kEmbeddedPrefix))
        return std::nullopt;
    bool ok = false;
    const int n = track.sid.mid(kEmbeddedPrefix.size()).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

VideoSubtitles::VideoSubtitles(VideoPlayerModel &player) : QObject(&player), m_player(player)
{
    if (const std::optional<PlayerServices> services = player.services())
        m_subtitleSettings = new SubtitleDisplaySettings(services->screen.defaults, this);
}

VideoSubtitles::~VideoSubtitles() = default;

bool VideoSubtitles::isServerBuiltinSubtitle(const czk::SubtitleTrack &track)
{
    return track.source == czk::SubtitleTrack::Source::builtin || track.title.startsWith(QStringLiteral("[内置字幕]"))
           || track.sid.toLower().endsWith(QLatin1String("builtin"));
}

bool VideoSubtitles::isPictureSubtitle(const QString &type, const std::optional<QUrl> &url)
{
    const QString lower = type.toLower();
    return lower == QLatin1String("sup") || lower == QLatin1String("pgs")
           || (url && QFileInfo(url->path()).suffix().toLower() == QLatin1String("sup"));
}

int VideoSubtitles::subtitleLanguageScore(const QString &title)
{
    static const QRegularExpression englishWord(QStringLiteral("\\ben\\b"));
    const QString lower = title.toLower();
    bool chinese = false;
    for (const char16_t *mark : {u"chi", u"zh", u"中", u"简", u"繁", u"cn"})
        chinese = chinese || lower.contains(QStringView(mark));
    const bool english = lower.contains(QLatin1String("eng")) || lower.contains(QStringLiteral("英"))
                         || englishWord.match(lower).hasMatch();
    return (chinese ? 2 : 0) + (english ? 1 : 0);
}

std::optional<czk::SubtitleTrack> VideoSubtitles::bestSubtitle(const QList<czk::SubtitleTrack> &tracks)
{
    std::optional<czk::SubtitleTrack> best;
    int bestScore = 0;
    for (const czk::SubtitleTrack &track : tracks) {
        const int score = subtitleLanguageScore(track.title);
        if (score > bestScore) {
            best = track;
            bestScore = score;
        }
    }
    return best;
}

QVariantList VideoSubtitles::subtitlesList() const
{
    QVariantList out;
    for (const czk::SubtitleTrack &track : m_subtitles)
        out.append(QVariantMap{{QStringLiteral("title"), track.title},
                               {QStringLiteral("label"), PlayerControlRules::subtitleLabel(track)},
                               {QStringLiteral("current"), sameIdentity(m_currentSubtitle, track)}});
    return out;
}

std::optional<qint64> VideoSubtitles::signedInUserId() const
{
    if (!m_player.services() || !m_player.services()->screen.account.session())
        return std::nullopt;
    return m_player.services()->screen.account.session()->userId;
}

void VideoSubtitles::setCurrentSubtitle(std::optional<czk::SubtitleTrack> track)
{
    if (track == m_currentSubtitle)
        return;
    m_currentSubtitle = std::move(track);
    emit subtitlesChanged();
}

void VideoSubtitles::clearSubtitleSources()
{
    m_serverSubtitles.clear();
    m_derivedExternalSubtitles.clear();
    m_driveAddedSubtitles.clear();
    m_embeddedSubtitles.clear();
    clearSubtitleContent();
    if (!m_subtitles.isEmpty()) {
        m_subtitles.clear();
        emit subtitlesChanged();
    }
}

void VideoSubtitles::rebuildSubtitleList()
{
    QSet<QString> driveKeys;
    for (const czk::SubtitleTrack &track : m_driveAddedSubtitles)
        driveKeys.insert(track.contentKey());
    QList<czk::SubtitleTrack> list = m_localSubtitles;
    list += m_driveAddedSubtitles;
    for (const czk::SubtitleTrack &track : m_serverSubtitles) {
        // The engine's own streams stand for the service's built-in entries.
        if (!m_embeddedSubtitles.isEmpty() && isServerBuiltinSubtitle(track))
            continue;
        if (driveKeys.contains(track.contentKey()))
            continue;
        list.append(track);
    }
    list += m_derivedExternalSubtitles;
    list += m_embeddedSubtitles;
    m_subtitles = std::move(list);
    if (m_currentSubtitle) {
        for (const czk::SubtitleTrack &track : m_subtitles)
            if (track.identity() == m_currentSubtitle->identity()) {
                if (track.language != m_currentSubtitle->language)
                    m_currentSubtitle = track;
                break;
            }
    }
    emit subtitlesChanged();
}

std::optional<czk::SubtitleTrack> VideoSubtitles::loadLocalSubtitles()
{
    m_localSubtitles.clear();
    std::optional<QString> selected;
    if (const std::optional<qint64> user = signedInUserId(); user && !m_player.currentPickCode().isEmpty()) {
        const czk::LocalSubtitleStore::Video video = czk::LocalSubtitleStore::prunedVideo(
            *user, m_player.currentPickCode(), [](const QString &path) { return QFileInfo::exists(path); }, m_player.services()->screen.defaults);
        for (auto it = video.entries.crbegin(); it != video.entries.crend(); ++it)
            m_localSubtitles.append(czk::LocalSubtitleStore::track(it->path, it->type));
        selected = video.selectedPath;
    }
    rebuildSubtitleList();
    if (selected)
        for (const czk::SubtitleTrack &track : m_localSubtitles)
            if (track.url && track.url->toLocalFile() == *selected)
                return track;
    return std::nullopt;
}

void VideoSubtitles::applyServerSubtitles(const std::optional<czk::VideoSubtitleService::Subtitles> &answer,
                                            const std::optional<czk::SubtitleTrack> &remembered, qint64 generation)
{
    if (answer) {
        m_serverSubtitles = answer->tracks;
        rebuildSubtitleList();
        setCurrentSubtitle(answer->autoload);
    }
    if (!m_currentSubtitle && remembered)
        setCurrentSubtitle(remembered);
    if (m_player.currentItem() && !m_player.currentItem()->parentId.isEmpty())
        scanFolderSubtitles(this, m_player.currentItem()->parentId, answer && answer->autoload, generation, m_player.currentPickCode());
}

QCoro::Task<void> VideoSubtitles::scanFolderSubtitles(QPointer<VideoSubtitles> self, QString parentId,
                                                        bool hasAutoload, qint64 generation, QString pickCode)
{
    czk::FilePage page;
    try {
        const std::shared_ptr<czk::FileService> service = self->m_player.kit()->files;
        page = co_await service->listDirectory(parentId, 0, kFolderScanLimit,
                                              czk::FileSort{czk::FileSort::Field::updateTime, false},
                                              czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoSubtitles：扫描文件夹");
        co_return;
    }
    if (!self || !self->m_player.isCurrentLoad(generation))
        co_return;
    QSet<QString> known;
    for (const czk::SubtitleTrack &track : self->m_serverSubtitles)
        known.insert(track.contentKey());
    // A folder of several videos holds their subtitles side by side: another video's are not
    // this one's.
    QStringList videoNames;
    for (const czk::FileItem &file : page.items) {
        if (!file.isFolder && czk::PreviewKinds::forItem(file) == czk::PreviewKind::video)
            videoNames << file.name;
    }
    const QString playingName = self->m_player.currentItem() ? self->m_player.currentItem()->name : QString();
    QList<czk::SubtitleTrack> found;
    for (const czk::FileItem &file : page.items) {
        const std::optional<czk::SubtitleTrack> track = czk::SubtitleTrack::fromCloudFile(file);
        // The first of several equal files wins.
        if (!track || known.contains(track->contentKey()) || namesAnotherVideo(file.name, playingName, videoNames))
            continue;
        known.insert(track->contentKey());
        found.append(*track);
    }
    if (found.isEmpty())
        co_return;
    self->m_derivedExternalSubtitles = found;
    self->rebuildSubtitleList();
    const std::optional<qint64> user = self->signedInUserId();
    if (hasAutoload || self->m_userPickedSubtitle || !user)
        co_return;
    // A picture subtitle chosen earlier from this folder is chosen again.
    const std::optional<QString> key = czk::SubtitleLocalMemory::rememberedKey(*user, pickCode, self->m_player.services()->screen.defaults);
    if (!key)
        co_return;
    for (const czk::SubtitleTrack &track : found)
        if (track.contentKey() == *key) {
            self->selectSubtitle(track, false);
            break;
        }
}

bool VideoSubtitles::namesAnotherVideo(const QString &subtitleName, const QString &playingName, const QStringList &videoNames)
{
    const auto stem = [](const QString &name) {
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot > 0 ? name.left(dot) : name;
    };
    QString owner;
    for (const QString &video : videoNames) {
        const QString base = stem(video);
        if (!base.isEmpty() && base.size() > stem(owner).size() && subtitleName.startsWith(base, Qt::CaseInsensitive))
            owner = video;
    }
    return !owner.isEmpty() && owner.compare(playingName, Qt::CaseInsensitive) != 0;
}

void VideoSubtitles::refreshEmbeddedSubtitles()
{
    const bool throughEngine = m_player.currentKind() == czk::PlaybackSource::Kind::originFFmpeg && m_player.currentEngine();
    if (!throughEngine) {
        if (!m_embeddedSubtitles.isEmpty()) {
            m_embeddedSubtitles.clear();
            rebuildSubtitleList();
        }
        return;
    }
    const std::vector<czk::FFSubtitleTrack> streams = m_player.currentEngine()->subtitleTracks();
    if (qsizetype(streams.size()) == m_embeddedSubtitles.size())
        return;
    const std::optional<czk::SubtitleTrack> builtin =
        m_currentSubtitle && isServerBuiltinSubtitle(*m_currentSubtitle) ? m_currentSubtitle : std::nullopt;
    m_embeddedSubtitles.clear();
    for (size_t i = 0; i < streams.size(); ++i) {
        czk::SubtitleTrack track;
        track.sid = kEmbeddedPrefix + QString::number(i);
        track.title = streams[i].name;
        track.type = streams[i].isBitmap ? QStringLiteral("pgs") : QStringLiteral("ass");
        track.source = czk::SubtitleTrack::Source::builtin;
        m_embeddedSubtitles.append(track);
    }
    rebuildSubtitleList();
    if (builtin) {
        // The service's k-th built-in subtitle is the engine's k-th stream.
        qsizetype position = 0;
        for (const czk::SubtitleTrack &track : m_serverSubtitles) {
            if (!isServerBuiltinSubtitle(track))
                continue;
            if (track.identity() == builtin->identity()) {
                if (position < m_embeddedSubtitles.size())
                    selectSubtitle(m_embeddedSubtitles[position], false);
                break;
            }
            ++position;
        }
    }
    if (!m_currentSubtitle && !m_userPickedSubtitle)
        if (const std::optional<czk::SubtitleTrack> best = bestSubtitle(m_embeddedSubtitles))
            selectSubtitle(*best, false);
}

void VideoSubtitles::selectSubtitle(const std::optional<czk::SubtitleTrack> &track, bool userPicked)
{
    if (userPicked)
        m_userPickedSubtitle = true;
    setCurrentSubtitle(track);
    const bool local = track && track->isLocal();
    if (const std::optional<qint64> user = signedInUserId(); user && !m_player.currentPickCode().isEmpty()) {
        platform::UserDefaults &defaults = m_player.services()->screen.defaults;
        std::optional<QString> path;
        if (local)
            path = track->url ? track->url->toLocalFile() : track->sid.mid(czk::SubtitleTrack::localPrefix.size());
        czk::LocalSubtitleStore::select(path, *user, m_player.currentPickCode(), defaults);
        if (track && !local && track->source == czk::SubtitleTrack::Source::external
            && isPictureSubtitle(track->type, track->url))
            czk::SubtitleLocalMemory::remember(track->contentKey(), m_player.currentPickCode(), *user, defaults);
        else
            czk::SubtitleLocalMemory::forget(*user, m_player.currentPickCode(), defaults);
    }
    if (track) {
        if (const std::optional<int> stream = embeddedStream(*track)) {
            // The engine's own stream: its cues come from the engine, nothing goes to the service.
            clearSubtitleContent();
            if (m_player.currentEngine()) {
                m_player.currentEngine()->onEmbeddedTextCues = [self = QPointer<VideoSubtitles>(this)](
                                                          const std::vector<czk::SubtitleCue> &cues) {
                    if (self)
                        self->setCurrentCues(QList<czk::SubtitleCue>(cues.begin(), cues.end()));
                };
                m_player.currentEngine()->selectSubtitleTrack(*stream, userPicked);
            }
            return;
        }
    }
    switchOffEmbeddedSubtitle();
    if (m_player.services() && !m_player.currentPickCode().isEmpty())
        syncUserSubtitleChoice(m_player.kit()->subtitles, track, m_player.currentPickCode());
    loadCurrentSubtitle(m_player.loadGeneration());
}

// The service remembers the choice for the video; a failure is only logged.
QCoro::Task<void> VideoSubtitles::syncUserSubtitleChoice(std::shared_ptr<czk::VideoSubtitleService> service,
                                                           std::optional<czk::SubtitleTrack> track, QString pickCode)
{
    try {
        if (!track || track->isLocal())
            co_await service->deleteUserSubtitle(pickCode);
        else
            co_await service->updateUserSubtitle(pickCode, track->contentKey());
    } catch (...) {
        AppLog::player().debug(QStringLiteral("字幕选择同步失败（忽略）"));
    }
}

void VideoSubtitles::switchOffEmbeddedSubtitle()
{
    if (!m_player.currentEngine())
        return;
    // Cues still on their way from the media's stream no longer reach the model.
    m_player.currentEngine()->onEmbeddedTextCues = nullptr;
    m_player.currentEngine()->selectSubtitleTrack(-1, true);
}

void VideoSubtitles::selectSubtitleAt(int index)
{
    if (index < 0) {
        selectSubtitle(std::nullopt, true);
        return;
    }
    if (index < m_subtitles.size())
        selectSubtitle(m_subtitles[index], true);
}

void VideoSubtitles::selectNextSubtitle()
{
    if (m_currentSubtitle) {
        m_lastSubtitleBeforeOff = m_currentSubtitle;
        selectSubtitle(std::nullopt, true);
        m_player.showToast(UiText::key(QStringLiteral("字幕已关闭")));
        return;
    }
    if (m_subtitles.isEmpty()) {
        m_player.showToast(UiText::key(QStringLiteral("暂无可用字幕")));
        return;
    }
    std::optional<czk::SubtitleTrack> next;
    for (const czk::SubtitleTrack &track : m_subtitles)
        if (sameIdentity(m_lastSubtitleBeforeOff, track)) {
            next = track;
            break;
        }
    if (!next)
        next = bestSubtitle(m_subtitles);
    if (!next)
        next = m_subtitles.front();
    selectSubtitle(next, true);
    m_player.showToast(UiText::composed([track = *next] {
        return czk::AppLanguageBundle::localized(QStringLiteral("字幕：")) + PlayerControlRules::subtitleLabel(track);
    }));
}

namespace {

const QStringList kLocalSubtitlePatterns = {QStringLiteral("*.srt"), QStringLiteral("*.ass"), QStringLiteral("*.ssa"),
                                            QStringLiteral("*.vtt"), QStringLiteral("*.sub"), QStringLiteral("*.sup"),
                                            QStringLiteral("*.pgs")};

bool readableAndNotEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && !file.read(1).isEmpty();
}

} // namespace

void VideoSubtitles::setShowAddSubtitlePicker(bool shown)
{
    if (setIfChanged(m_showAddSubtitlePicker, shown))
        emit showAddSubtitlePickerChanged();
}

void VideoSubtitles::chooseLocalSubtitle(FileChooser &chooser)
{
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFile;
    request.title = czk::AppLanguageBundle::localized(QStringLiteral("选择本地字幕文件，立即应用到当前视频"));
    request.nameFilters = {czk::AppLanguageBundle::localized(QStringLiteral("选择字幕")) + QStringLiteral(" (")
                           + kLocalSubtitlePatterns.join(u' ') + u')'};
    [](QPointer<VideoSubtitles> self, FileChooser &chooser, FileChooserRequest request) -> QCoro::Task<void> {
        const std::optional<QList<QUrl>> chosen = co_await chooser.choose(std::move(request));
        if (self && chosen && !chosen->isEmpty())
            self->addLocalSubtitle(chosen->front());
    }(this, chooser, std::move(request));
}

void VideoSubtitles::addLocalSubtitle(const QUrl &url)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString type = QFileInfo(path).suffix().toLower();
    // The file is read off the main thread; the model only looks at the answer.
    QObject *context = platform::currentThreadContext();
    std::thread([self = QPointer<VideoSubtitles>(this), context, path, type] {
        const bool readable = readableAndNotEmpty(path);
        platform::postTo(context, [self, path, type, readable] {
            if (!self)
                return;
            if (!readable) {
                self->m_player.showToast(UiText::key(QStringLiteral("字幕读取失败")));
                return;
            }
            if (const std::optional<qint64> user = self->signedInUserId(); user && !self->m_player.currentPickCode().isEmpty())
                czk::LocalSubtitleStore::add(path, type, *user, self->m_player.currentPickCode(), self->m_player.services()->screen.defaults);
            const czk::SubtitleTrack track = czk::LocalSubtitleStore::track(path, type);
            self->m_localSubtitles.removeIf([&](const czk::SubtitleTrack &t) { return t.identity() == track.identity(); });
            self->m_localSubtitles.prepend(track);
            self->rebuildSubtitleList();
            self->selectSubtitle(track, true);
            self->m_player.showToast(UiText::composed([name = QFileInfo(path).fileName()] {
                return czk::AppLanguageBundle::localized(QStringLiteral("已添加本地字幕：")) + name;
            }));
        });
    }).detach();
}

void VideoSubtitles::addCloudSubtitle(const czk::FileItem &file)
{
    setShowAddSubtitlePicker(false);
    if (!file.pickCode || file.pickCode->isEmpty()) {
        m_player.showToast(UiText::key(QStringLiteral("该文件缺少提取码")));
        return;
    }
    runAddCloudSubtitle(this, file, m_player.loadGeneration());
}

QCoro::Task<void> VideoSubtitles::runAddCloudSubtitle(QPointer<VideoSubtitles> self, czk::FileItem file, qint64 generation)
{
    const platform::CancelToken token = self->m_player.loadToken();
    std::optional<FetchedFile> fetched;
    try {
        fetched = co_await fetchCloudFileData(self, *file.pickCode, token);
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoSubtitles：下载云端字幕");
    }
    if (!self || !self->m_player.isCurrentLoad(generation))
        co_return;
    if (!fetched) {
        self->m_player.showToast(UiText::key(QStringLiteral("字幕添加失败")));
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
    const bool listed = std::any_of(self->m_driveAddedSubtitles.cbegin(), self->m_driveAddedSubtitles.cend(),
                                    [&](const czk::SubtitleTrack &t) { return t.contentKey() == track.contentKey(); });
    if (!listed) {
        self->m_driveAddedSubtitles.prepend(track);
        self->rebuildSubtitleList();
    }
    self->clearSubtitleContent();
    self->switchOffEmbeddedSubtitle();
    self->setCurrentSubtitle(track);
    self->m_currentSubtitleRaw = std::make_pair(fetched->bytes, track.type);

    std::optional<QString> indexFileId;
    if (isPictureSubtitle(track.type, fetched->address)) {
        if (!self->startExternalPGS(fetched->bytes)) {
            AppLog::player().error(QStringLiteral("外挂 .sup 解析失败：不是有效的 PGS 数据"));
            self->m_player.showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
            co_return;
        }
        if (const std::optional<qint64> user = self->signedInUserId(); user && !self->m_player.currentPickCode().isEmpty())
            czk::SubtitleLocalMemory::remember(track.contentKey(), self->m_player.currentPickCode(), *user, self->m_player.services()->screen.defaults);
    } else if (looksLikeVobSub(fetched->bytes)) {
        const auto index = co_await findVobSubIndex(self, file.name, file.parentId, token);
        if (!self || !self->m_player.isCurrentLoad(generation))
            co_return;
        if (!self->startExternalVobSub(fetched->bytes, index ? std::optional<QByteArray>(index->first) : std::nullopt)) {
            AppLog::player().error(QStringLiteral("外挂 VobSub 解析失败：不是有效的 DVD 图形字幕"));
            self->m_player.showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
            co_return;
        }
        if (index)
            indexFileId = index->second.id;
    } else {
        self->applySubtitleText(czk::SubtitleParser::decodeText(fetched->bytes, self->preferredSubtitleEncoding()), track.type);
    }
    self->m_player.showToast(UiText::composed([name = file.name] {
        return czk::AppLanguageBundle::localized(QStringLiteral("已添加字幕：")) + name;
    }));

    const std::optional<PlayerServices> services = self->m_player.services();
    const QString pickCode = self->m_player.currentPickCode();
    const QString videoFolder = self->m_player.currentItem() ? self->m_player.currentItem()->parentId : QString();
    // A file of another folder is copied next to the video (with its index), so that the
    // folder's scan finds it the next time; neither this nor the service's note is reported.
    if (!videoFolder.isEmpty() && videoFolder != file.parentId) {
        QStringList ids{file.id};
        if (indexFileId)
            ids << *indexFileId;
        const std::shared_ptr<czk::FileService> files = self->m_player.kit()->files;
        try {
            co_await files->copy(ids, videoFolder);
        } catch (...) {
            AppLog::player().debug(QStringLiteral("字幕复制到视频目录失败（忽略）"));
        }
    }
    if (self && services && !pickCode.isEmpty())
        co_await syncUserSubtitleChoice(self->m_player.kit()->subtitles, track, pickCode);
}

void VideoSubtitles::downloadSubtitle(const czk::SubtitleTrack &track, FileChooser &chooser)
{
    if (!m_player.services() || !track.isDownloadable() || m_pendingSubtitleDownloadIDs.contains(track.identity()))
        return;
    if (!m_player.services()->screen.destinations.asksDownloadFolder()) {
        addSubtitleDownloadToTransfers(track, m_player.services()->screen.destinations.downloadFolder(), m_player.currentPickCode());
        return;
    }
    m_pendingSubtitleDownloadIDs.insert(track.identity());
    emit pendingSubtitleDownloadsChanged();
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFolder;
    request.title = czk::AppLanguageBundle::localizedFormat(QStringLiteral("选择「%@」的保存位置"), track.suggestedFileName());
    request.folder = QUrl::fromLocalFile(m_player.services()->screen.destinations.downloadFolder());
    [](QPointer<VideoSubtitles> self, FileChooser &chooser, FileChooserRequest request, czk::SubtitleTrack track,
       QString pickCode) -> QCoro::Task<void> {
        const std::optional<QList<QUrl>> chosen = co_await chooser.choose(std::move(request));
        if (!self)
            co_return;
        self->m_pendingSubtitleDownloadIDs.remove(track.identity());
        emit self->pendingSubtitleDownloadsChanged();
        if (chosen && !chosen->isEmpty())
            self->addSubtitleDownloadToTransfers(track, chosen->front().toLocalFile(), pickCode);
    }(this, chooser, std::move(request), track, m_player.currentPickCode());
}

void VideoSubtitles::addSubtitleDownloadToTransfers(const czk::SubtitleTrack &track, const QString &folder,
                                                      const QString &videoPickCode)
{
    if (!m_player.services() || !m_player.services()->downloadEngine.addSubtitleDownload(track, videoPickCode, folder))
        return;
    m_player.services()->screen.destinations.flyToTransfers(QFileInfo(track.suggestedFileName()).suffix());
    m_player.showToast(UiText::key(QStringLiteral("已加入传输管理")));
}

} // namespace quorvel
