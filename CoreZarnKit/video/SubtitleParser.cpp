#include "CoreZarnKit/video/SubtitleParser.h"

#include "CoreZarnKit/ebook/EbookText.h"

#include <QRegularExpression>
#include <QStringList>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cmath>

namespace czk::SubtitleParser {

namespace {

const QRegularExpression &braceBlock()
{
    static const QRegularExpression expression(QStringLiteral("\\{[^}]*\\}"));
    return expression;
}

const QRegularExpression &tag()
{
    static const QRegularExpression expression(QStringLiteral("<[^>]+>"));
    return expression;
}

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

QString trimBlanks(const QString &text, bool alsoBom = false)
{
    qsizetype from = 0, to = text.size();
    const auto trimmed = [alsoBom](QChar c) { return isBlank(c) || (alsoBom && c == QChar(0xFEFF)); };
    while (from < to && trimmed(text.at(from)))
        ++from;
    while (to > from && trimmed(text.at(to - 1)))
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A finite decimal number over the whole text: sign, digits, fraction, exponent. A number
// that overflows to infinity is no number.
std::optional<double> number(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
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
    bool ok = false;
    const double value = text.toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isInteger(QStringView text)
{
    qsizetype i = (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
    if (i == text.size())
        return false;
    return std::all_of(text.begin() + i, text.end(), isDigit);
}

QString normalizedLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The smallest multiple of 256 that, added to `value`, brings it to at least `floor`. Taken in
// one step, so that an absurd time cannot keep a loop going.
double wrapSteps(double value, double floor)
{
    if (!(floor > value))
        return 0;
    double added = std::ceil((floor - value) / 256) * 256;
    // Rounding may leave it one step short at ordinary magnitudes.
    for (int i = 0; i < 2 && floor > value + added; ++i)
        added += 256;
    return added;
}

QList<SubtitleCue> readASS(const QString &text)
{
    static const QString kDialogue = QStringLiteral("dialogue:");
    QList<SubtitleCue> cues;
    for (const QString &raw : normalizedLineEnds(text).split(u'\n')) {
        const QString line = trimBlanks(raw);
        if (!line.startsWith(kDialogue, Qt::CaseInsensitive))
            continue;
        const QStringList pieces = line.mid(kDialogue.size()).split(u',');
        if (pieces.size() < 10)
            continue;
        const auto start = timestamp(trimBlanks(pieces[1]));
        const auto end = timestamp(pieces[2]);
        if (!start || !end)
            continue;
        QString cueText = cleanEventText(pieces.mid(9).join(u','));
        if (!cueText.isEmpty())
            cues.append({*start, *end, std::move(cueText)});
    }
    return cues;
}

QList<SubtitleCue> readSRT(const QString &text)
{
    QList<SubtitleCue> cues;
    for (const QString &rawBlock : normalizedLineEnds(text).split(QStringLiteral("\n\n"))) {
        const QString block = rawBlock.trimmed();
        if (block.isEmpty() || block.startsWith(QStringLiteral("WEBVTT")) || block.startsWith(QStringLiteral("NOTE")))
            continue;
        const QStringList lines = block.split(u'\n');
        const auto timing = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(QStringLiteral("-->")); });
        if (timing == lines.end())
            continue;
        const QStringList sides = timing->split(QStringLiteral("-->"));
        const QString endText = trimBlanks(sides[1]);
        const qsizetype blank = std::find_if(endText.begin(), endText.end(), isBlank) - endText.begin();
        const auto start = timestamp(trimBlanks(sides[0]));
        const auto end = timestamp(endText.left(blank));
        if (!start || !end)
            continue;
        QString cueText = stripMarkup(QStringList(timing + 1, lines.end()).join(u'\n')).trimmed();
        if (!cueText.isEmpty())
            cues.append({*start, *end, std::move(cueText)});
    }
    return cues;
}

// "<integer> <non-negative number>", blanks between.
std::optional<double> indexedTime(const QString &text)
{
    const QStringList pieces = text.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || !isInteger(pieces[0]))
        return std::nullopt;
    const auto time = number(pieces[1]);
    return time && *time >= 0 ? time : std::nullopt;
}

// Start lines "<n> <time>\ ~:\<text>" and end lines "<n> <time>", the times wrapping at 256 s.
QList<SubtitleCue> readWrappedTime(const QStringList &lines)
{
    static const QString kMarker = QStringLiteral("\\ ~:\\");
    struct Start {
        double time;
        QString text;
    };
    const auto startLine = [](const QString &line) -> std::optional<Start> {
        const QString trimmed = trimBlanks(line, true);
        const qsizetype marker = trimmed.indexOf(kMarker);
        if (marker < 0)
            return std::nullopt;
        const auto time = indexedTime(trimmed.left(marker));
        if (!time)
            return std::nullopt;
        return Start{*time, trimmed.mid(marker + kMarker.size())};
    };
    if (std::none_of(lines.begin(), lines.end(), [&](const QString &l) { return startLine(l).has_value(); }))
        return {};

    QList<SubtitleCue> cues;
    double wrap = 0, lastStart = 0, pendingStart = 0;
    std::optional<QString> pendingText;
    for (const QString &line : lines) {
        if (const auto start = startLine(line)) {
            wrap += wrapSteps(wrap + start->time, lastStart);
            pendingStart = wrap + start->time;
            lastStart = pendingStart;
            pendingText = stripMarkup(start->text).trimmed();
            continue;
        }
        if (!pendingText)
            continue;
        const auto endTime = indexedTime(trimBlanks(line));
        if (!endTime)
            continue;
        double end = *endTime + wrap;
        end += wrapSteps(end, pendingStart);
        // "while start > end" leaves end equal to start when it lands there: no cue then.
        if (!pendingText->isEmpty() && end > pendingStart)
            cues.append({pendingStart, end, *pendingText});
        pendingText.reset();
    }
    return cues;
}

struct Span {
    double start;
    double end;
    QString rest;
};

std::optional<std::pair<double, double>> subViewerTiming(const QString &line)
{
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const auto start = timestamp(trimBlanks(line.left(comma)));
    const auto end = start ? timestamp(trimBlanks(line.mid(comma + 1))) : std::nullopt;
    if (!end)
        return std::nullopt;
    return std::pair{*start, *end};
}

std::optional<Span> microDVD(const QString &line)
{
    if (!line.startsWith(u'{'))
        return std::nullopt;
    const qsizetype first = line.indexOf(u'}');
    if (first < 0 || first + 1 >= line.size() || line.at(first + 1) != u'{')
        return std::nullopt;
    const qsizetype second = line.indexOf(u'}', first + 2);
    if (second < 0)
        return std::nullopt;
    const auto field = [](const QString &text) -> std::optional<double> {
        if (text.contains(u':'))
            return timestamp(text);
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

QString lineText(QString text)
{
    text.replace(u'|', u'\n');
    return stripMarkup(text).trimmed();
}

QList<SubtitleCue> readSubViewerAndMicroDVD(const QStringList &lines)
{
    QList<SubtitleCue> cues;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString line = trimBlanks(lines[i]);
        if (line.isEmpty() || line.startsWith(u'[')) {
            ++i;
            continue;
        }
        if (const auto timing = subViewerTiming(line)) {
            QStringList textLines;
            qsizetype next = i + 1;
            for (; next < lines.size(); ++next) {
                const QString textLine = trimBlanks(lines[next]);
                if (textLine.isEmpty() || subViewerTiming(textLine) || microDVD(textLine))
                    break;
                textLines.append(textLine);
            }
            const QString text = lineText(textLines.join(u'\n'));
            if (!text.isEmpty() && timing->first < timing->second)
                cues.append({timing->first, timing->second, text});
            i = next;
            continue;
        }
        if (const auto span = microDVD(line)) {
            const QString text = lineText(span->rest);
            if (!text.isEmpty() && span->start < span->end)
                cues.append({span->start, span->end, text});
        }
        ++i;
    }
    return cues;
}

QList<SubtitleCue> readSub(const QString &text)
{
    const QStringList lines = normalizedLineEnds(text).split(u'\n');
    QList<SubtitleCue> cues = readWrappedTime(lines);
    if (cues.isEmpty())
        cues = readSubViewerAndMicroDVD(lines);
    if (cues.isEmpty())
        cues = readSRT(text);
    return cues;
}

} // namespace

std::optional<double> timestamp(const QString &text)
{
    QString dotted = text;
    dotted.replace(u',', u'.');
    const QStringList pieces = dotted.split(u':');
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    double total = 0;
    for (const QString &piece : pieces) {
        const auto value = number(piece);
        if (!value)
            return std::nullopt;
        total = total * 60 + *value;
    }
    return total;
}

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
    if (const auto charset = encoding(named)) {
        if (auto text = EbookText::decode(bytes, charset->toLatin1().constData()))
            return *text;
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (auto text = EbookText::decodeUtf8(body, true))
        return *text;
    if (auto text = EbookText::decode(body, "GB18030"))
        return *text;
    return EbookText::decodeLatin1(body);
}

QList<SubtitleCue> parse(const QString &text, const QString &type)
{
    const QString kind = type.toLower();
    QList<SubtitleCue> cues;
    if (kind == u"ass" || kind == u"ssa")
        cues = readASS(text);
    else if (kind == u"vtt" || kind == u"webvtt" || kind == u"srt")
        cues = readSRT(text);
    else if (kind == u"sub")
        cues = readSub(text);
    else if (text.contains(QStringLiteral("[Events]")) || text.contains(QStringLiteral("dialogue:"), Qt::CaseInsensitive))
        cues = readASS(text);
    else
        cues = readSRT(text);
    std::stable_sort(cues.begin(), cues.end(), [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
    return cues;
}

std::optional<SubtitleCue> cue(double at, const QList<SubtitleCue> &cues)
{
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
