/*
 * Turns the HTML or plain text of a book into one string, together with a map that leads from
 * positions in it back to byte offsets of the source. A Scanner walks the UTF-8 bytes forward:
 * text and entities are appended to the output, while tags start lines, open and close style
 * spans, or record pictures, links and anchors. White space is held back until text follows it,
 * and text that adjoins in the source is gathered into runs. A closing step trims the end, closes
 * what is still open and assembles the result. Scanner state is not reset, so a Scanner serves one
 * extraction.
 */
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"

#include "CoreZarnKit/support/EbookText.h"

#include <QHash>
#include <QSet>

#include <cctype>
#include <cstring>
#include <limits>
#include <optional>

namespace czk {

namespace {

// Stands in the text for a picture. It is a single UTF-16 unit, so a picture adds exactly 1 to the
// rendered length.
constexpr char16_t kObjectReplacement = 0xFFFC;

// ASCII white space only. A no-break space is not among it and therefore is not collapsed, and no
// byte of a multi-byte UTF-8 character can match.
bool isSpace(unsigned char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }
bool isNameByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == ':' || c == '_';
}

// Changes ASCII letters only, so the length and every index stay the same. attributeValue relies
// on this when it searches the lowered copy and cuts the value out of the original.
QString lowerAscii(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

// Besides what is never text, the readings of ruby (rt, and the rp brackets around them): the
// text is set on one line, where a reading would run into the characters it glosses.
const QSet<QString> &skippedElements()
{
    static const QSet<QString> set = {QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("head"), QStringLiteral("title"),
                                      QStringLiteral("svg"), QStringLiteral("iframe"), QStringLiteral("object"),
                                      QStringLiteral("rt"), QStringLiteral("rp")};
    return set;
}

// Elements without content or closing tag. handleTag acts on `br` and `img` and drops the others,
// and skipHiddenElement must not look for a closing tag for them.
const QSet<QString> &voidElements()
{
    static const QSet<QString> set = {
        QStringLiteral("img"), QStringLiteral("br"), QStringLiteral("hr"), QStringLiteral("meta"), QStringLiteral("link"),
        QStringLiteral("input"), QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("col"), QStringLiteral("embed"),
        QStringLiteral("source"), QStringLiteral("track"), QStringLiteral("wbr"),
    };
    return set;
}

// An opening tag of these starts a new line. A closing one only discards white space that is still
// pending.
const QSet<QString> &blockElements()
{
    static const QSet<QString> set = {
        QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("tr"), QStringLiteral("section"), QStringLiteral("article"),
        QStringLiteral("aside"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("figure"),
        QStringLiteral("figcaption"), QStringLiteral("dd"), QStringLiteral("dt"), QStringLiteral("pre"), QStringLiteral("table"),
        QStringLiteral("tbody"), QStringLiteral("thead"), QStringLiteral("nav"), QStringLiteral("main"),
    };
    return set;
}

// Several names share a style, but an open element is closed by its name and not by its style:
// `</b>` does not end a `strong`.
const QHash<QString, StyleSpan::Kind::Case> &inlineStyles()
{
    using C = StyleSpan::Kind::Case;
    static const QHash<QString, C> table = {
        {QStringLiteral("b"), C::bold},         {QStringLiteral("strong"), C::bold},   {QStringLiteral("i"), C::italic},
        {QStringLiteral("em"), C::italic},      {QStringLiteral("cite"), C::italic},   {QStringLiteral("var"), C::italic},
        {QStringLiteral("u"), C::underline},    {QStringLiteral("ins"), C::underline}, {QStringLiteral("s"), C::strike},
        {QStringLiteral("del"), C::strike},     {QStringLiteral("strike"), C::strike}, {QStringLiteral("code"), C::monospace},
        {QStringLiteral("kbd"), C::monospace},  {QStringLiteral("samp"), C::monospace}, {QStringLiteral("tt"), C::monospace},
    };
    return table;
}

// Keys are looked up as written, case included. A name missing here stays in the text as it was
// typed.
const QHash<QString, char32_t> &namedEntities()
{
    static const QHash<QString, char32_t> table = {
        {QStringLiteral("amp"), 0x26},      {QStringLiteral("lt"), 0x3C},      {QStringLiteral("gt"), 0x3E},
        {QStringLiteral("quot"), 0x22},     {QStringLiteral("apos"), 0x27},    {QStringLiteral("nbsp"), 0xA0},
        {QStringLiteral("ldquo"), 0x201C},  {QStringLiteral("rdquo"), 0x201D}, {QStringLiteral("lsquo"), 0x2018},
        {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("mdash"), 0x2014},
        {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("middot"), 0xB7},  {QStringLiteral("copy"), 0xA9},
        {QStringLiteral("reg"), 0xAE},      {QStringLiteral("trade"), 0x2122}, {QStringLiteral("deg"), 0xB0},
        {QStringLiteral("laquo"), 0xAB},    {QStringLiteral("raquo"), 0xBB},   {QStringLiteral("bull"), 0x2022},
        {QStringLiteral("prime"), 0x2032},  {QStringLiteral("times"), 0xD7},   {QStringLiteral("divide"), 0xF7},
        {QStringLiteral("frac12"), 0xBD},   {QStringLiteral("sect"), 0xA7},    {QStringLiteral("para"), 0xB6},
        {QStringLiteral("dagger"), 0x2020}, {QStringLiteral("permil"), 0x2030}, {QStringLiteral("euro"), 0x20AC},
        {QStringLiteral("pound"), 0xA3},    {QStringLiteral("yen"), 0xA5},     {QStringLiteral("cent"), 0xA2},
        {QStringLiteral("ensp"), 0x2002},   {QStringLiteral("emsp"), 0x2003},  {QStringLiteral("thinsp"), 0x2009},
        {QStringLiteral("shy"), 0xAD},
    };
    return table;
}

// Takes the name without "&" and ";". For "#x41" the base becomes 16 and the digits "41", which
// gives 65, the letter A; "#65" gives the same in base 10. Anything unreadable yields nullopt, and
// entity() then keeps the ampersand as text.
std::optional<QString> decodeEntity(const QString &name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        QStringView digits = QStringView(name).mid(1);
        int base = 10;
        if (digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'))) {
            base = 16;
            digits = digits.mid(1);
        }
        if (digits.isEmpty())
            return std::nullopt;
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok, base);
        // toULongLong accepts a sign and blanks; digits only count here.
        for (const QChar c : digits) {
            // QChar::isDigit also accepts the digits of other scripts, hence the additional limit
            // to ASCII.
            if (!(c.isDigit() || (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))) || c.unicode() > 0x7F)
                return std::nullopt;
        }
        // Surrogates and values above 0x10FFFF are no Unicode scalar values and cannot be turned
        // into text.
        if (!ok || value > 0xFFFFFFFFull || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        const char32_t scalar = char32_t(value);
        return QString::fromUcs4(&scalar, 1);
    }
    const auto found = namedEntities().constFind(name);
    if (found == namedEntities().constEnd())
        return std::nullopt;
    const char32_t scalar = found.value();
    return QString::fromUcs4(&scalar, 1);
}

// A tag as parseTag reads it, with the name in lower case. The end is the offset just past ">", or
// the length of the text when the tag is never closed.
struct Tag {
    QString name;
    bool closing = false;
    bool selfClosing = false;
    // The element carries the `hidden` attribute: it is not rendered, nor is anything in it
    // (an EPUB 3 navigation document's page list, for one).
    bool hidden = false;
    qint64 end = 0;
};

// Works with two units that must not be mixed: source positions count UTF-8 bytes, rendered
// positions count UTF-16 units of the output. An "é" takes two bytes of source and one unit of
// output.
class Scanner {
public:
    // The base offset is added to byte positions in the UTF-8 form of the input, so it has to be
    // counted in the same bytes.
    Scanner(const QString &input, qint64 baseOffset, bool picturesTakeNoSource = false)
        : m_bytes(input.toUtf8()), m_base(baseOffset), m_picturesTakeNoSource(picturesTakeNoSource)
    {
        m_b = reinterpret_cast<const unsigned char *>(m_bytes.constData());
        m_n = m_bytes.size();
    }

