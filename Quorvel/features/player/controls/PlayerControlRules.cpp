/*
 * Turns playback values, pointer positions and subtitle tracks into the texts, colours, sizes and
 * bounded numbers that the player's controls use. The functions keep no state; SeekPreviewHover
 * alone remembers something, the last thumbnail bucket. Labels are built on the small tests beside
 * them, so a text and its highlight share one threshold. Visible words come partly from the app's
 * string table and partly as bare keys, which the badge colours compare by name.
 */
#include "Quorvel/features/player/controls/PlayerControlRules.h"

#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"

#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <cmath>

namespace quorvel::PlayerControlRules {

namespace {

const QColor kGold(231, 191, 62);

} // namespace

bool isCompact(double width)
{
    return width < kWideBarWidth;
}

QString formatPlaybackTime(double seconds)
{
    // NaN fails `seconds > 0`, so this one test stops negative, NaN and infinite times before the
    // cast to qint64, which is undefined for them.
    if (seconds != 0 && !(seconds > 0 && std::isfinite(seconds)))
        return QStringLiteral("00:00");
    const qint64 s = qint64(seconds);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // 3599.9 is cut to 3599 and reads "59:59"; 3600 reads "1:00:00", its hours without padding.
    if (s < 3600)
        return two(s % 3600 / 60) + u':' + two(s % 60);
    return QString::number(s / 3600) + u':' + two(s % 3600 / 60) + u':' + two(s % 60);
}

QString rateText(float rate)
{
    // Rounding to whole hundredths first absorbs float error: 1.25 gives 125, whose last digit
    // asks for two decimals; 1.5 gives 150 and one.
    const long hundredths = std::lround(double(rate) * 100);
    const QString number = QString::number(double(rate), 'f', hundredths % 10 == 0 ? 1 : 2);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@倍"), number);
}

bool isRateChosen(float cell, float rate)
{
    return std::abs(double(rate) - double(cell)) < 0.001;
}

bool isRateAccented(float rate)
{
    return !isRateChosen(1, rate);
}

QString rateButtonText(float rate)
{
    return isRateAccented(rate) ? rateText(rate) : czk::AppLanguageBundle::localized(QStringLiteral("倍速"));
}

QString chapterRowText(const QString &title, qsizetype index)
{
    if (!title.isEmpty())
        return title;
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 章"), qint64(index) + 1);
}

QString audioTrackRowText(const QString &title, qsizetype index)
{
    if (!title.isEmpty())
        return czk::VideoLanguageCatalog::trackLabel(title);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("音轨 %lld"), qint64(index) + 1);
}

bool isChapterCurrent(double start, double end, double time)
{
    // The half-open range keeps adjoining chapters apart: with one ending and the next starting at
    // 60, time 60 belongs to the next.
    return start <= time && time < end;
}

QString playButtonHelp(bool engineActive)
{
    return czk::AppLanguageBundle::localized(engineActive ? QStringLiteral("暂停 (空格)") : QStringLiteral("播放 (空格)"));
}

QString muteButtonHelp(float volume)
{
    return czk::AppLanguageBundle::localized(volume <= 0 ? QStringLiteral("取消静音") : QStringLiteral("静音"));
}

double iconButtonSquare(double iconSize)
{
    return std::max(iconSize + 14, 28.0);
}

double volumeAt(double x, double width)
{
    // A bar without width gives 0 instead of dividing by zero; a pointer beyond either end gives 0
    // or 1.
    return width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0;
}

QString definitionText(const DefinitionChoice &choice, const QList<czk::VideoDefinition> &definitions)
{
    // The choice of the original file wins before the list is looked at. What is returned stays
    // untranslated, because the badge colours match these names literally and a translated one
    // would fall through to gold.
    if (choice.origin)
        return QStringLiteral("原文件");
    if (definitions.isEmpty())
        return QStringLiteral("自动");
    for (const czk::VideoDefinition &definition : definitions)
        if (definition.bitrate == choice.bitrate)
            return definition.name;
    // The empty list has returned above, so back() has an element.
    return definitions.back().name;
}

QColor definitionBadgeColor(const QString &name)
{
    if (name == QStringLiteral("超清"))
        return QColor(30, 136, 229);
    if (name == QStringLiteral("高清"))
        return QColor(0, 191, 165);
    if (name == QStringLiteral("标清"))
        return QColor(105, 146, 166);
    return kGold;
}

QColor definitionBadgeTextColor(const QString &name)
{
    if (name == QStringLiteral("超清"))
        return QColor(0x64, 0xB5, 0xF6);
    if (name == QStringLiteral("标清"))
        return QColor(0x8F, 0xB4, 0xC6);
    return definitionBadgeColor(name);
}

