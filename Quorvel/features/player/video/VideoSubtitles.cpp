// The video player's subtitles: the track chosen when a video opens, switching from the panel,
// the keyboard and by itself, and the choice remembered per video; adding subtitle files (a
// local file, a drive file, saving a listed track). The list, the loading and what a track shows
// are parts of their own.
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/VideoSubtitles.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleLocalMemory.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/FileChooser.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/ThreadContext.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/log/LogCaught.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <thread>

namespace quorvel {

namespace {

// Decides which subtitle track is shown and carries that choice to the places that need it: the
// track list, the local stores, the service, and either the engine or the loader. Choices from the
// panel, the keyboard, an added local file or an automatic rule meet in selectSubtitle(), while a
// drive file is applied by its own path because its bytes are already fetched. Tracks from the
// service, the video's folder, local files and the media itself gather in one list. Work that
// waits on the network checks the load generation before it touches that list, so an answer for an
// earlier video is dropped.
constexpr qint64 kFolderScanLimit = 1000;

using Tracks = SubtitleTrackList;

} // namespace

// The loader works on the content object by reference, so the content has to exist before it and
// outlive it. Display settings are created only when the player has its services, since they are
// read from the defaults store.
VideoSubtitles::VideoSubtitles(VideoPlayerModel &player)
    : QObject(&player), m_player(player), m_tracks([this] { emit subtitlesChanged(); }),
      m_content(std::make_unique<SubtitleContent>(static_cast<SubtitleContentHost &>(*this), nullptr)),
      m_loading(std::make_unique<SubtitleLoading>(static_cast<SubtitleLoadingHost &>(*this), *m_content))
{
    connect(m_content.get(), &SubtitleContent::cuesChanged, this, &VideoSubtitles::currentCuesChanged);
    connect(m_content.get(), &SubtitleContent::imageChanged, this, &VideoSubtitles::externalSubtitleImageChanged);
    if (const std::optional<PlayerServices> services = player.services())
        m_subtitleSettings = new SubtitleDisplaySettings(services->screen.defaults, this);
}

VideoSubtitles::~VideoSubtitles() = default;

// Without an engine there is no picture to measure, which is told apart from a known size by an
// empty answer.
std::optional<std::pair<int, int>> VideoSubtitles::videoPixelSize() const
{
    if (!m_player.currentEngine())
        return std::nullopt;
    return m_player.currentEngine()->videoPixelSize();
}

std::shared_ptr<platform::Clock> VideoSubtitles::rendererClock() const
{
    // The renderers run on the clock the engine's timebase runs on.
    if (m_player.engines().clock)
        return m_player.engines().clock;
    return m_player.services() ? m_player.services()->screen.clock : nullptr;
}

double VideoSubtitles::mediaTime() const
{
    return m_player.currentTime();
}

// Anything but the playing state counts as rate 0, so a paused video set to 1.5 reports 0 and not
// 1.5.
double VideoSubtitles::playingRate() const
{
    return m_player.engineState().kind == czk::EngineState::Kind::playing ? double(m_player.sound()->rate()) : 0;
}

void VideoSubtitles::showToast(UiText text)
{
    m_player.showToast(std::move(text));
}

const std::optional<PlayerServices> &VideoSubtitles::services() const
{
    return m_player.services();
}

std::shared_ptr<czk::FileService> VideoSubtitles::files() const
{
    return m_player.kit()->files;
}

bool VideoSubtitles::isCurrentLoad(qint64 generation) const
{
    return m_player.isCurrentLoad(generation);
}

bool VideoSubtitles::isShareMode() const
{
    return m_player.isShareMode();
}

// An empty string stands for an unknown folder; callers test for it before they use the folder.
QString VideoSubtitles::videoFolderId() const
{
    return m_player.currentItem() ? m_player.currentItem()->parentId : QString();
}

std::optional<QString> VideoSubtitles::preferredEncoding() const
{
    if (!m_player.services())
        return std::nullopt;
    return czk::SubtitleParser::encoding(kSubtitleEncoding.read(m_player.services()->screen.defaults));
}

// Empty when the player has no services or nobody is signed in. The per-user stores below are
// skipped in that case, but choosing a track still works.
std::optional<qint64> VideoSubtitles::signedInUserId() const
{
    if (!m_player.services() || !m_player.services()->screen.account.session())
        return std::nullopt;
    return m_player.services()->screen.account.session()->userId;
}

void VideoSubtitles::clearSubtitleSources()
{
    clearSubtitleContent();
    m_tracks.clearSources();
}

// The load is cancelled before the content is emptied, so that a running load is told to stop
// before there is an empty place for it to fill.
void VideoSubtitles::clearSubtitleContent()
{
    m_loading->cancel();
    m_content->clear();
}

void VideoSubtitles::loadCurrentSubtitle(qint64 generation)
{
    // The old content goes first, even if nothing follows: with no current track, or one with
    // neither an address nor a pick code, the screen is simply left without cues.
    clearSubtitleContent();
    const std::optional<czk::SubtitleTrack> &current = m_tracks.current();
    if (!current || (!current->url && current->pickCode.isEmpty()))
        return;
    m_loading->load(*current, generation);
}

void VideoSubtitles::reloadSubtitleWithEncoding()
{
    if (!m_content->raw())
        return;
    // The bytes are copied out, so they stay valid whatever applying them does to the content.
    // Picture subtitles, recognised by type or by their bytes, hold no encoded text and are left
    // alone.
    const auto [bytes, type] = *m_content->raw();
    const std::optional<czk::SubtitleTrack> &current = m_tracks.current();
    if (Tracks::isPictureSubtitle(type, current ? current->url : std::nullopt) || SubtitleLoading::looksLikeVobSub(bytes))
        return;
    // Nothing more is said about a text that still gives no cue.
    m_content->applyText(czk::SubtitleParser::decodeText(bytes, preferredEncoding()), type);
}

void VideoSubtitles::localFileUnreadable(const czk::SubtitleTrack &track)
{
    // The stored entry is removed as well as the listed one; otherwise the unreadable file would
    // be offered again when the video is next opened.
    if (const std::optional<qint64> user = signedInUserId(); track.url && user && !m_player.currentPickCode().isEmpty())
        czk::LocalSubtitleStore::remove(track.url->toLocalFile(), *user, m_player.currentPickCode(), m_player.services()->screen.defaults);
    m_tracks.dropLocal(track);
    // Only the unreadable track is deselected. If another track has become current in the
    // meantime, it stays.
    if (m_tracks.current() && m_tracks.current()->identity() == track.identity())
        m_tracks.setCurrent(std::nullopt);
    m_tracks.rebuild();
    m_player.showToast(UiText::key(QStringLiteral("字幕读取失败")));
}

void VideoSubtitles::fetchFailed(const czk::SubtitleTrack &track)
{
    // The fetch may end after another track was chosen; its failure must not take that newer
    // choice away.
    if (!m_tracks.current() || m_tracks.current()->identity() != track.identity())
        return;
    // Nothing of it shows, so the list does not mark it as the track shown; a track the player
    // chose by itself (the service's proposal on opening) gives way to the media's own stream.
    m_tracks.setCurrent(std::nullopt);
    if (!m_tracks.userPicked())
        if (const std::optional<czk::SubtitleTrack> best = Tracks::bestSubtitle(m_tracks.embeddedTracks()))
            selectSubtitle(*best, false);
}

// Fills the list with the user's stored files for this video and returns the one selected last
// time, if it is among them. With no user or no pick code the local list is set to empty, which
// also removes entries of a previous video.
std::optional<czk::SubtitleTrack> VideoSubtitles::loadLocalSubtitles()
{
    QList<czk::SubtitleTrack> local;
    std::optional<QString> selected;
    if (const std::optional<qint64> user = signedInUserId(); user && !m_player.currentPickCode().isEmpty()) {
        const czk::LocalSubtitleStore::Video video = czk::LocalSubtitleStore::prunedVideo(
            *user, m_player.currentPickCode(), [](const QString &path) { return QFileInfo::exists(path); }, m_player.services()->screen.defaults);
        // Walked backwards, so the last stored entry heads the list: A, B, C is shown as C, B, A.
        for (auto it = video.entries.crbegin(); it != video.entries.crend(); ++it)
            local.append(czk::LocalSubtitleStore::track(it->path, it->type));
        selected = video.selectedPath;
    }
    m_tracks.setLocalTracks(std::move(local));
    // The stored path is looked up in the list just built, so a selection whose entry is gone
    // gives no track.
    if (selected)
        for (const czk::SubtitleTrack &track : m_tracks.localTracks())
            if (track.url && track.url->toLocalFile() == *selected)
                return track;
    return std::nullopt;
}

void VideoSubtitles::applyServerSubtitles(const std::optional<czk::VideoSubtitleService::Subtitles> &answer,
                                            const std::optional<czk::SubtitleTrack> &remembered, qint64 generation)
{
    // An answer without a proposal sets the current track to none, while no answer at all leaves
    // it as it was.
    if (answer) {
        m_tracks.setServerTracks(answer->tracks);
        m_tracks.setCurrent(answer->autoload);
    }
    // The remembered local track is used only where the service proposed nothing; a proposal wins
    // over it.
    if (!m_tracks.current() && remembered)
        m_tracks.setCurrent(remembered);
    if (m_player.currentItem() && !m_player.currentItem()->parentId.isEmpty())
        scanFolderSubtitles(this, m_player.currentItem()->parentId, answer && answer->autoload, generation, m_player.currentPickCode());
}

// Finds subtitle files lying beside the video and adds those not yet known. It reads one page of
// at most kFolderScanLimit files, latest update first, so files beyond that page are not found. A
// failed listing is logged and leaves the list unchanged.
QCoro::Task<void> VideoSubtitles::scanFolderSubtitles(QPointer<VideoSubtitles> self, QString parentId,
                                                        bool hasAutoload, qint64 generation, QString pickCode)
{
    czk::FilePage page;
    try {
        // The service is held in a local pointer, so it lives through the wait even if the player
        // goes away.
        const std::shared_ptr<czk::FileService> service = self->files();
        page = co_await service->listDirectory(parentId, 0, kFolderScanLimit,
                                              czk::FileSort{czk::FileSort::Field::updateTime, false},
                                              czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoSubtitles：扫描文件夹");
        co_return;
    }
    if (!self || !self->m_player.isCurrentLoad(generation))
        co_return;
    // Starting from the service's keys keeps a file the service already lists from appearing a
    // second time as a folder track.
    QSet<QString> known;
    for (const czk::SubtitleTrack &track : self->m_tracks.serverTracks())
        known.insert(track.contentKey());
    // A folder of several videos holds their subtitles side by side: another video's are not
    // this one's.
    QStringList videoNames;
    // Video names are gathered in a pass of their own, because a subtitle can come before its
    // video in the page and the test below needs the full set.
    for (const czk::FileItem &file : page.items) {
        if (!file.isFolder && czk::PreviewKinds::forItem(file) == czk::PreviewKind::video)
            videoNames << file.name;
    }
    const QString playingName = self->m_player.currentItem() ? self->m_player.currentItem()->name : QString();
    QList<czk::SubtitleTrack> found;
    for (const czk::FileItem &file : page.items) {
        const std::optional<czk::SubtitleTrack> track = czk::SubtitleTrack::fromCloudFile(file);
        // The first of several equal files wins.
        if (!track || known.contains(track->contentKey()) || Tracks::namesAnotherVideo(file.name, playingName, videoNames))
            continue;
        known.insert(track->contentKey());
        found.append(*track);
    }
    if (found.isEmpty())
        co_return;
    self->m_tracks.setFolderTracks(found);
    const std::optional<qint64> user = self->signedInUserId();
    // The remembered choice is restored only when nothing better has decided: not over the
    // service's proposal, not over the user's pick, and not without a user to look it up for.
    if (hasAutoload || self->m_tracks.userPicked() || !user)
        co_return;
    // A picture subtitle chosen earlier from this folder is chosen again.
    const std::optional<QString> key = czk::SubtitleLocalMemory::rememberedKey(*user, pickCode, self->m_player.services()->screen.defaults);
    if (!key)
        co_return;
    // Passing false keeps this from counting as a pick by the user, though the choice is stored
    // and loaded like any other.
    for (const czk::SubtitleTrack &track : found)
        if (track.contentKey() == *key) {
            self->selectSubtitle(track, false);
            break;
        }
}

// Brings the list in line with the streams the engine reports. Only the FFmpeg playback of the
// uploaded file supplies them; for other kinds of playback the embedded tracks are removed.
void VideoSubtitles::refreshEmbeddedSubtitles()
{
    const bool throughEngine = m_player.currentKind() == czk::PlaybackSource::Kind::originFFmpeg && m_player.currentEngine();
    if (!throughEngine) {
        m_tracks.clearEmbedded();
        return;
    }
    // A copy, not a reference, because taking the new streams may change the list the current
    // track belongs to.
    const std::optional<czk::SubtitleTrack> current = m_tracks.current();
    if (!m_tracks.takeEmbeddedStreams(m_player.currentEngine()->subtitleTracks()))
        return;
    // A built-in track listed by the service gives way to the same stream read by the engine,
    // whose cues come with the media and need no download.
    if (current && Tracks::isServerBuiltinSubtitle(*current))
        if (const std::optional<czk::SubtitleTrack> stream = m_tracks.embeddedStandingFor(*current))
            selectSubtitle(*stream, false);
    // A stream is chosen automatically only if nothing is shown and the user has not picked. An
    // explicit "off" also counts as a pick, so subtitles do not come back by themselves.
    if (!m_tracks.current() && !m_tracks.userPicked())
        if (const std::optional<czk::SubtitleTrack> best = Tracks::bestSubtitle(m_tracks.embeddedTracks()))
            selectSubtitle(*best, false);
}

// Makes a track, or none, the current one. The choice is first recorded in the list and the local
// stores, then goes one of two ways: an embedded stream is switched on in the engine, and anything
// else is told to the service and loaded as a file. Only one source may supply cues, so each way
// first shuts the other.
void VideoSubtitles::selectSubtitle(const std::optional<czk::SubtitleTrack> &track, bool userPicked)
{
    if (userPicked)
        m_tracks.markUserPicked();
    m_tracks.setCurrent(track);
    const bool local = track && track->isLocal();
    if (const std::optional<qint64> user = signedInUserId(); user && !m_player.currentPickCode().isEmpty()) {
        platform::UserDefaults &defaults = m_player.services()->screen.defaults;
        std::optional<QString> path;
        // A local track without an address carries its path in the identifier, after the local
        // prefix, so the prefix is cut off.
        if (local)
            path = track->url ? track->url->toLocalFile() : track->sid.mid(czk::SubtitleTrack::localPrefix.size());
        // For a track that is not local the path is empty, so no local file is put down as
        // selected for this video.
        czk::LocalSubtitleStore::select(path, *user, m_player.currentPickCode(), defaults);
        // Only an external picture subtitle is kept in this memory, which scanFolderSubtitles()
        // reads on the next opening. Any other choice, "off" included, erases it: after choosing a
        // text track the earlier picture track is not restored.
        if (track && !local && track->source == czk::SubtitleTrack::Source::external
            && Tracks::isPictureSubtitle(track->type, track->url))
            czk::SubtitleLocalMemory::remember(track->contentKey(), m_player.currentPickCode(), *user, defaults);
        else
            czk::SubtitleLocalMemory::forget(*user, m_player.currentPickCode(), defaults);
    }
    if (track) {
        if (const std::optional<int> stream = Tracks::embeddedStream(*track)) {
            // The engine's own stream: its cues come from the engine, nothing goes to the service.
            clearSubtitleContent();
            if (m_player.currentEngine()) {
                // The receiver is set before the stream is selected, so the first cues already
                // have somewhere to go. It holds the object weakly, since the engine may call it
                // later.
                m_player.currentEngine()->onEmbeddedTextCues = [self = QPointer<VideoSubtitles>(this)](
                                                          const std::vector<czk::SubtitleCue> &cues) {
                    if (self)
                        self->m_content->setCues(QList<czk::SubtitleCue>(cues.begin(), cues.end()));
                };
                m_player.currentEngine()->selectSubtitleTrack(*stream, userPicked);
            }
            return;
        }
    }
    // The engine's stream is switched off before the file is loaded, so cues from the two cannot
    // mix in the content.
    switchOffEmbeddedSubtitle();
    if (m_player.services() && !m_player.currentPickCode().isEmpty())
        syncUserSubtitleChoice(m_player.kit()->subtitles, track, m_player.currentPickCode());
    // Also called for "off": with no current track it only cancels the running load and clears the
    // content.
    loadCurrentSubtitle(m_player.loadGeneration());
}

// The service remembers the choice for the video; a failure is only logged.
QCoro::Task<void> VideoSubtitles::syncUserSubtitleChoice(std::shared_ptr<czk::VideoSubtitleService> service,
                                                           std::optional<czk::SubtitleTrack> track, QString pickCode)
{
    try {
        // A local file means nothing to the service, so choosing one deletes the stored choice
        // just as "off" does, rather than leaving an older track there.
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
    // A negative index means "off"; an index past the end does nothing. With 3 tracks, -1 switches
    // off, 0 to 2 select and 3 is ignored.
    if (index < 0) {
        selectSubtitle(std::nullopt, true);
        return;
    }
    if (index < m_tracks.tracks().size())
        selectSubtitle(m_tracks.tracks()[index], true);
}

// Switches between off and on rather than stepping through the list. With a track shown it turns
// subtitles off, and the next call asks the list which track to turn on again.
void VideoSubtitles::selectNextSubtitle()
{
    if (m_tracks.current()) {
        // Must come before the selection below, which clears the current track that is to be
        // remembered.
        m_tracks.rememberBeforeOff();
        selectSubtitle(std::nullopt, true);
        m_player.showToast(UiText::key(QStringLiteral("字幕已关闭")));
        return;
    }
    const std::optional<czk::SubtitleTrack> next = m_tracks.trackToSwitchOn();
    if (!next) {
        m_player.showToast(UiText::key(QStringLiteral("暂无可用字幕")));
        return;
    }
    selectSubtitle(next, true);
    // The track is captured by value, because the text can be put together after this method has
    // returned.
    m_player.showToast(UiText::composed([track = *next] {
        return czk::AppLanguageBundle::localized(QStringLiteral("字幕：")) + PlayerControlRules::subtitleLabel(track);
    }));
}

namespace {

const QStringList kLocalSubtitlePatterns = {QStringLiteral("*.srt"), QStringLiteral("*.ass"), QStringLiteral("*.ssa"),
                                            QStringLiteral("*.vtt"), QStringLiteral("*.sub"), QStringLiteral("*.sup"),
                                            QStringLiteral("*.pgs")};

// One byte is enough to tell: a missing, locked or empty file gives false, and a large file is not
// read through.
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
    // The chooser is held by reference while the dialog is open, so it has to live until the
    // dialog is answered. A cancelled dialog or an empty list adds nothing.
    [](QPointer<VideoSubtitles> self, FileChooser &chooser, FileChooserRequest request) -> QCoro::Task<void> {
        const std::optional<QList<QUrl>> chosen = co_await chooser.choose(std::move(request));
        if (self && chosen && !chosen->isEmpty())
            self->addLocalSubtitle(chosen->front());
    }(this, chooser, std::move(request));
}

void VideoSubtitles::addLocalSubtitle(const QUrl &url)
{
    // Cleaning gives one spelling per path, so /a/../b/Film.SRT is stored as /b/Film.SRT. The type
    // is taken in lower case, here "srt".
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
            // The file is stored before it is selected, because selectSubtitle() marks a path as
            // selected in the same store. Without a user the track still works for this viewing
            // but is not kept.
            if (const std::optional<qint64> user = self->signedInUserId(); user && !self->m_player.currentPickCode().isEmpty())
                czk::LocalSubtitleStore::add(path, type, *user, self->m_player.currentPickCode(), self->m_player.services()->screen.defaults);
            const czk::SubtitleTrack track = czk::LocalSubtitleStore::track(path, type);
            self->m_tracks.putLocalFirst(track);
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
    // The generation is taken now, so that the file is not applied to a video opened while it
    // downloads.
    runAddCloudSubtitle(this, file, m_player.loadGeneration());
}

QCoro::Task<void> VideoSubtitles::runAddCloudSubtitle(QPointer<VideoSubtitles> self, czk::FileItem file, qint64 generation)
{
    // The token and the loader are taken before the first wait, while the object is known to
    // exist; after it they can be used without going through the player.
    const platform::CancelToken token = self->m_player.loadToken();
    const QPointer<SubtitleLoading> loading = self->m_loading.get();
    std::optional<SubtitleLoading::FetchedFile> fetched;
    try {
        fetched = co_await SubtitleLoading::fetchDriveFile(loading, *file.pickCode, token);
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoSubtitles：下载云端字幕");
    }
    if (!self || !self->m_player.isCurrentLoad(generation))
        co_return;
    // Either the download threw or it gave no file; both end with the same message, and the
    // subtitle shown before stays untouched.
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
    self->m_tracks.addDriveAdded(track);
    // Earlier content and the engine's stream are stopped before the new track becomes current.
    // The bytes are applied directly instead of through loadCurrentSubtitle(), which would fetch
    // the same file again.
    self->clearSubtitleContent();
    self->switchOffEmbeddedSubtitle();
    self->m_tracks.setCurrent(track);
    SubtitleContent &content = *self->m_content;
    // The raw bytes are kept so that reloadSubtitleWithEncoding() can decode them anew when the
    // encoding setting changes.
    content.keepRaw(fetched->bytes, track.type);

    std::optional<QString> indexFileId;
    if (Tracks::isPictureSubtitle(track.type, fetched->address)) {
        // If the pictures cannot be started the work ends here: no "added" message, no copy in the
        // video's folder and no note to the service.
        if (!content.startPGS(fetched->bytes))
            co_return;
        if (const std::optional<qint64> user = self->signedInUserId(); user && !self->m_player.currentPickCode().isEmpty())
            czk::SubtitleLocalMemory::remember(track.contentKey(), self->m_player.currentPickCode(), *user, self->m_player.services()->screen.defaults);
    } else if (SubtitleLoading::looksLikeVobSub(fetched->bytes)) {
        // VobSub comes as two files, the pictures and an index, so the index is looked for in the
        // subtitle's own folder. If none is found, the start is tried with the pictures alone.
        const auto index = co_await SubtitleLoading::findVobSubIndex(loading, file.name, file.parentId, token);
        if (!self || !self->m_player.isCurrentLoad(generation))
            co_return;
        if (!self->m_content->startVobSub(fetched->bytes, index ? std::optional<QByteArray>(index->first) : std::nullopt))
            co_return;
        // The index's id is kept so that both files are copied together below; the pictures would
        // otherwise arrive without it.
        if (index)
            indexFileId = index->second.id;
    } else {
        content.applyText(czk::SubtitleParser::decodeText(fetched->bytes, self->preferredEncoding()), track.type);
    }
    self->m_player.showToast(UiText::composed([name = file.name] {
        return czk::AppLanguageBundle::localized(QStringLiteral("已添加字幕：")) + name;
    }));

    // These are read before the copy is awaited. The choice is then noted for the video it was
    // made for, even if another has been opened by the time the copy ends.
    const std::optional<PlayerServices> services = self->m_player.services();
    const QString pickCode = self->m_player.currentPickCode();
    const QString videoFolder = self->m_player.currentItem() ? self->m_player.currentItem()->parentId : QString();
    // A file of another folder is copied next to the video (with its index), so that the
    // folder's scan finds it the next time; neither this nor the service's note is reported.
    if (!videoFolder.isEmpty() && videoFolder != file.parentId) {
        QStringList ids{file.id};
        if (indexFileId)
            ids << *indexFileId;
        const std::shared_ptr<czk::FileService> files = self->files();
        try {
            co_await files->copy(ids, videoFolder);
        } catch (...) {
            AppLog::player().debug(QStringLiteral("字幕复制到视频目录失败（忽略）"));
        }
    }
    // Runs whether or not the copy succeeded, and needs no generation check because it uses the
    // pick code saved above.
    if (self && services && !pickCode.isEmpty())
        co_await syncUserSubtitleChoice(self->m_player.kit()->subtitles, track, pickCode);
}

void VideoSubtitles::downloadSubtitle(const czk::SubtitleTrack &track, FileChooser &chooser)
{
    // A track whose folder dialog is still open is ignored, so a second click does not open a
    // second dialog.
    if (!m_player.services() || !track.isDownloadable() || m_pendingSubtitleDownloadIDs.contains(track.identity()))
        return;
    if (!m_player.services()->screen.destinations.asksDownloadFolder()) {
        addSubtitleDownloadToTransfers(track, m_player.services()->screen.destinations.downloadFolder(), m_player.currentPickCode());
        return;
    }
    // Marked before the dialog opens and unmarked when it closes, chosen or cancelled, so the
    // track can be downloaded again afterwards.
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
        // The pick code was taken when the download was asked for, so the task belongs to that
        // video even if another is playing now.
        if (chosen && !chosen->isEmpty())
            self->addSubtitleDownloadToTransfers(track, chosen->front().toLocalFile(), pickCode);
    }(this, chooser, std::move(request), track, m_player.currentPickCode());
}

void VideoSubtitles::addSubtitleDownloadToTransfers(const czk::SubtitleTrack &track, const QString &folder,
                                                      const QString &videoPickCode)
{
    const std::optional<PlayerServices> &services = m_player.services();
    // Without services, or when the engine gives no task, nothing was queued, so neither the
    // animation nor a toast is shown.
    const std::optional<QString> task
        = services ? services->downloadEngine.addSubtitleDownload(track, videoPickCode, folder) : std::nullopt;
    if (!task)
        return;
    Destinations &destinations = services->screen.destinations;
    destinations.flyToTransfers(QFileInfo(track.suggestedFileName()).suffix());
    // Refused before any byte (the folder cannot be written, the address refused), the toast
    // says why instead of "added".
    VideoPlayerModel *player = &m_player;
    startDownloadTellingRefusal(
        player, [player](UiText reason) { player->showToast(std::move(reason)); },
        [&](Destinations::DownloadRefused refused) { destinations.watchDownloadRefusal(*task, std::move(refused)); },
        [player] { player->showToast(UiText::key(QStringLiteral("已加入传输管理"))); });
}

} // namespace quorvel
