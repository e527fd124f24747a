/*
 * Builds subtitle track records from a service list entry, a drive file or stored JSON, and
 * derives keys and a file name from them. Reading a list entry fills gaps with empty values, while
 * reading the stored form throws on them. toJson and decode must change together: a key that
 * decode newly requires makes records stored without it unreadable.
 */
#include "CoreZarnKit/video/SubtitleTrack.h"

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <algorithm>

namespace czk {

namespace {

const QString kFallbackName = QStringLiteral("subtitle");

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The extension of a file name (after its last dot), or empty.
QString pathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 does not count: ".srt" has no extension, while "a.b.srt" gives "srt".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

} // namespace

qint64 SubtitleTrack::toRaw(Source source)
{
    return static_cast<qint64>(source);
}

std::optional<SubtitleTrack::Source> SubtitleTrack::sourceFromRaw(qint64 raw)
{
    // The range has to match the enumerators, since the cast below checks nothing.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<Source>(raw);
}

SubtitleTrack SubtitleTrack::fromListEntry(const nlohmann::json &entry)
{
    using namespace strict;
    requireObject(entry, "subtitle");
    SubtitleTrack track;
    track.sid = optionalString(entry, "sid").value_or(QString());
    track.language = optionalString(entry, "language").value_or(QString());
    track.title = optionalString(entry, "title").value_or(QString());
    if (auto url = optionalString(entry, "url"))
        track.url = urlFromText(*url);
    track.type = optionalString(entry, "type").value_or(QString());
    const auto from = decodeOptionalMember<FlexibleInt>(entry, "from");
    // A missing "from" and a number outside the range, such as 7, both end as unknown instead of
    // failing the entry.
    track.source = sourceFromRaw(from ? from->value : 0).value_or(Source::unknown);
    track.sha1 = optionalString(entry, "sha1").value_or(QString());
    // Read for its type only: a present "file_id" must be a text.
    (void)optionalString(entry, "file_id");
    return track;
}

std::optional<SubtitleTrack> SubtitleTrack::fromCloudFile(const FileItem &file)
{
    static const QStringList kSubtitleExtensions = {QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                                    QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("sup"),
                                                    QStringLiteral("pgs")};
    if (file.isFolder || !file.pickCode || file.pickCode->isEmpty())
        return std::nullopt;
    // The two indexes close in from both ends, so " .SRT " becomes "srt"; a text of dots alone
    // becomes empty and is refused by the list.
    qsizetype from = 0, to = file.ext.size();
    const auto trimmed = [](QChar c) { return c == u'.' || c.isSpace(); };
    while (from < to && trimmed(file.ext.at(from)))
        ++from;
    while (to > from && trimmed(file.ext.at(to - 1)))
        --to;
    const QString extension = file.ext.mid(from, to - from).toLower();
    if (!kSubtitleExtensions.contains(extension))
        return std::nullopt;
    SubtitleTrack track;
    // Drive files share this sid, so it cannot tell them apart; identity() also needs the title.
    track.sid = QStringLiteral("0");
    track.title = file.name;
    track.type = extension;
    track.source = Source::external;
    track.sha1 = file.sha1.value_or(QString());
    // No url is set on such a track: the pick code alone makes isDownloadable() true.
    track.pickCode = *file.pickCode;
    return track;
}

bool SubtitleTrack::isLocal() const
{
    return sid.startsWith(localPrefix) || (url && url->isLocalFile());
}

bool SubtitleTrack::isDownloadable() const
{
    if (!pickCode.isEmpty())
        return true;
    if (!url)
        return false;
    const QString scheme = url->scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QString SubtitleTrack::identity() const
{
    // The separator keeps neighbouring fields from running together: sid "1" with title "23"
    // differs from sid "12" with title "3".
    return sid + QChar(0x1) + title + QChar(0x1) + (url ? url->toString(QUrl::FullyEncoded) : QString());
}

QString SubtitleTrack::contentKey() const
{
    // SHA-1 "ab12" with type "SRT" gives "AB12___srt", so the letter case of either field does not
    // split one file into two keys.
    return sha1.isEmpty() ? sid : sha1.toUpper() + QStringLiteral("___") + type.toLower();
}

QString SubtitleTrack::suggestedFileName() const
{
    QString base = title.trimmed();
    if (base.isEmpty() && url)
        base = url->fileName();
    if (base.isEmpty())
        base = kFallbackName;
    // Done after the fallbacks, so a name taken from the address is covered too: "a/b:c" becomes
    // "a_b_c".
    base.replace(u'/', u'_').replace(u'\\', u'_').replace(u':', u'_');
    QString name;
    for (const QChar c : std::as_const(base)) {
        // Format characters, such as zero-width and direction marks, go as well. Surrogate halves
        // have a category of their own, so characters beyond U+FFFF stay whole.
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            name += c;
    }
    // Tested after the filtering, because a title of control characters becomes empty only there;
    // "." and ".." would name directories.
    if (name.isEmpty() || name == u"." || name == u"..")
        name = kFallbackName;

    QString extension = type.toLower().trimmed();
    if (extension == u"pgs")
        extension = QStringLiteral("sup");
    if (extension.isEmpty() && url)
        extension = pathExtension(url->fileName()).toLower();
    // A format with other characters, such as "x/y", is not appended; otherwise it could bring
    // back the separators replaced above.
    if (extension.isEmpty() || !std::all_of(extension.begin(), extension.end(), isAsciiLetterOrDigit))
        return name;
    // With format "srt", "Film.SRT" stays as it is and "film.en" becomes "film.en.srt".
    if (pathExtension(name).toLower() == extension)
        return name;
    return name + u'.' + extension;
}

nlohmann::json SubtitleTrack::toJson() const
{
    using strict::toStd;
    nlohmann::json json = {{"sid", toStd(sid)},           {"language", toStd(language)}, {"title", toStd(title)},
                           {"type", toStd(type)},         {"source", toRaw(source)},     {"sha1", toStd(sha1)},
                           {"pickCode", toStd(pickCode)}};
    if (url)
        json["url"] = toStd(url->toString(QUrl::FullyEncoded));
    return json;
}

SubtitleTrack SubtitleTrack::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "subtitle track");
    SubtitleTrack track;
    track.sid = requiredString(value, "sid");
    track.language = requiredString(value, "language");
    track.title = requiredString(value, "title");
    track.type = requiredString(value, "type");
    track.sha1 = requiredString(value, "sha1");
    track.pickCode = requiredString(value, "pickCode");
    const auto source = sourceFromRaw(requiredInteger(value, "source"));
    // Unlike in fromListEntry, an unknown number fails the whole record here.
    if (!source)
        throw JsonDecodingError("subtitle track: unknown \"source\"");
    track.source = *source;
    if (auto text = optionalString(value, "url")) {
        track.url = urlFromText(*text);
        if (!track.url)
            throw JsonDecodingError("subtitle track: \"url\" is not an address");
    }
    return track;
}

} // namespace czk