std::optional<double> chapterMarkOffset(double start, double duration, double barWidth)
{
    if (duration <= 0 || start <= 0.5)
        return std::nullopt;
    // A chapter at 30 s of 120 s on a bar of 400 gets 0.25 * 400 - 1 = 99; a start past the end is
    // held at 399.
    return std::min(start / duration, 1.0) * barWidth - 1;
}

double previewWidth(bool pictureArea)
{
    return pictureArea ? 160 : 72;
}

double previewCentre(double pointerX, double overlayWidth, double width)
{
    // std::clamp needs its lower bound not above its upper one, which this test ensures. With a
    // preview of 160 in an overlay of 600, a pointer at 20 gives 80 and one at 590 gives 520.
    if (overlayWidth > width)
        return std::clamp(pointerX, width / 2, overlayWidth - width / 2);
    return overlayWidth / 2;
}

SeekPreviewHover::Outcome SeekPreviewHover::hover(std::optional<double> seconds, double duration)
{
    // Leaving forgets the bucket, so coming back to the same spot counts as new.
    if (!seconds) {
        m_lastBucket.reset();
        return Outcome::interaction;
    }
    const std::optional<qint64> bucket = czk::SeekThumbnailGeometry::bucket(*seconds, duration);
    // Optionals are compared whole: no bucket now and none remembered are equal too, and give
    // `none`.
    if (bucket == m_lastBucket)
        return Outcome::none;
    m_lastBucket = bucket;
    return duration > 0 ? Outcome::request : Outcome::interaction;
}

std::optional<double> watchedShare(qint64 position, qint64 length, bool playedToEnd)
{
    // Tested first, so a finished entry counts as fully watched even when its length or position
    // is 0.
    if (playedToEnd)
        return 1.0;
    if (length < 1 || position < 1)
        return std::nullopt;
    return std::min(double(position) / double(length), 1.0);
}

std::optional<QString> watchedText(qint64 position, qint64 length, bool playedToEnd)
{
    const std::optional<double> share = watchedShare(position, length, playedToEnd);
    if (!share)
        return std::nullopt;
    // Rounds to the nearest percent, so 299 of 300 already reads 100 and 1 of 300 reads 0. The
    // doubled sign in the format stands for one literal percent sign.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已观看%lld%%"), qint64(std::lround(*share * 100)));
}

int colorSliderValue(double position)
{
    return int(std::lround(position));
}

int skipLengthStepped(int seconds, bool longer)
{
    // The clamp follows the step, so 3 shortened gives 0 and 598 lengthened gives 600.
    return std::clamp(seconds + (longer ? 5 : -5), 0, kMaxSkipSeconds);
}

int committedSkipLength(qint64 typed)
{
    // The minimum is taken in 64 bits before narrowing, so a huge typed number becomes 600 instead
    // of wrapping in an int.
    return typed < 1 ? 0 : int(std::min<qint64>(typed, kMaxSkipSeconds));
}

QString gainText(float gain)
{
    return QString::number(qint64(double(gain) * 100)) + u'%';
}

double committedAudioDelay(double typed)
{
    // Scaling by ten around the rounding keeps one decimal: 1.26 becomes 12.6, then 13, then 1.3.
    // A typed 7 ends at 5.
    return std::clamp(double(std::lround(typed * 10)) / 10, -5.0, 5.0);
}

bool bandValueIsZero(float gain)
{
    // Half of the last decimal shown: anything smaller would print as "+0.0" or "-0.0" in
    // bandValueText.
    return std::abs(gain) < 0.05f;
}

QString bandValueText(float gain)
{
    if (bandValueIsZero(gain))
        return QStringLiteral("0");
    // The sign is written here and the digits come from the magnitude, so a negative gain gets one
    // minus.
    return (gain > 0 ? u'+' : u'-') + QString::number(std::abs(double(gain)), 'f', 1);
}

QString bandBubbleText(float gain)
{
    const bool whole = std::abs(double(gain) - std::trunc(double(gain))) < 0.05;
    const QString number = QString::number(double(gain), 'f', whole ? 0 : 1);
    // Just the plus is added by hand; QString::number already writes the minus.
    return gain > 0 ? u'+' + number : number;
}

float bandGainAt(double y, double height)
{
    // The travel leaves 9 points free at both ends and is at least 1, so a very low slider can't
    // divide by zero. At height 138 the travel is 120, and y = 39 gives r = 0.25 and a gain of 12
    // - 6 = 6.
    const double travel = std::max(height - 18, 1.0);
    const double r = (y - 9) / travel;
    const double gain = r < 0 ? 12 : 12 - 24 * std::min(r, 1.0);
    // Doubling, rounding and halving gives the half steps: 6.3 becomes 12.6, then 13, then 6.5.
    return float(double(std::lround(gain * 2)) / 2);
}