    // Each branch has to move m_pos forward by at least one byte, or the loop would not end.
    // entity() and markup() do so even when they recognise nothing.
    ExtractedText extract()
    {
        while (m_pos < m_n) {
            const unsigned char c = m_b[m_pos];
            if (isSpace(c)) {
                const qint64 start = m_pos;
                while (m_pos < m_n && isSpace(m_b[m_pos]))
                    ++m_pos;
                // White space at the start of a block is dropped. Later white space is only
                // remembered, so that it vanishes if the block ends before more text comes.
                if (m_blockHasContent) {
                    // White space interrupted by a tag counts as one stretch: in `a <b> c` the two
                    // blanks give length 2, the start stays at the first, and a single space is
                    // rendered.
                    if (m_pendingSpaceLen == 0)
                        m_pendingSpaceStart = start;
                    m_pendingSpaceLen += m_pos - start;
                }
            } else if (c == '&') {
                entity();
            } else if (c == '<') {
                markup();
            } else {
                // The three things that stop the word are ASCII, so the cut never falls inside a
                // multi-byte character.
                qint64 end = m_pos;
                while (end < m_n && !isSpace(m_b[end]) && m_b[end] != '&' && m_b[end] != '<')
                    ++end;
                flushPendingSpace();
                appendText(decode(m_pos, end), m_pos, end - m_pos);
                m_pos = end;
            }
        }
        return finish();
    }

