/*
 * Turns the bytes of a subtitle file into cues sorted by start time and finds the one to show at a
 * given moment. Bytes are first decoded to text; parse then unifies line ends, picks a reader by
 * the type or, failing that, by the content, and sorts what it finds. The readers work on views
 * into that text and collect through Found, which enforces the limits. Lines or blocks they cannot
 * read are skipped rather than reported, so an unreadable file gives an empty list. The lookup
 * relies on the order parse leaves.
 */
#include "CoreZarnKit/video/SubtitleParser.h"

#include "CoreZarnKit/support/EbookText.h"

#include <QRegularExpression>
#include <QStringList>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace czk::SubtitleParser {

namespace {

// Runs from "{" to the next "}", across line breaks too, without nesting: "{a{b}c}" leaves "c}".
// An unclosed brace stays in the text.
const QRegularExpression &braceBlock()
{
    static const QRegularExpression expression(QStringLiteral("\\{[^}]*\\}"));
    return expression;
}

// Needs at least one character inside, so "<>" stays, but ordinary text such as "a < b > c" loses
// its middle.
const QRegularExpression &tag()
{
    static const QRegularExpression expression(QStringLiteral("<[^>]+>"));
    return expression;
}

// Brace blocks go first, then the escapes become real characters, and trimming comes last so that
// breaks and hard spaces at the ends vanish too. "Hi\N{\i1}you" becomes "Hi" and "you" on two
// lines; text made only of markup comes out empty, which the ASS reader takes as no cue.
QString cleanEventText(QString text)
{
    text.remove(braceBlock());
    text.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\h"), QStringLiteral(" "));
    return stripMarkup(text).trimmed();
}

// Spaces and tabs, not line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Returns a view into the given text, so that text must outlive the result. The byte order mark is
// trimmed only on request.
QStringView trimBlanks(QStringView text, bool alsoBom = false)
{
    qsizetype from = 0, to = text.size();
    const auto trimmed = [alsoBom](QChar c) { return isBlank(c) || (alsoBom && c == QChar(0xFEFF)); };
    while (from < to && trimmed(text.at(from)))
        ++from;
    while (to > from && trimmed(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// ASCII digits only; QChar::isDigit would also accept digits of other scripts, which the later
// conversion from Latin-1 cannot read.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A finite decimal number over the whole text: sign, digits, fraction, exponent. A number
// that overflows to infinity is no number. In a time, "," stands for ".".
std::optional<double> number(QStringView text, bool commaIsPoint = false)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && (text[i] == u'.' || (commaIsPoint && text[i] == u','))) {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // By now the text holds only ASCII characters and at most one comma, so the conversion loses
    // nothing and "12,5" becomes "12.5".
    QByteArray latin = text.toLatin1();
    if (commaIsPoint)
        latin.replace(',', '.');
    bool ok = false;
    const double value = latin.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An empty text or a lone sign is no integer.
bool isInteger(QStringView text)
{
    qsizetype i = (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
    if (i == text.size())
        return false;
    return std::all_of(text.begin() + i, text.end(), isDigit);
}

// Takes "m:s" or "h:m:s" and folds from the left: "01:02:03,5" goes 1, 62, 3723.5. Pieces are not
// held below 60, so "90:00" is 5400. Blanks are not trimmed here and make the time unreadable.
std::optional<double> timeOf(QStringView text)
{
    const QList<QStringView> pieces = text.split(u':');
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    double total = 0;
    for (const QStringView piece : pieces) {
        const auto value = number(piece, true);
        if (!value)
            return std::nullopt;
        total = total * 60 + *value;
    }
    return total;
}

QString normalizedLineEnds(QString text)
{
    // The pair must go before the single "\r"; otherwise each "\r\n" would become two breaks, and
    // the SRT reader would see a blank line after every line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Calls `visit` with each piece of the text between separators (empty pieces too) until it
// answers false. The pieces are views into the text: a file is never copied piece by piece.
template <typename Visit>
void forEachPiece(QStringView text, QStringView separator, Visit &&visit)
{
    // Text without a separator, even empty text, is visited once as a single piece. The separator
    // must not be empty, since the search would then never move on.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (!visit(text.mid(from, (at < 0 ? text.size() : at) - from)) || at < 0)
            return;
        from = at + separator.size();
    }
}

// Counting the breaks first allows a single allocation. The views are good only while the text
// lives.
std::vector<QStringView> linesOf(QStringView text)
{
    std::vector<QStringView> lines;
    lines.reserve(size_t(text.count(u'\n') + 1));
    forEachPiece(text, u"\n", [&](QStringView line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

// The cues a reader has found, within the bounds of a real file: a cue whose start or end lies
// outside them is skipped, and reading stops at the most cues a file may hold.
class Found {
public:
    bool full() const { return m_cues.size() >= kMaxCues; }
    void add(double start, double end, QString text)
    {
        // The limit is tested here as well as in the readers' loops, so no caller can exceed it.
        // Negative times are bounded by their magnitude.
        if (full() || std::abs(start) > kMaxCueTime || std::abs(end) > kMaxCueTime)
            return;
        m_cues.append({start, end, std::move(text)});
    }
    bool isEmpty() const { return m_cues.isEmpty(); }
    // Moves the list out, so it is the last call on a reader's collection.
    QList<SubtitleCue> take() { return std::move(m_cues); }

private:
    QList<SubtitleCue> m_cues;
};

// The smallest multiple of 256 that, added to `value`, brings it to at least `floor`. Taken in
// one step, so that an absurd time cannot keep a loop going.
double wrapSteps(double value, double floor)
{
    // Written as a negation so that a NaN also ends here with 0. With value 3 and floor 250 the
    // gap is 247, which rounds up to one step, and 256 is returned.
    if (!(floor > value))
        return 0;
    double added = std::ceil((floor - value) / 256) * 256;
    // Rounding may leave it one step short at ordinary magnitudes.
    for (int i = 0; i < 2 && floor > value + added; ++i)
        added += 256;
    return added;
}

QList<SubtitleCue> readASS(QStringView text)
{
    static const QString kDialogue = QStringLiteral("dialogue:");
    Found cues;
    // Answering true moves on to the next line, so a line that is no event, or is malformed, is
    // passed over; false ends the reading once the limit is reached.
    forEachPiece(text, u"\n", [&](QStringView raw) {
        const QStringView line = trimBlanks(raw);
        if (!line.startsWith(kDialogue, Qt::CaseInsensitive))
            return true;
        const QStringView rest = line.mid(kDialogue.size());
        // Pieces 1 and 2 are the times; the text runs from piece 9 on, commas and all.
        qsizetype commas[9];
        qsizetype at = -1;
        // Nine commas must be found or the line is skipped. In "Dialogue:
        // 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hi, you" the ninth stands just before "Hi", so
        // the cue runs from 1 to 2.5 and keeps the comma in its text.
        for (qsizetype &comma : commas) {
            at = rest.indexOf(u',', at + 1);
            if (at < 0)
                return true;
            comma = at;
        }
        const auto start = timeOf(trimBlanks(rest.mid(commas[0] + 1, commas[1] - commas[0] - 1)));
        const auto end = timeOf(rest.mid(commas[1] + 1, commas[2] - commas[1] - 1));
        if (!start || !end)
            return true;
        QString cueText = cleanEventText(rest.mid(commas[8] + 1).toString());
        if (!cueText.isEmpty())
            cues.add(*start, *end, std::move(cueText));
        return !cues.full();
    });
    return cues.take();
}

QList<SubtitleCue> readSRT(QStringView text)
{
    static const QString kArrow = QStringLiteral("-->");
    Found cues;
    // Blocks end at an empty line. Several empty lines in a row leave stray breaks on the pieces,
    // which the trimming removes.
    forEachPiece(text, u"\n\n", [&](QStringView rawBlock) {
        const QStringView block = rawBlock.trimmed();
        if (block.isEmpty() || block.startsWith(u"WEBVTT") || block.startsWith(u"NOTE"))
            return true;
        // The first line with an arrow is the timing line; the text is every line after it.
        QStringView timing;
        QStringView body;
        bool found = false;
        forEachPiece(block, u"\n", [&](QStringView line) {
            if (!line.contains(kArrow))
                return true;
            found = true;
            timing = line;
            // The line is a view into the block, so the pointer difference is its offset, and the
            // 1 steps over the line break. When the timing line is the last one, this lies past
            // the block's end and the body stays empty.
            const qsizetype after = (line.data() - block.data()) + line.size() + 1;
            body = after < block.size() ? block.mid(after) : QStringView();
            return false;
        });
        if (!found)
            return true;
        const qsizetype arrow = timing.indexOf(kArrow);
        QStringView endSide = timing.mid(arrow + kArrow.size());
        if (const qsizetype second = endSide.indexOf(kArrow); second >= 0)
            endSide = endSide.left(second);
        const QStringView endText = trimBlanks(endSide);
        // Whatever follows the end time after a blank is dropped: "00:01.000 --> 00:02.500
        // align:start" is read as 1 to 2.5.
        const qsizetype blank = std::find_if(endText.begin(), endText.end(), isBlank) - endText.begin();
        const auto start = timeOf(trimBlanks(timing.left(arrow)));
        const auto end = timeOf(endText.left(blank));
        if (!start || !end)
            return true;
        QString cueText = stripMarkup(body.toString()).trimmed();
        if (!cueText.isEmpty())
            cues.add(*start, *end, std::move(cueText));
        return !cues.full();
    });
    return cues.take();
}

// "<integer> <non-negative number>", blanks between.
std::optional<double> indexedTime(QStringView text)
{
    // Only spaces separate the two numbers, and the decimal sign must be a point: "12 3.5" gives
    // 3.5, while "12 3,5" and "12 -1" give nothing.
    const QList<QStringView> pieces = text.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || !isInteger(pieces[0]))
        return std::nullopt;
    const auto time = number(pieces[1]);
    return time && *time >= 0 ? time : std::nullopt;
}

// Start lines "<n> <time>\ ~:\<text>" and end lines "<n> <time>", the times wrapping at 256 s.
QList<SubtitleCue> readWrappedTime(const std::vector<QStringView> &lines)
{
    static const QString kMarker = QStringLiteral("\\ ~:\\");
    struct Start {
        double time;
        QStringView text;
    };
    const auto startLine = [](QStringView line) -> std::optional<Start> {
        const QStringView trimmed = trimBlanks(line, true);
        const qsizetype marker = trimmed.indexOf(kMarker);
        if (marker < 0)
            return std::nullopt;
        const auto time = indexedTime(trimmed.left(marker));
        if (!time)
            return std::nullopt;
        return Start{*time, trimmed.mid(marker + kMarker.size())};
    };
    // Without a single start line the file is in another format; the empty result lets readSub try
    // its next reader.
    if (std::none_of(lines.begin(), lines.end(), [&](QStringView l) { return startLine(l).has_value(); }))
        return {};

    Found cues;
    double wrap = 0, lastStart = 0, pendingStart = 0;
    std::optional<QString> pendingText;
    for (const QStringView line : lines) {
        if (cues.full())
            break;
        if (const auto start = startLine(line)) {
            // A start earlier than the last one is taken as a wrap of the clock. After 250, a raw
            // 3 adds 256 and becomes 259; the offset is kept for all later lines.
            wrap += wrapSteps(wrap + start->time, lastStart);
            pendingStart = wrap + start->time;
            lastStart = pendingStart;
            // A new start line replaces one that is still waiting for its end, so that earlier
            // text is dropped.
            pendingText = stripMarkup(start->text.toString()).trimmed();
            continue;
        }
        if (!pendingText)
            continue;
        const auto endTime = indexedTime(trimBlanks(line));
        // A line that is neither start nor end leaves the waiting text in place, so the end may
        // come further down.
        if (!endTime)
            continue;
        double end = *endTime + wrap;
        // The end may itself lie past a wrap: start 250 with raw end 2 gives 258. The shared
        // offset is left alone, since the next start line works out its own step.
        end += wrapSteps(end, pendingStart);
        // "while start > end" leaves end equal to start when it lands there: no cue then.
        if (!pendingText->isEmpty() && end > pendingStart)
            cues.add(pendingStart, end, *pendingText);
        // Each start takes one end; further end lines are ignored until another start appears.
        pendingText.reset();
    }
    return cues.take();
}

struct Span {
    double start;
    double end;
    QStringView rest;
};

std::optional<std::pair<double, double>> subViewerTiming(QStringView line)
{
    // The first comma parts the two times, so a fraction in the start time has to be written with
    // a point, as in "00:00:01.50,00:00:03.00".
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const auto start = timeOf(trimBlanks(line.left(comma)));
    const auto end = start ? timeOf(trimBlanks(line.mid(comma + 1))) : std::nullopt;
    if (!end)
        return std::nullopt;
    return std::pair{*start, *end};
}

// Reads "{start}{end}text", the two braces directly joined. A field with a colon is a clock time;
// any other is a frame number counted at 25 per second, so "{25}{50}Hi" runs from 1 to 2.
std::optional<Span> microDVD(QStringView line)
{
    if (!line.startsWith(u'{'))
        return std::nullopt;
    const qsizetype first = line.indexOf(u'}');
    if (first < 0 || first + 1 >= line.size() || line.at(first + 1) != u'{')
        return std::nullopt;
    const qsizetype second = line.indexOf(u'}', first + 2);
    if (second < 0)
        return std::nullopt;
    const auto field = [](QStringView text) -> std::optional<double> {
        if (text.contains(u':'))
            return timeOf(text);
        const auto frames = number(trimBlanks(text));
        if (!frames || *frames < 0)
            return std::nullopt;
        return *frames / 25;
    };
    const auto start = field(line.mid(1, first - 1));
    const auto end = start ? field(line.mid(first + 2, second - first - 2)) : std::nullopt;
    if (!end)
        return std::nullopt;
    return Span{*start, *end, line.mid(second + 1)};
}

// A "|" stands for a line break inside one cue. It is replaced before trimming, so bars at the
// ends leave no empty lines.
QString lineText(QString text)
{
    text.replace(u'|', u'\n');
    return stripMarkup(text).trimmed();
}

QList<SubtitleCue> readSubViewerAndMicroDVD(const std::vector<QStringView> &lines)
{
    Found cues;
    size_t i = 0;
    while (i < lines.size() && !cues.full()) {
        const QStringView line = trimBlanks(lines[i]);
        // Blank lines and lines opening with "[" carry no cue outside a text block.
        if (line.isEmpty() || line.startsWith(u'[')) {
            ++i;
            continue;
        }
        if (const auto timing = subViewerTiming(line)) {
            QString joined;
            size_t next = i + 1;
            // Text runs until a blank line or the next timing line of either format, so cues need
            // no blank line between them. The index ends at least one past the timing line, which
            // guarantees progress even when no text follows.
            for (; next < lines.size(); ++next) {
                const QStringView textLine = trimBlanks(lines[next]);
                if (textLine.isEmpty() || subViewerTiming(textLine) || microDVD(textLine))
                    break;
                if (next > i + 1)
                    joined += u'\n';
                joined += textLine;
            }
            const QString text = lineText(std::move(joined));
            if (!text.isEmpty() && timing->first < timing->second)
                cues.add(timing->first, timing->second, text);
            i = next;
            continue;
        }
        if (const auto span = microDVD(line)) {
            const QString text = lineText(span->rest.toString());
            if (!text.isEmpty() && span->start < span->end)
                cues.add(span->start, span->end, text);
        }
        ++i;
    }
    return cues.take();
}

QList<SubtitleCue> readSub(QStringView text)
{
    const std::vector<QStringView> lines = linesOf(text);
    // One type name covers several formats, so the readers are tried in turn and the first to find
    // any cue wins. The last gets the whole text because it needs the empty lines between blocks.
    QList<SubtitleCue> cues = readWrappedTime(lines);
    if (cues.isEmpty())
        cues = readSubViewerAndMicroDVD(lines);
    if (cues.isEmpty())
        cues = readSRT(text);
    return cues;
}

} // namespace

// At least one colon is required: "1:30" gives 90, a bare "90" gives nothing.
std::optional<double> timestamp(const QString &text)
{
    return timeOf(text);
}

// Maps a charset name or alias to its IANA name through ICU. No name, "auto" and a name ICU cannot
// map all give none, which makes decodeText work the encoding out from the bytes.
std::optional<QString> encoding(const std::optional<QString> &named)
{
    if (!named || named->isEmpty() || named->compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = named->toLatin1();
    const char *standard = ucnv_getStandardName(name.constData(), "IANA", &status);
    if (U_FAILURE(status) || !standard)
        return std::nullopt;
    return QString::fromLatin1(standard);
}

QString decodeText(const QByteArray &bytes, const std::optional<QString> &named)
{
    // A named charset is tried first, but if it cannot decode the bytes the detection below still
    // runs, so a wrong name need not cost the user the subtitle.
    if (const auto charset = encoding(named)) {
        if (auto text = EbookText::decode(bytes, charset->toLatin1().constData()))
            return *text;
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // The order goes from strict to lax. UTF-8 has a form that other encodings seldom match by
    // chance, whereas UTF-8 bytes can often pass as GB18030. Latin-1 comes last because it gives
    // every byte a character and so always yields a text.
    if (auto text = EbookText::decodeUtf8(body, true))
        return *text;
    if (auto text = EbookText::decode(body, "GB18030"))
        return *text;
    return EbookText::decodeLatin1(body);
}

QList<SubtitleCue> parse(const QString &text, const QString &type)
{
    const QString kind = type.toLower();
    const QString lines = normalizedLineEnds(text);
    QList<SubtitleCue> cues;
    if (kind == u"ass" || kind == u"ssa")
        cues = readASS(lines);
    else if (kind == u"vtt" || kind == u"webvtt" || kind == u"srt")
        cues = readSRT(lines);
    else if (kind == u"sub")
        cues = readSub(lines);
    else if (text.contains(QStringLiteral("[Events]")) || text.contains(QStringLiteral("dialogue:"), Qt::CaseInsensitive))
        cues = readASS(lines);
    else
        cues = readSRT(lines);
    // The lookup's binary search needs this order. A stable sort keeps cues with the same start in
    // file order.
    std::stable_sort(cues.begin(), cues.end(), [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
    return cues;
}

std::optional<SubtitleCue> cue(double at, const QList<SubtitleCue> &cues)
{
    // Finds the first cue starting after the moment; the one before it has the latest start not
    // later than it, and only that one is considered. The end is exclusive: a cue from 3 to 4
    // shows at 3 but not at 4.
    const auto after = std::upper_bound(cues.begin(), cues.end(), at, [](double t, const SubtitleCue &c) { return t < c.start; });
    if (after == cues.begin())
        return std::nullopt;
    const SubtitleCue &showing = *(after - 1);
    if (at < showing.end)
        return showing;
    return std::nullopt;
}

QString stripMarkup(const QString &text)
{
    QString result = text;
    result.remove(tag());
    result.remove(braceBlock());
    return result;
}

// An event with the "Dialogue:" prefix has its text from piece 9 on, one without it from piece 8:
// "0,0,Default,,0,0,0,,Hi, you" gives "Hi, you". With too few pieces the whole remainder is
// cleaned and returned instead of being lost.
QString plainText(const QString &fromASS)
{
    const QString line = fromASS.trimmed();
    static const QString kDialogue = QStringLiteral("dialogue:");
    QString text;
    if (line.toLower().startsWith(kDialogue)) {
        const QString rest = line.mid(kDialogue.size());
        const QStringList pieces = rest.split(u',');
        text = pieces.size() > 9 ? pieces.mid(9).join(u',') : rest;
    } else {
        const QStringList pieces = line.split(u',');
        text = pieces.size() >= 9 ? pieces.mid(8).join(u',') : line;
    }
    return cleanEventText(text);
}

} // namespace czk::SubtitleParser
