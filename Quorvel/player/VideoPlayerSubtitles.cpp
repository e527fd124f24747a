// The video player model's subtitle tracks: the five sources (the service's list, files of the
// video's folder, the media's own streams, local files attached earlier and drive files added
// while the video is open) merged into one list, the track chosen when a video opens, switching
// from the panel, the keyboard and by itself, and the choice remembered per video.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/playback/FFPlaybackSession.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleLocalMemory.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/player/PlayerControlRules.h"
#include "Quorvel/player/PlayerLog.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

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
    // The prefix is nine characters long, so "embedded:2" leaves "2" and gives stream 2. toInt()
    // also answers 0 on failure; ok tells that apart from the real stream 0.
    const int n = track.sid.mid(kEmbeddedPrefix.size()).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// Any one of three signs is enough: the source, the title's prefix or the end of the sid in any
// letter case. Tracks made by refreshEmbeddedSubtitles() carry the builtin source and match too.
bool VideoPlayerModel::isServerBuiltinSubtitle(const czk::SubtitleTrack &track)
{
    return track.source == czk::SubtitleTrack::Source::builtin || track.title.startsWith(QStringLiteral("[内置字幕]"))
           || track.sid.toLower().endsWith(QLatin1String("builtin"));
}

// The url's path is tested without its query, so an address ending in "a.sup?x=1" still counts.
bool VideoPlayerModel::isPictureSubtitle(const QString &type, const std::optional<QUrl> &url)
{
    const QString lower = type.toLower();
    return lower == QLatin1String("sup") || lower == QLatin1String("pgs")
           || (url && QFileInfo(url->path()).suffix().toLower() == QLatin1String("sup"));
}

// Chinese weighs 2 and English 1, so a title with both scores 3 and one with neither 0. "简英双语"
// scores 3 through 简 and 英, "English" 1 through "eng".
int VideoPlayerModel::subtitleLanguageScore(const QString &title)
{
    // Word boundaries keep out an "en" inside a longer word: "movie.en.ass" matches, "golden" does
    // not.
    static const QRegularExpression englishWord(QStringLiteral("\\ben\\b"));
    const QString lower = title.toLower();
    bool chinese = false;
    for (const char16_t *mark : {u"chi", u"zh", u"中", u"简", u"繁", u"cn"})
        chinese = chinese || lower.contains(QStringView(mark));
    const bool english = lower.contains(QLatin1String("eng")) || lower.contains(QStringLiteral("英"))
                         || englishWord.match(lower).hasMatch();
    return (chinese ? 2 : 0) + (english ? 1 : 0);
}

// The comparison is strict and starts at 0: of equal scores the earliest track wins, and a title
// without a recognised language is not chosen. The result can therefore be empty even for a filled
// list.
std::optional<czk::SubtitleTrack> VideoPlayerModel::bestSubtitle(const QList<czk::SubtitleTrack> &tracks)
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

QVariantList VideoPlayerModel::subtitlesList() const
{
    QVariantList out;
    for (const czk::SubtitleTrack &track : m_subtitles)
        out.append(QVariantMap{{QStringLiteral("title"), track.title},
                               {QStringLiteral("label"), PlayerControlRules::subtitleLabel(track)},
                               {QStringLiteral("current"), sameIdentity(m_currentSubtitle, track)}});
    return out;
}

std::optional<qint64> VideoPlayerModel::signedInUserId() const
{
    if (!m_env || !m_env->session())
        return std::nullopt;
    return m_env->session()->userId;
}

void VideoPlayerModel::setCurrentSubtitle(std::optional<czk::SubtitleTrack> track)
{
    if (track == m_currentSubtitle)
        return;
    m_currentSubtitle = std::move(track);
    emit subtitlesChanged();
}

// Leaves m_localSubtitles alone, which loadLocalSubtitles() empties itself before refilling. The
// signal goes out only if the visible list had rows.
void VideoPlayerModel::clearSubtitleSources()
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

// The order built here is the order of the rows, and a row's number is the index
// selectSubtitleAt() takes. Call this after changing a source list, as m_subtitles is a merged
// copy. A file that is both added from the drive and listed by the service appears once, in its
// added form.
void VideoPlayerModel::rebuildSubtitleList()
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
    // The current track is a copy, so it is replaced when the new list holds the same track with
    // another language. If no row matches, the choice stays as it is.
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