    // Makes one block of each line that is not blank, trimmed at both ends; inner spacing stays
    // and markup means nothing. With base 0, "  ab \r\n\ncd" becomes "ab\ncd" with blocks at
    // source bytes 2 and 8.
    ExtractedText extractPlainText()
    {
        qint64 lineStart = 0;
        // The comparison includes m_n so that a last line without a line feed is handled too. For
        // empty input the body runs once, adds nothing and breaks.
        while (lineStart <= m_n) {
            qint64 lineEnd = lineStart;
            while (lineEnd < m_n && m_b[lineEnd] != 0x0A)
                ++lineEnd;
            qint64 s = lineStart;
            qint64 e = lineEnd;
            while (s < e && isSpace(m_b[s]))
                ++s;
            while (e > s && isSpace(m_b[e - 1]))
                --e;
            if (s < e) {
                beginBlock(s, {});
                appendText(decode(s, e), s, e - s);
            }
            if (lineEnd >= m_n)
                break;
            lineStart = lineEnd + 1;
        }
        return finish();
    }

private:
    // Decodes the half-open byte range from `from` to `to`. Both ends must lie on character
    // boundaries, which holds when they are next to ASCII bytes.
    QString decode(qint64 from, qint64 to) const
    {
        return EbookText::fromUtf8(QByteArrayView(m_bytes.constData() + from, to - from));
    }

    // The length is checked first, so that memcmp never reads past the end of the text.
    bool startsWith(qint64 at, const char *literal) const
    {
        const auto length = qint64(std::strlen(literal));
        return at + length <= m_n && std::memcmp(m_b + at, literal, size_t(length)) == 0;
    }

    // Returns -1 when the literal does not occur; callers then treat the rest of the text as
    // belonging to the unclosed construct.
    qint64 find(const char *literal, qint64 from) const
    {
        const qsizetype found = m_bytes.indexOf(literal, from);
        return found;
    }

    // --- building blocks -------------------------------------------------------------

    // A byte offset in the body as a source offset.
    qint64 sourceOffset(qint64 at) const { return m_base - m_uncounted + at; }

    // Stores the open run, if there is one, and marks none as open. The source offset is computed
    // here and not when the run was opened, so a run has to be flushed before m_uncounted changes.
    void flushRun()
    {
        if (m_runSrcStart >= 0 && m_runRendLen > 0)
            m_runs.append({m_runRendStart, m_runRendLen, sourceOffset(m_runSrcStart), m_runSrcLen, m_runVerbatim});
        m_runSrcStart = -1;
        m_runSrcLen = 0;
        m_runRendLen = 0;
    }

    // For text that equals its source bytes. A piece that continues the open run exactly extends
    // it: "ab cd" ends up as one run of 5 bytes. In `ab<b>cd` the second piece starts at byte 5
    // instead of 2, so a second run is opened.
    void appendText(const QString &piece, qint64 sourceStart, qint64 sourceLength)
    {
        if (piece.isEmpty())
            return;
        if (m_runSrcStart >= 0 && m_runVerbatim && sourceStart == m_runSrcStart + m_runSrcLen) {
            m_runSrcLen += sourceLength;
            m_runRendLen += piece.size();
        } else {
            flushRun();
            openRun(piece, sourceStart, sourceLength, true);
        }
        m_out += piece;
        m_renderedLen += piece.size();
        m_blockHasContent = true;
    }

    // For text that differs from its source, such as "&amp;", where 5 bytes stand for one
    // character. The run is flushed on both sides so that no neighbour merges with it and the
    // piece maps as a whole.
    void appendAtomic(const QString &piece, qint64 sourceStart, qint64 sourceLength)
    {
        if (piece.isEmpty())
            return;
        flushRun();
        openRun(piece, sourceStart, sourceLength, false);
        m_out += piece;
        m_renderedLen += piece.size();
        flushRun();
        m_blockHasContent = true;
    }

    // Has to be called before the piece is added to the output, because the current rendered
    // length is taken as the start of the run.
    void openRun(const QString &piece, qint64 sourceStart, qint64 sourceLength, bool verbatim)
    {
        m_runSrcStart = sourceStart;
        m_runSrcLen = sourceLength;
        m_runRendStart = m_renderedLen;
        m_runRendLen = piece.size();
        m_runVerbatim = verbatim;
    }

    // Writes the remembered white space as one space. The pending state is cleared before anything
    // is appended.
    void flushPendingSpace()
    {
        if (m_pendingSpaceLen < 1)
            return;
        const qint64 start = m_pendingSpaceStart;
        const qint64 length = m_pendingSpaceLen;
        m_pendingSpaceStart = -1;
        m_pendingSpaceLen = 0;
        // A lone blank is identical to its source and can join the surrounding run. A line feed,
        // several blanks or the tag of a table cell are rendered differently from their source and
        // go in as an atomic run.
        if (length == 1 && start >= 0 && start < m_n && m_b[start] == 0x20)
            appendText(QStringLiteral(" "), start, 1);
        else
            appendAtomic(QStringLiteral(" "), start, length);
    }

