/*
 * Merges subtitle tracks from several sources into one ordered list and keeps the choice of the
 * track shown beside it. Changes to a source are stored first and then go through rebuild(), which
 * filters the service's entries, refreshes the chosen track and calls the change callback;
 * dropLocal() leaves that step to its caller. The choice is separate from the list, so a track
 * that is no longer listed can remain the current one. Tracks are matched by identity() for the
 * choice and by contentKey() for copies of drive files. The static helpers judge titles, types and
 * file names without touching this state.
 */
#include "Quorvel/features/player/video/SubtitleTrackList.h"

#include "Quorvel/features/player/controls/PlayerControlRules.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>

#include <algorithm>

namespace quorvel {

namespace {

const QString kEmbeddedPrefix = QStringLiteral("embedded:");

// An empty optional matches no track, so with subtitles off no row is marked as current.
bool sameIdentity(const std::optional<czk::SubtitleTrack> &a, const czk::SubtitleTrack &b)
{
    return a && a->identity() == b.identity();
}

} // namespace

SubtitleTrackList::SubtitleTrackList(std::function<void()> changed) : m_changed(std::move(changed)) {}

QVariantList SubtitleTrackList::rows() const
{
    QVariantList out;
    for (const czk::SubtitleTrack &track : m_tracks)
        out.append(QVariantMap{{QStringLiteral("title"), track.title},
                               {QStringLiteral("label"), PlayerControlRules::subtitleLabel(track)},
                               {QStringLiteral("current"), sameIdentity(m_current, track)}});
    return out;
}

// Setting an equal track again returns before the callback, so listeners are not told of a choice
// that did not change.
void SubtitleTrackList::setCurrent(std::optional<czk::SubtitleTrack> track)
{
    if (track == m_current)
        return;
    m_current = std::move(track);
    m_changed();
}

// m_server keeps the whole list, including entries that rebuild() leaves out, because
// embeddedStandingFor() counts positions in it.
void SubtitleTrackList::setServerTracks(QList<czk::SubtitleTrack> tracks)
{
    m_server = std::move(tracks);
    rebuild();
}

void SubtitleTrackList::setFolderTracks(QList<czk::SubtitleTrack> tracks)
{
    m_folder = std::move(tracks);
    rebuild();
}

void SubtitleTrackList::setLocalTracks(QList<czk::SubtitleTrack> tracks)
{
    m_local = std::move(tracks);
    rebuild();
}

// Dropping the old entry before prepending keeps one entry per identity, so attaching the same
// file twice only moves it to the front.
void SubtitleTrackList::putLocalFirst(const czk::SubtitleTrack &track)
{
    dropLocal(track);
    m_local.prepend(track);
    rebuild();
}

void SubtitleTrackList::dropLocal(const czk::SubtitleTrack &track)
{
    m_local.removeIf([&](const czk::SubtitleTrack &t) { return t.identity() == track.identity(); });
}

bool SubtitleTrackList::addDriveAdded(const czk::SubtitleTrack &track)
{
    // Compared by content key rather than identity, the same key by which rebuild() hides the
    // service's copy of the file.
    const bool listed = std::any_of(m_driveAdded.cbegin(), m_driveAdded.cend(),
                                    [&](const czk::SubtitleTrack &t) { return t.contentKey() == track.contentKey(); });
    if (listed)
        return false;
    m_driveAdded.prepend(track);
    rebuild();
    return true;
}

// The local tracks stay in m_local but leave the merged list until the next rebuild(). The current
// track, the one remembered before switching off and the user's pick are not reset here.
void SubtitleTrackList::clearSources()
{
    m_server.clear();
    m_folder.clear();
    m_driveAdded.clear();
    m_embedded.clear();
    if (!m_tracks.isEmpty()) {
        m_tracks.clear();
        m_changed();
    }
}

// The order of the appends is the order of the list, and trackToSwitchOn() falls back on the first
// entry, so moving a source can change which track is switched on.
void SubtitleTrackList::rebuild()
{
    QSet<QString> driveKeys;
    for (const czk::SubtitleTrack &track : m_driveAdded)
        driveKeys.insert(track.contentKey());
    QList<czk::SubtitleTrack> list = m_local;
    list += m_driveAdded;
    for (const czk::SubtitleTrack &track : m_server) {
        // The engine's own streams stand for the service's built-in entries.
        if (!m_embedded.isEmpty() && isServerBuiltinSubtitle(track))
            continue;
        if (driveKeys.contains(track.contentKey()))
            continue;
        list.append(track);
    }
    list += m_folder;
    list += m_embedded;
    m_tracks = std::move(list);
    // Only a changed language replaces the stored choice; other differences in the listed track
    // are not taken over. If the track is not in the new list, the choice stays as it is.
    if (m_current) {
        for (const czk::SubtitleTrack &track : m_tracks)
            if (track.identity() == m_current->identity()) {
                if (track.language != m_current->language)
                    m_current = track;
                break;
            }
    }
    m_changed();
}

// The position in `streams` becomes the number in the sid, which embeddedStream() reads back: the
// second stream is "embedded:1" and gives 1.
bool SubtitleTrackList::takeEmbeddedStreams(const std::vector<czk::FFSubtitleTrack> &streams)
{
    if (qsizetype(streams.size()) == m_embedded.size())
        return false;
    m_embedded.clear();
    for (size_t i = 0; i < streams.size(); ++i) {
        czk::SubtitleTrack track;
        track.sid = kEmbeddedPrefix + QString::number(i);
        track.title = streams[i].name;
        track.type = streams[i].isBitmap ? QStringLiteral("pgs") : QStringLiteral("ass");
        track.source = czk::SubtitleTrack::Source::builtin;
        m_embedded.append(track);
    }
    rebuild();
    return true;
}

void SubtitleTrackList::clearEmbedded()
{
    if (m_embedded.isEmpty())
        return;
    m_embedded.clear();
    rebuild();
}

// Only built-in entries advance the position. With a service list of external, built-in A,
// built-in B, asking for B reaches position 1 and returns m_embedded[1], or none if the engine
// knows just one stream.
std::optional<czk::SubtitleTrack> SubtitleTrackList::embeddedStandingFor(const czk::SubtitleTrack &builtin) const
{
    qsizetype position = 0;
    for (const czk::SubtitleTrack &track : m_server) {
        if (!isServerBuiltinSubtitle(track))
            continue;
        if (track.identity() == builtin.identity())
            return position < m_embedded.size() ? std::optional(m_embedded[position]) : std::nullopt;
        ++position;
    }
    return std::nullopt;
}

std::optional<int> SubtitleTrackList::embeddedStream(const czk::SubtitleTrack &track)
{
    if (!track.sid.startsWith(kEmbeddedPrefix))
        return std::nullopt;
    // A prefix without a valid number after it, such as "embedded:" alone, gives none instead of
    // stream 0.
    bool ok = false;
    const int n = track.sid.mid(kEmbeddedPrefix.size()).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<czk::SubtitleTrack> SubtitleTrackList::trackToSwitchOn() const
{
    if (m_tracks.isEmpty())
        return std::nullopt;
    // The listed track is returned rather than the remembered copy, so details refreshed since
    // then, such as the language, are used.
    for (const czk::SubtitleTrack &track : m_tracks)
        if (sameIdentity(m_beforeOff, track))
            return track;
    if (std::optional<czk::SubtitleTrack> best = bestSubtitle(m_tracks))
        return best;
    return m_tracks.front();
}

// A title with several Chinese marks still scores 2. "简英" gives 2 + 1 = 3, "Movie.en.srt" gives 1
// through the whole-word test, and a title without any mark gives 0.
int SubtitleTrackList::subtitleLanguageScore(const QString &title)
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

std::optional<czk::SubtitleTrack> SubtitleTrackList::bestSubtitle(const QList<czk::SubtitleTrack> &tracks)
{
    std::optional<czk::SubtitleTrack> best;
    int bestScore = 0;
    for (const czk::SubtitleTrack &track : tracks) {
        const int score = subtitleLanguageScore(track.title);
        // Strictly greater, starting from 0: scores of 0, 1, 3, 3 choose the third track, and a
        // list of zeros chooses none.
        if (score > bestScore) {
            best = track;
            bestScore = score;
        }
    }
    return best;
}

// Any one of the three signs is enough: the source, the title prefix or the end of the sid.
bool SubtitleTrackList::isServerBuiltinSubtitle(const czk::SubtitleTrack &track)
{
    return track.source == czk::SubtitleTrack::Source::builtin || track.title.startsWith(QStringLiteral("[内置字幕]"))
           || track.sid.toLower().endsWith(QLatin1String("builtin"));
}

bool SubtitleTrackList::namesAnotherVideo(const QString &subtitleName, const QString &playingName,
                                          const QStringList &videoNames)
{
    // A dot in first place is not taken as the start of an extension, so ".hidden" stays whole
    // instead of becoming an empty stem.
    const auto stem = [](const QString &name) {
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot > 0 ? name.left(dot) : name;
    };
    QString owner;
    // The longest match matters when one name begins another. For "Show 2.en.ass" both "Show.mkv"
    // and "Show 2.mkv" fit; the longer one becomes the owner, so the result is true while
    // "Show.mkv" plays and false while "Show 2.mkv" does.
    for (const QString &video : videoNames) {
        const QString base = stem(video);
        if (!base.isEmpty() && base.size() > stem(owner).size() && subtitleName.startsWith(base, Qt::CaseInsensitive))
            owner = video;
    }
    return !owner.isEmpty() && owner.compare(playingName, Qt::CaseInsensitive) != 0;
}

bool SubtitleTrackList::isPictureSubtitle(const QString &type, const std::optional<QUrl> &url)
{
    // The suffix is taken from the URL's path, so a query after the file name does not hide it,
    // and "A.SUP" counts as well.
    const QString lower = type.toLower();
    return lower == QLatin1String("sup") || lower == QLatin1String("pgs")
           || (url && QFileInfo(url->path()).suffix().toLower() == QLatin1String("sup"));
}

} // namespace quorvel