// Returns the attached file that was selected last time but does not select it. Without a user or
// a pick code the local list ends up empty, and the merged list is still rebuilt.
std::optional<czk::SubtitleTrack> VideoPlayerModel::loadLocalSubtitles()
{
    m_localSubtitles.clear();
    std::optional<QString> selected;
    if (const std::optional<qint64> user = signedInUserId(); user && !m_currentPickCode.isEmpty()) {
        const czk::LocalSubtitleStore::Video video = czk::LocalSubtitleStore::prunedVideo(
            *user, m_currentPickCode, [](const QString &path) { return QFileInfo::exists(path); }, m_env->defaults());
        // Walked backwards, so the entry stored last comes first in the list.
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

// A missing answer leaves the service's list as it was. With an answer, its autoload track becomes
// the current one, and an autoload of none clears the current one. The remembered track fills in
// only if nothing is current after that, so the order of the two steps decides which one wins.
void VideoPlayerModel::applyServerSubtitles(const std::optional<czk::VideoSubtitleService::Subtitles> &answer,
                                            const std::optional<czk::SubtitleTrack> &remembered, qint64 generation)
{
    if (answer) {
        m_serverSubtitles = answer->tracks;
        rebuildSubtitleList();
        setCurrentSubtitle(answer->autoload);
    }
    if (!m_currentSubtitle && remembered)
        setCurrentSubtitle(remembered);
    if (currentItem && !currentItem->parentId.isEmpty())
        scanFolderSubtitles(this, currentItem->parentId, answer && answer->autoload, generation, m_currentPickCode);
}

// The strings are taken by value and the model through a QPointer, because the coroutine can
// outlive both the caller and the model.
QCoro::Task<void> VideoPlayerModel::scanFolderSubtitles(QPointer<VideoPlayerModel> self, QString parentId,
                                                        bool hasAutoload, qint64 generation, QString pickCode)
{
    czk::FilePage page;
    try {
        czk::FileService service(self->m_env->apiClient());
        page = co_await service.listDirectory(parentId, 0, kFolderScanLimit,
                                              czk::FileSort{czk::FileSort::Field::updateTime, false},
                                              czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
    } catch (...) {
        co_return;
    }
    // During the listing the model may have been destroyed or another video opened; going on would
    // put this folder's files under the wrong video.
    if (!self || !self->isCurrentLoad(generation))
        co_return;
    // Seeded with the service's keys, so a folder file that the service lists already gets no
    // second row.
    QSet<QString> known;
    for (const czk::SubtitleTrack &track : self->m_serverSubtitles)
        known.insert(track.contentKey());
    QList<czk::SubtitleTrack> found;
    for (const czk::FileItem &file : page.items) {
        const std::optional<czk::SubtitleTrack> track = czk::SubtitleTrack::fromCloudFile(file);
        // The first of several equal files wins.
        if (!track || known.contains(track->contentKey()))
            continue;
        known.insert(track->contentKey());
        found.append(*track);
    }
    if (found.isEmpty())
        co_return;
    self->m_derivedExternalSubtitles = found;
    self->rebuildSubtitleList();
    const std::optional<qint64> user = self->signedInUserId();
    // A track chosen by the service or by the user is not overridden, and without a user there is
    // no memory to look in.
    if (hasAutoload || self->m_userPickedSubtitle || !user)
        co_return;
    // A picture subtitle chosen earlier from this folder is chosen again.
    const std::optional<QString> key = czk::SubtitleLocalMemory::rememberedKey(*user, pickCode, self->m_env->defaults());
    if (!key)
        co_return;
    for (const czk::SubtitleTrack &track : found)
        if (track.contentKey() == *key) {
            self->selectSubtitle(track, false);
            break;
        }
}

// May be called repeatedly: while the number of streams equals the number listed, nothing is
// rebuilt or selected again. Outside engine playback the embedded list is emptied, which lets the
// service's built-in entries back into the merged list.
void VideoPlayerModel::refreshEmbeddedSubtitles()
{
    const bool throughEngine = m_currentKind == czk::PlaybackSource::Kind::originFFmpeg && m_currentEngine;
    if (!throughEngine) {
        if (!m_embeddedSubtitles.isEmpty()) {
            m_embeddedSubtitles.clear();
            rebuildSubtitleList();
        }
        return;
    }
    const std::vector<czk::FFSubtitleTrack> streams =
        m_currentEngine->session() ? m_currentEngine->session()->subtitleTracks() : std::vector<czk::FFSubtitleTrack>();
    if (qsizetype(streams.size()) == m_embeddedSubtitles.size())
        return;
    // Noted before the rebuild, which takes the service's built-in entries off the list; the
    // choice is carried over to the matching stream below.
    const std::optional<czk::SubtitleTrack> builtin =
        m_currentSubtitle && isServerBuiltinSubtitle(*m_currentSubtitle) ? m_currentSubtitle : std::nullopt;
    m_embeddedSubtitles.clear();
    for (size_t i = 0; i < streams.size(); ++i) {
        czk::SubtitleTrack track;
        // embeddedStream() reads this number back when the track is selected, so it must be the
        // position in the engine's list.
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
        // position counts built-in entries only. With the service's list external, built-in A,
        // built-in B and B current, A moves it to 1 and B picks "embedded:1". If the engine has
        // fewer streams than that, the current track stays.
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
    // Skipped once the user has decided, which includes switching subtitles off by hand. A stream
    // is chosen only if its title names a language that bestSubtitle() knows.
    if (!m_currentSubtitle && !m_userPickedSubtitle)
        if (const std::optional<czk::SubtitleTrack> best = bestSubtitle(m_embeddedSubtitles))
            selectSubtitle(*best, false);
}

// An empty track means subtitles off. The local stores are updated before the split by kind, so
// they follow embedded choices too; an embedded stream then returns early, while anything else is
// passed to the service and loaded.
void VideoPlayerModel::selectSubtitle(const std::optional<czk::SubtitleTrack> &track, bool userPicked)
{
    if (userPicked)
        m_userPickedSubtitle = true;
    setCurrentSubtitle(track);
    const bool local = track && track->isLocal();
    if (const std::optional<qint64> user = signedInUserId(); user && !m_currentPickCode.isEmpty()) {
        platform::UserDefaults &defaults = m_env->defaults();
        std::optional<QString> path;
        if (local)
            path = track->url ? track->url->toLocalFile() : track->sid.mid(czk::SubtitleTrack::localPrefix.size());
        czk::LocalSubtitleStore::select(path, *user, m_currentPickCode, defaults);
        // An external picture track is remembered here so that scanFolderSubtitles() can choose it
        // again. Any other choice, none included, forgets it; otherwise the old picture track
        // would come back at the next open.
        if (track && !local && track->source == czk::SubtitleTrack::Source::external
            && isPictureSubtitle(track->type, track->url))
            czk::SubtitleLocalMemory::remember(track->contentKey(), m_currentPickCode, *user, defaults);
        else
            czk::SubtitleLocalMemory::forget(*user, m_currentPickCode, defaults);
    }
    if (track) {
        if (const std::optional<int> stream = embeddedStream(*track)) {
            // The engine's own stream: its cues come from the engine, nothing goes to the service.
            clearSubtitleContent();
            if (m_currentEngine) {
                // Set before the stream is selected, so that its first cues have somewhere to go.
                // The QPointer covers a call that comes after the model is gone.
                m_currentEngine->onEmbeddedTextCues = [self = QPointer<VideoPlayerModel>(this)](
                                                          const std::vector<czk::SubtitleCue> &cues) {
                    if (self)
                        self->setCurrentCues(QList<czk::SubtitleCue>(cues.begin(), cues.end()));
                };
                m_currentEngine->selectSubtitleTrack(*stream, userPicked);
            }
            return;
        }
    }
    // The engine's stream is turned off before the new track is loaded, or its cues would replace
    // the loaded ones.
    switchOffEmbeddedSubtitle();
    if (m_env && !m_currentPickCode.isEmpty())
        syncUserSubtitleChoice(m_env, track, m_currentPickCode);
    loadCurrentSubtitle(m_loadGeneration);
}

// The service remembers the choice for the video; a failure is only logged.
QCoro::Task<void> VideoPlayerModel::syncUserSubtitleChoice(QPointer<AppEnvironment> env,
                                                           std::optional<czk::SubtitleTrack> track, QString pickCode)
{
    if (!env)
        co_return;
    czk::VideoSubtitleService service(env->apiClient());
    try {
        // A file on this machine means nothing to the service, so a local choice, like none,
        // deletes the stored one.
        if (!track || track->isLocal())
            co_await service.deleteUserSubtitle(pickCode);
        else
            co_await service.updateUserSubtitle(pickCode, track->contentKey());
    } catch (...) {
        playerLog().debug(QStringLiteral("字幕选择同步失败（忽略）"));
    }
}

void VideoPlayerModel::switchOffEmbeddedSubtitle()
{
    if (!m_currentEngine)
        return;
    // Cues still on their way from the media's stream no longer reach the model.
    m_currentEngine->onEmbeddedTextCues = nullptr;
    m_currentEngine->selectSubtitleTrack(-1, true);
}

// A negative index turns subtitles off; an index past the end, for example from a list that has
// since shrunk, is ignored.
void VideoPlayerModel::selectSubtitleAt(int index)
{
    if (index < 0) {
        selectSubtitle(std::nullopt, true);
        return;
    }
    if (index < m_subtitles.size())
        selectSubtitle(m_subtitles[index], true);
}

// Toggles rather than steps: with a track on it turns subtitles off, and the next call brings back
// the same track, else the best by language, else the first row.
void VideoPlayerModel::selectNextSubtitle()
{
    if (m_currentSubtitle) {
        m_lastSubtitleBeforeOff = m_currentSubtitle;
        selectSubtitle(std::nullopt, true);
        showToast(UiText::key(QStringLiteral("字幕已关闭")));
        return;
    }
    if (m_subtitles.isEmpty()) {
        showToast(UiText::key(QStringLiteral("暂无可用字幕")));
        return;
    }
    std::optional<czk::SubtitleTrack> next;
    // Looked up in the present list, so a remembered track that is no longer offered is not
    // selected.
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
    showToast(UiText::composed([track = *next] {
        return czk::AppLanguageBundle::localized(QStringLiteral("字幕：")) + PlayerControlRules::subtitleLabel(track);
    }));
}

} // namespace quorvel