    // Starts a new line unless the output is empty or already at a line start, so `<div><p>`
    // leaves no empty line but does record two blocks at the same rendered position. The line feed
    // and the marker belong to no run, as no source text stands behind them.
    void beginBlock(qint64 sourceStart, const QString &marker)
    {
        m_pendingSpaceStart = -1;
        m_pendingSpaceLen = 0;
        if (!m_out.isEmpty() && !m_out.endsWith(QLatin1Char('\n'))) {
            flushRun();
            m_out += QLatin1Char('\n');
            m_renderedLen += 1;
        }
        // Recorded after the line feed and before the marker, so that the block begins with its
        // marker.
        m_blocks.append({m_renderedLen, sourceOffset(sourceStart)});
        m_blockHasContent = false;
        if (!marker.isEmpty()) {
            flushRun();
            m_out += marker;
            m_renderedLen += marker.size();
            m_blockHasContent = true;
        }
    }

    // The order matters: the last run is stored first, then trailing line feeds go, and only then
    // are spans and links ended, so that these take the trimmed length.
    ExtractedText finish()
    {
        m_pendingSpaceStart = -1;
        m_pendingSpaceLen = 0;
        flushRun();
        while (m_out.endsWith(QLatin1Char('\n'))) {
            m_out.chop(1);
            m_renderedLen -= 1;
        }
        // Line feeds of the source itself (an entity, preformatted text) dropped at the end
        // leave runs that map nothing of the text.
        while (!m_runs.isEmpty() && m_runs.last().renderedStart >= m_renderedLen)
            m_runs.removeLast();
        // Elements never closed in the source run to the end of the text; those that began at or
        // after it cover nothing and are left out.
        for (const OpenInline &open : m_openInline) {
            if (open.start < m_renderedLen)
                m_styles.append({open.kind, {open.start, m_renderedLen}});
        }
        m_openInline.clear();
        QList<InlineImageRef> images;
        for (const InlineImageRef &image : m_images) {
            if (image.renderedIndex < m_renderedLen)
                images.append(image);
        }
        if (m_openLink) {
            m_openLink->renderedRange.upperBound = m_renderedLen;
            m_links.append(*m_openLink);
            m_openLink.reset();
        }
        QList<LinkRef> links;
        // A link closed earlier may still include line feeds that were trimmed since. A range of 4
        // to 6 in a text cut to 5 becomes 4 to 5, and a range left empty is dropped.
        for (LinkRef link : std::as_const(m_links)) {
            link.renderedRange.upperBound = std::min(link.renderedRange.upperBound, m_renderedLen);
            if (link.renderedRange.lowerBound < link.renderedRange.upperBound)
                links.append(link);
        }
        ExtractedText result;
        result.text = m_out;
        result.map = {m_runs, m_blocks, m_renderedLen, m_out};
        result.styles = m_styles;
        result.images = images;
        result.links = links;
        result.anchors = m_anchors;
        return result;
    }

    // --- entities and markup ---------------------------------------------------------

    void entity()
    {
        const qint64 a = m_pos;
        qint64 d = -1;
        // Looks at no more than 12 bytes after the "&", which allows names of up to 11 bytes
        // before the ";". White space or another "&" on the way means that this one starts no
        // entity.
        for (qint64 i = a + 1; i <= a + 12 && i < m_n; ++i) {
            const unsigned char c = m_b[i];
            if (isSpace(c) || c == '&' || c == ';') {
                d = i;
                break;
            }
        }
        if (d >= 0 && m_b[d] == ';') {
            const QString name = decode(a + 1, d);
            flushPendingSpace();
            if (const auto value = decodeEntity(name)) {
                // The source range includes both "&" and ";", so "&lt;" maps 4 bytes to one
                // character.
                appendAtomic(*value, a, d + 1 - a);
                m_pos = d + 1;
                return;
            }
        }
        // Only the ampersand is written, and scanning resumes right behind it. "&foo;" therefore
        // comes out unchanged, and as its pieces adjoin they share one run. The flush does nothing
        // if the pending space was already written above.
        flushPendingSpace();
        appendText(QStringLiteral("&"), a, 1);
        m_pos = a + 1;
    }