QList<czk::SubtitleTrack> builtinTracks(const QList<czk::SubtitleTrack> &tracks)
{
    QList<czk::SubtitleTrack> out;
    std::copy_if(tracks.cbegin(), tracks.cend(), std::back_inserter(out),
                 [](const czk::SubtitleTrack &t) { return t.source == czk::SubtitleTrack::Source::builtin; });
    return out;
}

QList<czk::SubtitleTrack> externalTracks(const QList<czk::SubtitleTrack> &tracks)
{
    // The test is the exact opposite of builtinTracks', so a track lands in one of the two lists
    // and never in both; online tracks land here.
    QList<czk::SubtitleTrack> out;
    std::copy_if(tracks.cbegin(), tracks.cend(), std::back_inserter(out),
                 [](const czk::SubtitleTrack &t) { return t.source != czk::SubtitleTrack::Source::builtin; });
    return out;
}

bool prefersExternalList(const std::optional<czk::SubtitleTrack> &current, const QList<czk::SubtitleTrack> &tracks)
{
    if (current)
        return current->source != czk::SubtitleTrack::Source::builtin;
    return builtinTracks(tracks).isEmpty();
}

QString emptyListText(bool external)
{
    return czk::AppLanguageBundle::localized(external ? QStringLiteral("暂无外挂字幕") : QStringLiteral("视频没有内置字幕"));
}

QString subtitleLabel(const czk::SubtitleTrack &track)
{
    // A missing language is passed as no value, not as an empty string.
    return czk::VideoLanguageCatalog::subtitleTrackLabel(
        track.title, track.language.isEmpty() ? std::nullopt : std::optional<QString>(track.language));
}

namespace {

// A stream of the media itself as the playback core names it: its own "title" tag, with
// " (language)" after it when the stream has both, or "字幕 N" and the language when it has no title.
const QRegularExpression kUntitledStream(QStringLiteral("^字幕 \\d+( \\(.*\\))?$"));
// Matches a closing language code such as " (en)" or " (zh-Hans)"; a longer remark such as "
// (Director)" is left alone.
const QRegularExpression kStreamLanguage(QStringLiteral(" \\([A-Za-z]{2,3}(-[A-Za-z0-9]+)?\\)$"));

} // namespace

QString subtitleDisplayTitle(const czk::SubtitleTrack &track)
{
    const QString title = track.title.trimmed();
    if (track.source != czk::SubtitleTrack::Source::builtin && !title.isEmpty())
        return title;
    // A stream of the media with a title of its own is listed by it ("简体中文", "Commentary"),
    // so that two streams of one language tell apart; the language reads in the row's detail.
    if (track.sid.startsWith(QStringLiteral("embedded:")) && !title.isEmpty() && !kUntitledStream.match(title).hasMatch()) {
        // "Commentary (en)" becomes "Commentary". remove() changes the string in place, hence the
        // copy of the const title.
        const QString own = QString(title).remove(kStreamLanguage).trimmed();
        if (!own.isEmpty())
            return own;
    }
    // Reached by files without a title, and by streams that merely carry a numbered name such as
    // "字幕 2 (en)".
    const QString label = subtitleLabel(track);
    return label.isEmpty() ? track.sid : label;
}

QString subtitleTrackName(const czk::SubtitleTrack &track)
{
    const QString label = subtitleLabel(track);
    return label.isEmpty() ? czk::AppLanguageBundle::localized(QStringLiteral("其他")) : label;
}

QString subtitleSourceLabel(const czk::SubtitleTrack &track, const QList<czk::SubtitleTrack> &driveAdded)
{
    using Source = czk::SubtitleTrack::Source;
    const auto localized = [](const char16_t *key) { return czk::AppLanguageBundle::localized(QString::fromUtf16(key)); };
    if (track.source == Source::online)
        return localized(u"在线字幕");
    if (track.source == Source::builtin)
        return localized(u"视频自带字幕");
    // An external track with neither a URL nor a pick code has no drive origin to name, so it
    // counts as local even when isLocal() says otherwise.
    if (track.source == Source::external && (track.isLocal() || (!track.url && track.pickCode.isEmpty())))
        return localized(u"电脑本地");
    // Tracks are matched by identity(), so the entry in `driveAdded` need not equal this one in
    // its other fields.
    const bool added = std::any_of(driveAdded.cbegin(), driveAdded.cend(),
                                   [&](const czk::SubtitleTrack &t) { return t.identity() == track.identity(); });
    return localized(added ? u"网盘添加" : u"与视频同文件夹");
}

QString styleRowValue(int position)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("标准 · %@"), SubtitleDisplaySettings::positionLabel(position));
}

} // namespace quorvel::PlayerControlRules
