/*
 * Derives the texts that list entries show and converts entries and section names for their users.
 * Both libraries share the work: templates cover the two section enums and the file conversion,
 * and the functions in medialibrary work on plain values. The display title feeds the others,
 * since the artist hint and the file record's name and extension are taken from it rather than
 * from the raw file name.
 */
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"

namespace czk {

namespace {

// What the title rule counts as a run of white space: tab, line feed, form feed, carriage
// return and every Unicode separator.
bool isRunSpace(QChar c)
{
    switch (c.unicode()) {
    case u'\t': case u'\n': case u'\f': case u'\r':
        return true;
    default:
        break;
    }
    const auto category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// Blanks, tabs and space separators; line breaks stay.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Used in place of QString::trimmed, which would also take line breaks off the ends. A text of
// blanks only ends with start equal to end and gives an empty string.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Both keys must be present and non-empty, or there is no file to hand over. The name is the
// display title, so its white space may differ from that of the stored file name. An unknown size
// becomes 0, whereas an unknown duration stays unset.
template<typename Item>
std::optional<FileItem> entryAsFileItem(const Item &entry)
{
    if (!entry.pickCode || entry.pickCode->isEmpty() || !entry.fileId || entry.fileId->isEmpty())
        return std::nullopt;
    const QString name = entry.displayTitle();
    FileItem file;
    file.id = *entry.fileId;
    file.name = name;
    file.size = entry.fileSize.value_or(0);
    file.modifiedTime = entry.createdTime;
    file.ext = medialibrary::pathExtension(name);
    file.sha1 = entry.sha1;
    file.pickCode = entry.pickCode;
    file.thumbURL = entry.coverURL;
    file.playDuration = entry.duration;
    return file;
}

// Works for either enum because both name their cases alike; the overload of toRaw is picked by
// the type of Section.
template<typename Section>
std::optional<Section> sectionFromRaw(const QString &raw)
{
    for (const Section section : {Section::recent, Section::collection, Section::added, Section::unlistened}) {
        if (toRaw(section) == raw)
            return section;
    }
    return std::nullopt;
}

} // namespace

QString toRaw(ListenSection section)
{
    switch (section) {
    case ListenSection::recent: return QStringLiteral("recent");
    case ListenSection::collection: return QStringLiteral("collection");
    case ListenSection::added: return QStringLiteral("added");
    case ListenSection::unlistened: return QStringLiteral("unlistened");
    }
    return {};
}

// The cast goes by position, so both enums must keep the same cases in the same order.
QString toRaw(WatchSection section)
{
    return toRaw(static_cast<ListenSection>(section));
}

std::optional<ListenSection> listenSectionFromRaw(const QString &raw)
{
    return sectionFromRaw<ListenSection>(raw);
}

std::optional<WatchSection> watchSectionFromRaw(const QString &raw)
{
    return sectionFromRaw<WatchSection>(raw);
}

QString title(ListenSection section)
{
    switch (section) {
    case ListenSection::recent: return QStringLiteral("最近在听");
    case ListenSection::collection: return QStringLiteral("自建听单");
    case ListenSection::added: return QStringLiteral("最近添加");
    case ListenSection::unlistened: return QStringLiteral("还未听过");
    }
    return {};
}

QString title(WatchSection section)
{
    switch (section) {
    case WatchSection::recent: return QStringLiteral("最近观看");
    case WatchSection::collection: return QStringLiteral("自建合集");
    case WatchSection::added: return QStringLiteral("最近添加");
    case WatchSection::unlistened: return QStringLiteral("还未看过");
    }
    return {};
}

namespace medialibrary {

// For example, 65 gives "01:05" and 3725 gives "1:02:05". Hours are not padded and have no upper
// limit.
std::optional<QString> clockText(std::optional<qint64> seconds)
{
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    const qint64 d = *seconds;
    const qint64 hours = d / 3600;
    const qint64 minutes = (d % 3600) / 60;
    const qint64 rest = d % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (d < 3600)
        return two(minutes) + u':' + two(rest);
    return QString::number(hours) + u':' + two(minutes) + u':' + two(rest);
}

QString displayTitle(const std::optional<QString> &fileName, const QString &title)
{
    const QString &source = fileName && !fileName->isEmpty() ? *fileName : title;
    QString collapsed;
    collapsed.reserve(source.size());
    bool inRun = false;
    for (const QChar c : source) {
        // Only the first character of a run adds a blank, so a tab followed by two spaces becomes
        // one blank.
        if (isRunSpace(c)) {
            if (!inRun)
                collapsed += u' ';
            inRun = true;
        } else {
            collapsed += c;
            inRun = false;
        }
    }
    return collapsed.trimmed();
}

// The first separator decides: "A - B - C" gives "A". A hyphen without a blank on both sides does
// not split, so "A-B" gives nothing.
std::optional<QString> artistHint(const QString &displayTitle)
{
    const qsizetype at = displayTitle.indexOf(QStringLiteral(" - "));
    if (at < 0)
        return std::nullopt;
    QString artist = trimmedBlanks(displayTitle.left(at));
    if (artist.isEmpty())
        return std::nullopt;
    return artist;
}

QString pathExtension(const QString &name)
{
    // Slashes at the end are dropped first, so "dir/a.tar.gz/" gives "gz". The size check keeps a
    // lone "/", which then yields an empty component. A leading full stop counts as well: ".cfg"
    // gives "cfg".
    QString component = name;
    while (component.size() > 1 && component.endsWith(u'/'))
        component.chop(1);
    component = component.mid(component.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot < 0 ? QString() : component.mid(dot + 1);
}

} // namespace medialibrary

std::optional<FileItem> MediaEntry::asFileItem() const
{
    return entryAsFileItem(*this);
}

} // namespace czk