    // Comments and CDATA are tested before the general "<!" case, which would otherwise end them
    // at the first ">".
    void markup()
    {
        const qint64 p = m_pos;
        if (startsWith(p, "<!--")) {
            const qint64 k = find("-->", p + 4);
            m_pos = k >= 0 ? k + 3 : m_n;
            return;
        }
        if (startsWith(p, "<![CDATA[")) {
            const qint64 c = p + 9;
            const qint64 found = find("]]>", c);
            const qint64 end = found >= 0 ? found : m_n;
            // CDATA content is appended as it stands: its white space is not collapsed, and "&" or
            // "<" in it have no meaning.
            if (end > c) {
                flushPendingSpace();
                appendText(decode(c, end), c, end - c);
            }
            // Without a closing "]]>" the end is already m_n, and the minimum keeps the position
            // from passing it.
            m_pos = std::min(end + 3, m_n);
            return;
        }
        if (p + 1 < m_n && (m_b[p + 1] == '?' || m_b[p + 1] == '!')) {
            const qint64 g = m_bytes.indexOf('>', p + 2);
            m_pos = g >= 0 ? g + 1 : m_n;
            return;
        }
        if (const auto tag = parseTag(p)) {
            // Set before handleTag, which may move the position further on to skip the content of
            // an element.
            m_pos = tag->end;
            handleTag(*tag, p);
            return;
        }
        // A "<" with no name after it, as in "a < b", is ordinary text.
        flushPendingSpace();
        appendText(QStringLiteral("<"), p, 1);
        m_pos = p + 1;
    }

    // Whether the attribute name `hidden` (any case) begins at i, outside quotes: preceded by
    // white space and followed by white space, "=", "/" or ">".
    bool isHiddenAttributeAt(qint64 i) const
    {
        static const char word[] = "hidden";
        const qint64 length = sizeof word - 1;
        // The bound guarantees that the byte after the word can be read. In `aria-hidden="true"`
        // the byte before the word is "-", so that attribute does not count.
        if (i == 0 || i + length >= m_n || !std::isspace(m_b[i - 1]))
            return false;
        for (qint64 k = 0; k < length; ++k) {
            if (std::tolower(m_b[i + k]) != word[k])
                return false;
        }
        const unsigned char after = m_b[i + length];
        return std::isspace(after) || after == '=' || after == '/' || after == '>';
    }

    // Moves past the element a hidden start tag opens, with whatever nests in it: to the end of
    // its matching closing tag, or to the end of the text when there is none.
    void skipHiddenElement(const Tag &tag)
    {
        if (tag.selfClosing || voidElements().contains(tag.name)) {
            m_pos = tag.end;
            return;
        }
        // Only tags of the same name change the depth. In `<div hidden><div></div>x</div>` it goes
        // 1, 2, 1, 0, and the last tag ends the element.
        int depth = 1;
        qint64 from = tag.end;
        for (;;) {
            const qint64 at = find("<", from);
            if (at < 0) {
                m_pos = m_n;
                return;
            }
            const std::optional<Tag> inner = parseTag(at);
            if (!inner) {
                from = at + 1;
                continue;
            }
            // A tag left open runs to the end of the text: nothing after it can close the element.
            if (inner->end >= m_n) {
                m_pos = m_n;
                return;
            }
            if (inner->name == tag.name && !inner->selfClosing)
                depth += inner->closing ? -1 : 1;
            if (depth == 0) {
                m_pos = inner->end;
                return;
            }
            from = inner->end > at ? inner->end : at + 1;
        }
    }

    // Reads the tag at p without moving the scanner, so it also serves to look ahead. Yields
    // nullopt when no name follows "<" or "</".
    std::optional<Tag> parseTag(qint64 p) const
    {
        if (p + 1 >= m_n)
            return std::nullopt;
        Tag tag;
        tag.closing = m_b[p + 1] == '/';
        const qint64 nameStart = tag.closing ? p + 2 : p + 1;
        if (nameStart >= m_n)
            return std::nullopt;
        qint64 nameEnd = nameStart;
        while (nameEnd < m_n && isNameByte(m_b[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart)
            return std::nullopt;
        tag.name = lowerAscii(decode(nameStart, nameEnd));
        unsigned char quote = 0;
        // A ">" inside quotes does not end the tag: `<img alt="a>b">` is read up to the second
        // one. The `hidden` attribute is likewise looked for only outside quotes.
        for (qint64 i = nameEnd; i < m_n; ++i) {
            const unsigned char c = m_b[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                tag.end = i + 1;
                tag.selfClosing = m_b[i - 1] == '/';
                return tag;
            } else if (!tag.closing && isHiddenAttributeAt(i)) {
                tag.hidden = true;
            }
        }
        // No ">" was found, so the tag takes in the rest of the text.
        tag.end = m_n;
        tag.selfClosing = false;
        return tag;
    }

    // Searches from the innermost element outward and removes just the one that matches, so
    // overlapping tags such as `<b>x<i>y</b>z</i>` still give both spans. A closing tag without a
    // partner does nothing, and an element without text gives no span.
    void closeInline(const QString &name)
    {
        for (qsizetype i = m_openInline.size() - 1; i >= 0; --i) {
            if (m_openInline[i].name == name) {
                const OpenInline open = m_openInline.takeAt(i);
                if (open.start < m_renderedLen)
                    m_styles.append({open.kind, {open.start, m_renderedLen}});
                return;
            }
        }
    }

    // Here p is the offset of the tag's "<". The tests are ordered and the first that fits ends
    // the work; hidden elements come first, so that neither their text nor their anchors are
    // recorded.
    void handleTag(const Tag &tag, qint64 p)
    {
        const QString &name = tag.name;
        using C = StyleSpan::Kind::Case;

        if (tag.hidden) {
            skipHiddenElement(tag);
            return;
        }
        if (!tag.closing)
            noteAnchor(tag, p);
        if (name == u"a") {
            // Links do not nest: an `a` inside another ends the outer one.
            if (m_openLink) {
                // A link that gained no text since it was opened is discarded.
                if (m_openLink->renderedRange.lowerBound < m_renderedLen) {
                    m_openLink->renderedRange.upperBound = m_renderedLen;
                    m_links.append(*m_openLink);
                }
                m_openLink.reset();
            }
            if (!tag.closing && !tag.selfClosing) {
                std::optional<QString> href = attributeValue(QStringLiteral("href"), p, tag.end);
                // A MOBI book's links name a byte of its whole text instead.
                if (!href || href->isEmpty()) {
                    href.reset();
                    if (const auto position = attributeValue(QStringLiteral("filepos"), p, tag.end)) {
                        bool ok = false;
                        const qulonglong byte = position->toULongLong(&ok);
                        // Source offsets are qint64, so a larger number cannot name a position.
                        // The number is written out anew, which removes leading zeros: "0000012"
                        // becomes "12" after the prefix.
                        if (ok && byte <= qulonglong(std::numeric_limits<qint64>::max()))
                            href = LinkRef::kFilePositionPrefix.toString() + QString::number(byte);
                    }
                }
                // The range starts out empty and gets its upper end when the link is closed. An
                // `a` without a destination opens no link.
                if (href && !href->isEmpty())
                    m_openLink = LinkRef{{m_renderedLen, m_renderedLen}, *href};
            }
            return;
        }
        if (!tag.closing && skippedElements().contains(name)) {
            if (tag.selfClosing)
                return;
            // Names are compared before a tag's end is looked for, so that content full of other
            // closing tags costs one pass.
            const QByteArray wanted = name.toLatin1();
            // The content is not parsed and nesting is not counted: the first closing tag of the
            // same name ends the skip. Without one, the rest of the text is dropped.
            qint64 from = tag.end;
            for (;;) {
                const qint64 at = find("</", from);
                if (at < 0) {
                    m_pos = m_n;
                    return;
                }
                qint64 nameEnd = at + 2;
                while (nameEnd < m_n && isNameByte(m_b[nameEnd]))
                    ++nameEnd;
                if (nameEnd - at - 2 == wanted.size() && lowerAscii(decode(at + 2, nameEnd)).toLatin1() == wanted) {
                    if (const auto closing = parseTag(at)) {
                        m_pos = closing->end;
                        return;
                    }
                }
                from = at + 1;
            }
        }
        if (voidElements().contains(name)) {
            // A second `br` in a row adds a block but no empty line, because the output already
            // ends with a line feed.
            if (name == u"br")
                beginBlock(p, {});
            else if (name == u"img" && !tag.closing)
                image(p, tag.end);
            return;
        }
        // One entry per open list, so a nested list counts on its own and the outer one resumes
        // its numbering afterwards. A surplus closing tag is ignored.
        if (name == u"ul" || name == u"ol") {
            if (!tag.closing)
                m_listStack.append({name == u"ol", 0});
            else if (!m_listStack.isEmpty())
                m_listStack.removeLast();
            return;
        }
        if (name == u"li") {
            if (tag.closing)
                return;
            // An item outside any list gets the bullet as well.
            QString marker = QStringLiteral("\u2022 ");
            if (!m_listStack.isEmpty() && m_listStack.last().ordered) {
                m_listStack.last().counter += 1;
                marker = QString::number(m_listStack.last().counter) + QStringLiteral(". ");
            }
            // Has to be worked out before beginBlock, which may add a line feed. With "ab" as
            // output so far, the line feed goes to 2 and the marker starts at 3, so a bullet and
            // its space give the span 3 to 5.
            const qint64 markerStart = m_out.isEmpty() || m_out.endsWith(QLatin1Char('\n')) ? m_renderedLen : m_renderedLen + 1;
            beginBlock(p, marker);
            // The span covers the marker, so that the item's paragraph gets the list style.
            m_styles.append({{C::listItem, 0}, {markerStart, m_renderedLen}});
            return;
        }
        if (const auto style = inlineStyles().constFind(name); style != inlineStyles().constEnd()) {
            if (!tag.closing) {
                // The start is taken before a pending space is written, so the space falls into
                // the span: in `a <b>b</b>` bold covers 1 to 3. A self-closing tag opens nothing,
                // since no closing tag would follow.
                if (!tag.selfClosing)
                    m_openInline.append({name, {style.value(), 0}, m_renderedLen});
            } else {
                closeInline(name);
            }
            return;
        }
        if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
            if (!tag.closing) {
                // The block is begun first, so that the heading's span starts after the line feed
                // and not on it.
                beginBlock(p, {});
                m_openInline.append({name, StyleSpan::Kind::heading(name[1].unicode() - u'0'), m_renderedLen});
            } else {
                closeInline(name);
            }
            return;
        }
        if (name == u"blockquote") {
            if (!tag.closing) {
                beginBlock(p, {});
                m_openInline.append({name, {C::blockquote, 0}, m_renderedLen});
            } else {
                closeInline(name);
            }
            return;
        }
        // Opening block tags that need no style end here; from this point on only closing tags,
        // table cells and unknown elements are left.
        if (!tag.closing && blockElements().contains(name)) {
            beginBlock(p, {});
            return;
        }
        if (tag.closing) {
            if (blockElements().contains(name)) {
                m_pendingSpaceStart = -1;
                m_pendingSpaceLen = 0;
            }
            return;
        }
        // The first cell of a row gets no space, because `tr` has just begun an empty block. For
        // `<td>a</td><td>b</td>` the second `<td>` is noted as 4 bytes of pending space, giving "a
        // b".
        if ((name == u"td" || name == u"th") && m_blockHasContent && m_pendingSpaceLen == 0) {
            // Neighbouring cells are kept apart by one space, which stands for the cell's tag.
            m_pendingSpaceStart = p;
            m_pendingSpaceLen = tag.end - p;
        }
    }

    // Keeps where an element with an id (or a named `a`) begins, so that links can lead there.
    void noteAnchor(const Tag &tag, qint64 tagStart)
    {
        // Most tags carry no id: a look at their bytes spares decoding them.
        const QByteArrayView bytes(reinterpret_cast<const char *>(m_b) + tagStart, tag.end - tagStart);
        // A rough filter only: "data-id=" passes too, and attributeValue then decides whether
        // there is a real `id`.
        const bool hasId = bytes.contains("id=") || bytes.contains("ID=") || bytes.contains("Id=");
        const bool named = tag.name == u"a" && (bytes.contains("name=") || bytes.contains("NAME="));
        if (!hasId && !named)
            return;
        std::optional<QString> id = hasId ? attributeValue(QStringLiteral("id"), tagStart, tag.end) : std::nullopt;
        if ((!id || id->isEmpty()) && named)
            id = attributeValue(QStringLiteral("name"), tagStart, tag.end);
        // The first element with a given id keeps it; later duplicates are ignored.
        if (id && !id->isEmpty() && !m_anchors.contains(*id))
            m_anchors.insert(*id, sourceOffset(tagStart));
    }

    // The source is taken from `src`, else `xlink:href`, else a MOBI record index. A picture with
    // none of them leaves no placeholder, yet its tag is still passed to pictureTagPassed.
    void image(qint64 tagStart, qint64 tagEnd)
    {
        std::optional<QString> src = attributeValue(QStringLiteral("src"), tagStart, tagEnd);
        if (!src)
            src = attributeValue(QStringLiteral("xlink:href"), tagStart, tagEnd);
        if (!src) {
            if (const auto recindex = attributeValue(QStringLiteral("recindex"), tagStart, tagEnd))
                src = mobiImageSource(*recindex);
        }
        if (!src || src->isEmpty()) {
            pictureTagPassed(tagStart, tagEnd);
            return;
        }
        const QString alt = attributeValue(QStringLiteral("alt"), tagStart, tagEnd).value_or(QString());
        beginBlock(tagStart, {});
        // The index is that of the placeholder appended below, so it has to be read after
        // beginBlock and before the length grows.
        m_images.append({m_renderedLen, *src, alt});
        flushRun();
        m_out += QChar(kObjectReplacement);
        m_renderedLen += 1;
        m_blockHasContent = true;
        // Comes last, because the block's own offset must still be that of the tag's start.
        pictureTagPassed(tagStart, tagEnd);
    }

    // Where picture tags take no source bytes, the run before the tag is flushed, so that every
    // offset taken from here on is one of the body without it.
    void pictureTagPassed(qint64 tagStart, qint64 tagEnd)
    {
        if (!m_picturesTakeNoSource)
            return;
        flushRun();
        // With base 100 and a tag at bytes 10 to 30, the text at byte 30 gets the offset 100 - 20
        // + 30 = 110, just where the tag began.
        m_uncounted += tagEnd - tagStart;
    }

    // Accepts plain digits from 1 upward and normalises them: "00012" becomes "mobi:recindex:12".
    // The digits are checked by hand because toULongLong would let a sign or blanks pass.
    static std::optional<QString> mobiImageSource(const QString &value)
    {
        if (value.isEmpty())
            return std::nullopt;
        for (const QChar c : value) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        bool ok = false;
        const qulonglong number = value.toULongLong(&ok);
        if (!ok || number < 1)
            return std::nullopt;
        return QStringLiteral("mobi:recindex:") + QString::number(number);
    }

    // Finds the value of an attribute within the tag's byte range, ignoring the case of its name.
    // An absent attribute and an empty value both yield nullopt.
    std::optional<QString> attributeValue(const QString &name, qint64 tagStart, qint64 tagEnd) const
    {
        if (tagStart < 0 || tagEnd > m_n || tagEnd <= tagStart)
            return std::nullopt;
        const QString tagText = decode(tagStart, tagEnd);
        const QString lower = lowerAscii(tagText);
        const QString needle = lowerAscii(name) + QLatin1Char('=');
        qsizetype from = 0;
        qsizetype hit = -1;
        for (;;) {
            const qsizetype at = lower.indexOf(needle, from);
            if (at < 0)
                return std::nullopt;
            // White space must precede the name, so a search for `href` does not stop at
            // `xlink:href`.
            if (at > 0) {
                const QChar before = lower[at - 1];
                if (before == u' ' || before == u'\n' || before == u'\t' || before == u'\r') {
                    hit = at;
                    break;
                }
            }
            from = at + 1;
        }
        qsizetype start = hit + needle.size();
        QString value;
        if (start < tagText.size() && (tagText[start] == u'"' || tagText[start] == u'\'')) {
            const QChar quote = tagText[start];
            const qsizetype close = tagText.indexOf(quote, start + 1);
            // If the closing quote is missing, the length -1 takes everything up to the end of the
            // tag.
            value = tagText.mid(start + 1, close < 0 ? -1 : close - start - 1);
        } else {
            qsizetype end = start;
            while (end < tagText.size()) {
                const QChar c = tagText[end];
                if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>' || c == u'/')
                    break;
                ++end;
            }
            value = tagText.mid(start, end - start);
        }
        value = value.trimmed();
        if (value.isEmpty())
            return std::nullopt;
        value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        value.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        return value;
    }

    // An element awaiting its closing tag, found again by name; the start is a rendered position.
    struct OpenInline {
        QString name;
        StyleSpan::Kind kind;
        qint64 start = 0;
    };
    struct OpenList {
        bool ordered = false;
        qint64 counter = 0;
    };

    // Constant, so that the pointer m_b into its data stays valid for the life of the scanner.
    const QByteArray m_bytes;
    const unsigned char *m_b = nullptr;
    qint64 m_n = 0;
    const qint64 m_base;
    const bool m_picturesTakeNoSource;
    // The bytes of the picture tags passed so far that take no source bytes.
    qint64 m_uncounted = 0;
    qint64 m_pos = 0;
    QString m_out;
    // Kept equal to m_out.size(): whatever adds to or cuts the output has to change both.
    qint64 m_renderedLen = 0;
    QList<SourceRun> m_runs;
    QList<BlockMark> m_blocks;
    QList<StyleSpan> m_styles;
    QList<InlineImageRef> m_images;
    QList<LinkRef> m_links;
    std::optional<LinkRef> m_openLink;
    QHash<QString, qint64> m_anchors;
    // The run being gathered; -1 means that none is open. Its source start is a position in the
    // body and becomes a source offset only in flushRun.
    qint64 m_runSrcStart = -1;
    qint64 m_runSrcLen = 0;
    qint64 m_runRendStart = 0;
    qint64 m_runRendLen = 0;
    bool m_runVerbatim = true;
    qint64 m_pendingSpaceStart = -1;
    // Source bytes held back as white space, 0 when there are none.
    qint64 m_pendingSpaceLen = 0;
    // Whether the current block has any output yet. It starts as false, so white space at the very
    // beginning is dropped.
    bool m_blockHasContent = false;
    QList<OpenInline> m_openInline;
    QList<OpenList> m_listStack;
};

} // namespace

// Each call makes its own Scanner, so no state passes from one text to the next.
ExtractedText HTMLTextExtractor::extract(const QString &markup, qint64 baseOffset, bool picturesTakeNoSource)
{
    return Scanner(markup, baseOffset, picturesTakeNoSource).extract();
}

// Uses the line-based pass. The picture option keeps its default, as no tags are read here.
ExtractedText HTMLTextExtractor::extractPlainText(const QString &text, qint64 baseOffset)
{
    return Scanner(text, baseOffset).extractPlainText();
}

} // namespace czk
