#include "CoreZarnKit/ebook/MobiParser.h"

#include "CoreZarnKit/ebook/BookFile.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/support/EbookText.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

namespace czk {

namespace {

// HUFF/CDIC text may run this far past the length its header declares; the rest of a longer
// expansion is dropped.
constexpr qint64 kHuffOutputSlack = qint64(64) * 1024;
// PalmDOC turns no input byte into more than five bytes of output (a two-byte copy of ten), so
// records that do not overlap join to at most this factor of the file. A record table may make
// every record run to the end of the file; joining stops there.
constexpr qint64 kTextExpansionFactor = 5;
// The phrase expansions of one dictionary may hold at least this much, else the text's cap.
constexpr qint64 kHuffExpansionFloor = qint64(4) * 1024 * 1024;
// Images are looked for among this many records from the first image record.
constexpr qint64 kMaxImageRecords = 512;
// Contents entries nested deeper than this are left out: the tree and every walk over it
// recurse once per level.
constexpr qint64 kMaxTocLevel = 32;
// Inserting fragments moves the rest of their skeleton. In a real book that is little more
// than the closing tags; a book that would move more than this factor of its text (at least
// the floor) is not assembled and is split as a text instead.
constexpr qint64 kAssemblyWorkFactor = 16;
constexpr qint64 kAssemblyWorkFloor = qint64(64) * 1024 * 1024;

const QString kStreamKF8 = QStringLiteral("kf8");
const QString kStreamMobi6 = QStringLiteral("mobi6");

bool isBlank(QStringView text) { return text.trimmed().isEmpty(); }

// Whether a piece of markup shows anything: text once its tags and spaces are gone, or a
// picture. A piece of anchors and empty paragraphs alone (what often stands before a MOBI
// book's first page break) would be an empty page under a made-up chapter title.
bool mobiPieceShowsNothing(const QString &html)
{
    static const QRegularExpression picture(QStringLiteral("<(?:img|image|svg)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("&(?:nbsp|#160|#xa0);"), QRegularExpression::CaseInsensitiveOption);
    if (html.contains(picture))
        return false;
    QString text = html;
    text.remove(tag);
    text.remove(space);
    return text.trimmed().isEmpty();
}

// The name without its extension, as a path: "a/b.mobi" is "a/b"; a leading dot does not
// start an extension.
QString deletingPathExtension(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        return trimmed;
    return trimmed.left(dot);
}

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

bool beginsWith(QByteArrayView bytes, const char *magic) { return bytes.size() >= 4 && MobiIndex::matches(bytes.first(4), magic); }

// An optional sign and at least one ASCII digit, within the signed 64-bit range.
std::optional<qint64> decimalInteger(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    quint64 magnitude = 0;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

bool isSkeletonEntry(const MobiIndex::Entry &entry)
{
    return entry.name.startsWith(QStringLiteral("SKEL")) && entry.tags.contains(1) && entry.tags.contains(6);
}

bool isFragmentEntry(const MobiIndex::Entry &entry)
{
    return entry.tags.contains(3) && entry.tags.contains(4) && entry.tags.contains(6) && decimalInteger(entry.name).has_value();
}

// "Last part in list order that starts at or before a position" for many positions: with the
// smallest start of every suffix of the list, the answer is the last suffix whose minimum is
// at most the position.
class PartStarts {
public:
    explicit PartStarts(const QList<MobiParser::Part> &parts) : m_suffixMinimum(size_t(parts.size()))
    {
        qint64 minimum = std::numeric_limits<qint64>::max();
        for (qsizetype i = parts.size() - 1; i >= 0; --i) {
            minimum = std::min(minimum, parts[i].start);
            m_suffixMinimum[size_t(i)] = minimum;
        }
    }

    qint64 lastAtOrBefore(qint64 position) const
    {
        const auto end = std::upper_bound(m_suffixMinimum.begin(), m_suffixMinimum.end(), position);
        if (end == m_suffixMinimum.begin())
            return 0;
        return qint64(end - m_suffixMinimum.begin()) - 1;
    }

private:
    std::vector<qint64> m_suffixMinimum;
};

qint64 cappedChapter(qint64 part, qint64 chapterCount) { return chapterCount <= 0 ? 0 : std::min(part, chapterCount - 1); }

// Pieces between the given match starts; `leadMerges` joins non-blank text before the first
// match to the first piece instead of keeping it as a piece of its own.
QStringList splitAtStarts(const QString &body, const QList<qsizetype> &starts, bool leadMerges)
{
    if (starts.size() <= 1)
        return {body};
    QStringList pieces;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : body.size();
        pieces.append(body.mid(starts[i], end - starts[i]));
    }
    if (starts.first() > 0) {
        const QString lead = body.left(starts.first());
        if (!isBlank(lead)) {
            if (leadMerges)
                pieces.first().prepend(lead);
            else
                pieces.prepend(lead);
        }
    }
    QStringList kept;
    for (const QString &piece : pieces) {
        if (!isBlank(piece))
            kept.append(piece);
    }
    return kept;
}

// The white space of \s in a regular expression without Unicode properties.
bool isExpressionSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool isLetter(QChar c, char16_t lower) { return c.unicode() == lower || c.unicode() == lower - (u'a' - u'A'); }

// Where the expression <div[^>]*\sid\s*=\s*["'][^"']+["'][^>]*> matches, case-insensitive,
// one match after the other: the start of every `div` start tag with a non-empty quoted id.
// Found in one pass instead of by the expression, whose backtracking takes time quadratic in
// the text on a body of many `div` tags whose ids never close (minutes for a few megabytes).
// A tag matches when a candidate " id = '" lies before its first ">", a character that is no
// quote follows the opening quote, and a quote and then a ">" follow somewhere; the match ends
// at the first ">" behind the first quote after the opening one, as the greedy expression's
// last usable candidate makes it.
QList<qsizetype> divWithIdStarts(QStringView body)
{
    const qsizetype n = body.size();
    // A candidate's closing quote must lie before the text's last ">".
    const qsizetype lastClose = body.lastIndexOf(u'>');
    qsizetype lastQuoteBeforeClose = -1;
    for (qsizetype k = lastClose - 1; k >= 0 && lastQuoteBeforeClose < 0; --k) {
        if (isQuote(body[k].unicode()))
            lastQuoteBeforeClose = k;
    }
    QList<qsizetype> starts;
    qsizetype i = 0;
    while (i + 4 <= n) {
        if (body[i] != u'<' || !isLetter(body[i + 1], u'd') || !isLetter(body[i + 2], u'i') || !isLetter(body[i + 3], u'v')) {
            ++i;
            continue;
        }
        qsizetype tagClose = body.indexOf(u'>', i + 4);
        if (tagClose < 0)
            tagClose = n;
        qsizetype opening = -1;
        for (qsizetype c = i + 4; c < tagClose; ++c) {
            if (!isExpressionSpace(body[c].unicode()) || c + 2 >= n || !isLetter(body[c + 1], u'i') || !isLetter(body[c + 2], u'd'))
                continue;
            qsizetype p = c + 3;
            while (p < n && isExpressionSpace(body[p].unicode()))
                ++p;
            if (p >= n || body[p] != u'=')
                continue;
            ++p;
            while (p < n && isExpressionSpace(body[p].unicode()))
                ++p;
            if (p + 1 >= n || !isQuote(body[p].unicode()) || isQuote(body[p + 1].unicode()) || lastQuoteBeforeClose < p + 1)
                continue;
            opening = p;
        }
        // No usable id before this tag's ">": no tag starting before that ">" has one either.
        if (opening < 0) {
            i = tagClose;
            continue;
        }
        qsizetype closingQuote = opening + 2;
        while (!isQuote(body[closingQuote].unicode()))
            ++closingQuote;
        starts.append(i);
        i = body.indexOf(u'>', closingQuote + 1) + 1;
    }
    return starts;
}

} // namespace

// --- PalmDB records and text assembly

std::optional<quint16> MobiParser::readUInt16BE(QByteArrayView bytes, qint64 at)
{
    if (at < 0 || at > bytes.size() - 2)
        return std::nullopt;
    return quint16((quint16(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]));
}

std::optional<quint32> MobiParser::readUInt32BE(QByteArrayView bytes, qint64 at)
{
    if (at < 0 || at > bytes.size() - 4)
        return std::nullopt;
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) | (quint32(quint8(bytes[at + 2])) << 8) |
           quint32(quint8(bytes[at + 3]));
}

MobiRecordTable MobiParser::readRecordTable(const QByteArray &bytes)
{
    if (bytes.size() < 78)
        throw EbookParseError::corrupted(QStringLiteral("文件过小，不是合法的 PalmDB 容器"));
    const auto count = readUInt16BE(bytes, 76);
    if (!count)
        throw EbookParseError::corrupted(QStringLiteral("无法读取记录数"));
    if (*count == 0)
        throw EbookParseError::corrupted(QStringLiteral("PalmDB 记录数为 0"));
    if (bytes.size() < 78 + 8 * qint64(*count))
        throw EbookParseError::corrupted(QStringLiteral("记录信息表越界（声明 %1 条记录）").arg(*count));
    MobiRecordTable table;
    table.bytes = bytes;
    table.count = *count;
    table.offsets.reserve(*count + 1);
    for (qint64 i = 0; i < *count; ++i) {
        const auto offset = readUInt32BE(bytes, 78 + 8 * i);
        if (!offset)
            throw EbookParseError::corrupted(QStringLiteral("记录 %1 偏移读取失败").arg(i));
        table.offsets.append(*offset);
    }
    table.offsets.append(bytes.size());
    return table;
}

QByteArray MobiParser::stripTrailingEntries(QByteArrayView record, quint16 flags)
{
    if (flags == 0)
        return record.toByteArray();
    qint64 length = record.size();
    for (int bit = 1; bit <= 15; ++bit) {
        if (!(flags & (1 << bit)) || length == 0)
            continue;
        // A backward number: the last byte holds the lowest seven bits, each byte before it
        // seven more, up to four bytes; the byte with bit 7 set is the number's first.
        qint64 at = length - 1;
        quint8 byte = quint8(record[at]);
        qint64 size = byte & 0x7F;
        int used = 1;
        while (!(byte & 0x80) && used < 4 && at > 0) {
            --at;
            byte = quint8(record[at]);
            size |= qint64(byte & 0x7F) << (7 * used);
            ++used;
        }
        if (size > length)
            return {};
        length -= size;
    }
    if ((flags & 1) && length > 0) {
        const qint64 overlap = (quint8(record[length - 1]) & 3) + 1;
        if (length >= overlap)
            length -= overlap;
    }
    return record.first(length).toByteArray();
}

QByteArray MobiParser::palmDocDecompress(QByteArrayView record)
{
    QByteArray out;
    out.reserve(2 * record.size());
    const qint64 n = record.size();
    qint64 i = 0;
    while (i < n) {
        const quint8 c = quint8(record[i]);
        if (c == 0 || (c >= 9 && c <= 127)) {
            out.append(char(c));
            ++i;
        } else if (c <= 8) {
            const qint64 copied = std::min<qint64>(c, n - i - 1);
            out.append(record.sliced(i + 1, copied));
            i += 1 + copied;
        } else if (c <= 191) {
            if (i + 1 >= n) {
                ++i;
                continue;
            }
            const quint8 d = quint8(record[i + 1]);
            const qint64 distance = ((qint64(c) * 256 + d) >> 3) & 2047;
            const qint64 length = (d & 7) + 3;
            if (distance >= 1 && distance <= out.size()) {
                // The copy may overlap the bytes it appends.
                for (qint64 k = 0; k < length; ++k)
                    out.append(out.at(out.size() - distance));
            }
            i += 2;
        } else {
            out.append(' ');
            out.append(char(c ^ 0x80));
            ++i;
        }
    }
    return out;
}

std::unique_ptr<HuffCdicDecompressor> MobiParser::locateHuffCdic(const MobiRecordTable &records, qint64 from, qint64 expansionBudget)
{
    const auto notFound = [] { return EbookParseError::unsupportedFormat(QStringLiteral("HUFF/CDIC 压缩：未找到 HUFF/CDIC 记录")); };
    if (from < 0 || from >= records.count)
        throw notFound();
    // The dictionary's records are views of the book's bytes, which outlive the decompressor
    // (it serves one joined text). Records that do not overlap hold no more than the file; a
    // table whose records all run to its end is not read further than that.
    std::optional<QByteArray> huff;
    QList<QByteArray> cdics;
    qint64 cdicBytes = 0;
    for (qint64 i = from; i < records.count; ++i) {
        const auto bytes = records.view(i);
        if (!bytes)
            break;
        if (bytes->size() < 4)
            continue;
        if (beginsWith(*bytes, "HUFF")) {
            huff = bytes->toByteArray();
        } else if (beginsWith(*bytes, "CDIC")) {
            cdicBytes += bytes->size();
            if (cdicBytes > records.bytes.size())
                break;
            cdics.append(QByteArray::fromRawData(bytes->data(), bytes->size()));
        } else if (huff) {
            break;
        }
    }
    if (!huff || cdics.isEmpty())
        throw notFound();
    return std::make_unique<HuffCdicDecompressor>(*huff, cdics, expansionBudget);
}

QByteArray MobiParser::textBytes(const MobiRecordTable &records, const MobiHeader &header, qint64 firstRecord)
{
    if (header.textRecordCount < 1)
        throw EbookParseError::empty();
    // A hostile dictionary must not expand without end: the text stops a little past the
    // length its header declares, and never beyond the budget of what one book may expand to.
    const qint64 bookBudget = expansionBudget(records.bytes.size());
    const qint64 outputCap = std::min(qint64(header.textLength) + kHuffOutputSlack, bookBudget);
    std::unique_ptr<HuffCdicDecompressor> huff;
    if (header.compression == kCompressionHuffCdic)
        huff = locateHuffCdic(records, firstRecord + header.textRecordCount, std::min(std::max(outputCap, kHuffExpansionFloor), bookBudget));

    const qint64 joinedCap = huff ? outputCap : kTextExpansionFactor * qint64(records.bytes.size());
    QByteArray result;
    for (qint64 j = 0; j < header.textRecordCount && result.size() < joinedCap; ++j) {
        const auto record = records.view(firstRecord + j);
        if (!record)
            continue;
        const QByteArray stripped = stripTrailingEntries(*record, header.trailingFlags);
        switch (header.compression) {
        case kCompressionPalmDoc:
            result.append(palmDocDecompress(stripped));
            break;
        case kCompressionHuffCdic: {
            if (result.size() >= outputCap)
                break;
            QByteArray out;
            out.reserve(4 * stripped.size());
            huff->setOutputLimit(outputCap - result.size());
            huff->unpack(stripped, 0, out);
            result.append(out);
            break;
        }
        default:
            result.append(stripped);
            break;
        }
    }
    if (result.isEmpty())
        throw EbookParseError::empty();
    return result;
}

QString MobiParser::text(const MobiRecordTable &records, const MobiHeader &header, qint64 firstRecord)
{
    const QString decoded = MobiHeader::decodeText(textBytes(records, header, firstRecord), header.textEncoding);
    if (decoded.isEmpty())
        throw EbookParseError::empty();
    return decoded;
}

// --- Metadata and images

std::optional<QByteArray> MobiParser::coverImageData(const MobiRecordTable &records, const MobiHeader &header)
{
    if (!header.coverOffset || header.firstImageIndex < 0)
        return std::nullopt;
    const qint64 n = header.firstImageIndex + *header.coverOffset;
    if (n < 0 || n >= records.count)
        return std::nullopt;
    const auto bytes = records.record(n);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}

QHash<QString, QByteArray> MobiParser::imageResources(const MobiRecordTable &records, const MobiHeader &header)
{
    QHash<QString, QByteArray> resources;
    const qint64 first = header.firstImageIndex;
    if (first < 1 || first >= records.count)
        return resources;
    // Images are copied out of the file; records that do not overlap hold no more than it.
    qint64 kept = 0;
    qint64 n = 1;
    for (qint64 i = first; i < records.count && i < first + kMaxImageRecords; ++i, ++n) {
        const auto bytes = records.view(i);
        if (!bytes || bytes->size() < 4)
            continue;
        const QByteArrayView head = bytes->first(4);
        const bool image = head.startsWith(QByteArrayView("\xFF\xD8\xFF", 3)) || head == QByteArrayView("\x89PNG", 4) ||
                           head.startsWith(QByteArrayView("GIF", 3));
        if (!image)
            continue;
        kept += bytes->size();
        if (kept > records.bytes.size())
            break;
        const QByteArray data = bytes->toByteArray();
        resources.insert(QStringLiteral("kindle:embed:") + base32(n), data);
        resources.insert(QStringLiteral("mobi:recindex:") + QString::number(n), data);
    }
    return resources;
}

QString MobiParser::base32(qint64 number)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
    QString digits;
    quint64 value = quint64(std::max<qint64>(number, 0));
    do {
        digits.prepend(QLatin1Char(kDigits[value % 32]));
        value /= 32;
    } while (value > 0);
    while (digits.size() < 4)
        digits.prepend(QLatin1Char('0'));
    return digits;
}

std::optional<QList<EbookChapter>> MobiParser::combinedFileChapters(const MobiRecordTable &records, qint64 boundary)
{
    const auto record0 = records.view(boundary);
    if (!record0)
        return std::nullopt;
    try {
        const MobiHeader kf8Header = MobiHeader::parse(*record0);
        QList<EbookChapter> chapters = splitChapters(text(records, kf8Header, boundary + 1), true);
        if (chapters.isEmpty())
            return std::nullopt;
        return chapters;
    } catch (const EbookParseError &) {
        return std::nullopt;
    }
}

// --- KF8 skeletons, fragments and NCX contents

std::optional<MobiParser::Kf8Indexes> MobiParser::kf8Indexes(const MobiRecordTable &records)
{
    std::optional<QList<MobiIndex::Entry>> skeletons;
    std::optional<QList<MobiIndex::Entry>> fragments;
    MobiIndex::ReadBudget budget = MobiIndex::ReadBudget::forBook(records);
    for (qint64 i = 0; i < records.count && !(skeletons && fragments) && !budget.exhausted(); ++i) {
        const auto bytes = records.view(i);
        if (!bytes || !beginsWith(*bytes, "INDX"))
            continue;
        const auto entries = MobiIndex::read(records, i, &budget);
        if (!entries || entries->isEmpty())
            continue;
        const MobiIndex::Entry &first = entries->first();
        if (!skeletons && isSkeletonEntry(first))
            skeletons = entries;
        else if (!fragments && isFragmentEntry(first))
            fragments = entries;
    }
    if (!skeletons || !fragments)
        return std::nullopt;
    return Kf8Indexes{std::move(*skeletons), std::move(*fragments)};
}

std::optional<QList<MobiParser::Part>> MobiParser::kf8Parts(const MobiRecordTable &records, const QByteArray &text)
{
    const auto indexes = kf8Indexes(records);
    if (!indexes)
        return std::nullopt;
    const qint64 textLength = text.size();
    const qint64 workLimit = std::max(kAssemblyWorkFloor, kAssemblyWorkFactor * textLength);
    qint64 work = 0;
    qint64 assembled = 0;
    qsizetype f = 0;
    QList<Part> parts;
    for (const MobiIndex::Entry &skeletonEntry : indexes->skeletons) {
        const auto count = skeletonEntry.value(1, 0);
        const auto start = skeletonEntry.value(6, 0);
        const auto length = skeletonEntry.value(6, 1);
        if (!count || !start || !length || *count < 0 || *start < 0 || *length < 0 || *start > textLength || *length > textLength - *start)
            return std::nullopt;
        QByteArray skeleton = text.mid(*start, *length);
        qint64 cursor = *start + *length;
        for (qint64 k = 0; k < *count; ++k) {
            if (f >= indexes->fragments.size())
                return std::nullopt;
            const MobiIndex::Entry &fragment = indexes->fragments[f];
            const auto position = decimalInteger(fragment.name);
            const auto fragmentLength = fragment.value(6, 1);
            if (!position || !fragmentLength || *fragmentLength < 0 || *fragmentLength > textLength - cursor)
                return std::nullopt;
            if (*position < *start || *position - *start > skeleton.size())
                return std::nullopt;
            const qint64 offset = *position - *start;
            work += skeleton.size() - offset;
            if (work > workLimit)
                return std::nullopt;
            skeleton.insert(offset, text.constData() + cursor, *fragmentLength);
            cursor += *fragmentLength;
            ++f;
        }
        // Skeletons and fragments divide the text between them; parts that add up to more
        // reuse its bytes, which a real book never does.
        assembled += skeleton.size();
        if (assembled > textLength)
            return std::nullopt;
        parts.append(Part{skeletonEntry.name, std::move(skeleton), *start});
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

bool MobiParser::isPlaceholderTitle(const QString &title)
{
    static const QStringList kPlaceholders = {
        QStringLiteral("index"),      QStringLiteral("cover"),       QStringLiteral("toc"),     QStringLiteral("nav"),
        QStringLiteral("text"),       QStringLiteral("untitled"),    QStringLiteral("unknown"), QStringLiteral("index.html"),
        QStringLiteral("index.xhtml"), QStringLiteral("body"),       QStringLiteral("content"), QStringLiteral("contents"),
    };
    const QString key = title.trimmed().toLower();
    return key.isEmpty() || kPlaceholders.contains(key);
}

QList<EbookChapter> MobiParser::chapters(const QList<Part> &parts, quint32 encoding)
{
    QList<EbookChapter> result;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const Part &part = parts[k];
        const QString html = MobiHeader::decodeText(part.data, encoding);
        if (isBlank(html))
            continue;
        QString title = EpubParser::chapterTitle(html, k + 1, QString());
        if (isPlaceholderTitle(title))
            title.clear();
        const QString id = part.name.isEmpty() ? QStringLiteral("kf8-%1").arg(k) : part.name;
        result.append(EbookChapter(id, title, html, true, LocatorScope::stream(kStreamKF8), part.start));
    }
    return result;
}

std::optional<std::pair<QList<MobiIndex::Entry>, MobiIndex::Strings>> MobiParser::ncxIndex(const MobiRecordTable &records)
{
    std::optional<std::pair<QList<MobiIndex::Entry>, MobiIndex::Strings>> best;
    MobiIndex::ReadBudget budget = MobiIndex::ReadBudget::forBook(records);
    for (qint64 i = 0; i < records.count && !budget.exhausted(); ++i) {
        const auto bytes = records.view(i);
        if (!bytes || !beginsWith(*bytes, "INDX"))
            continue;
        auto candidate = MobiIndex::readWithCNCX(records, i, &budget);
        if (!candidate || candidate->first.isEmpty() || candidate->second.isEmpty())
            continue;
        const MobiIndex::Entry &first = candidate->first.first();
        if (!first.tags.contains(1) || !first.tags.contains(3))
            continue;
        if (!best || candidate->first.size() > best->first.size())
            best = std::move(candidate);
    }
    return best;
}

qint64 MobiParser::chapterIndex(qint64 position, const QList<Part> &parts, qint64 chapterCount)
{
    return cappedChapter(PartStarts(parts).lastAtOrBefore(position), chapterCount);
}

std::optional<TocNode> MobiParser::tocNode(qint64 at, qint64 level, const QList<Raw> &raws, const QHash<qint64, QList<qint64>> &children)
{
    const Raw &raw = raws[at];
    if (raw.title.isEmpty())
        return std::nullopt;
    TocNode node(TocNode::makeId(), raw.title, raw.chapter, level, {}, raw.progress);
    if (level < kMaxTocLevel) {
        for (const qint64 child : children.value(at)) {
            if (auto childNode = tocNode(child, level + 1, raws, children))
                node.children.append(std::move(*childNode));
        }
    }
    return node;
}

QList<TocNode> MobiParser::tableOfContents(const MobiRecordTable &records, const QList<Part> &parts, qint64 textLength,
                                           QList<EbookChapter> &chapters)
{
    const auto ncx = ncxIndex(records);
    if (!ncx || ncx->first.isEmpty())
        return {};
    const auto &[entries, strings] = *ncx;
    const PartStarts starts(parts);
    const qint64 chapterCount = chapters.size();

    QList<Raw> raws;
    raws.reserve(entries.size());
    for (const MobiIndex::Entry &entry : entries) {
        const auto key = entry.value(3, 0);
        if (!key || !strings.contains(*key)) {
            raws.append(Raw{QString(), 0, std::nullopt, std::nullopt});
            continue;
        }
        const qint64 position = entry.value(1, 0).value_or(0);
        std::optional<double> progress;
        if (textLength > 0)
            progress = std::clamp(double(position) / double(textLength), 0.0, 1.0);
        raws.append(Raw{strings.value(*key), cappedChapter(starts.lastAtOrBefore(position), chapterCount), entry.value(21, 0), progress});
    }

    QHash<qint64, QList<qint64>> children;
    QList<qint64> roots;
    const qint64 n = raws.size();
    for (qint64 i = 0; i < n; ++i) {
        const auto parent = raws[i].parent;
        if (parent && *parent >= 0 && *parent < n && *parent != i)
            children[*parent].append(i);
        else
            roots.append(i);
    }

    QList<TocNode> nodes;
    for (const qint64 root : roots) {
        if (auto node = tocNode(root, 0, raws, children))
            nodes.append(std::move(*node));
    }
    if (!nodes.isEmpty()) {
        QSet<qint64> titled;
        for (const Raw &raw : raws) {
            if (raw.title.isEmpty() || raw.chapter < 0 || raw.chapter >= chapterCount || titled.contains(raw.chapter))
                continue;
            titled.insert(raw.chapter);
            chapters[raw.chapter].title = raw.title;
        }
    }
    return nodes;
}

void MobiParser::collectChapterIndexes(const QList<TocNode> &nodes, QSet<qint64> &into)
{
    for (const TocNode &node : nodes) {
        if (node.chapterIndex >= 0)
            into.insert(node.chapterIndex);
        collectChapterIndexes(node.children, into);
    }
}

void MobiParser::remapChapterIndexes(QList<TocNode> &nodes, const QHash<qint64, qint64> &map)
{
    for (TocNode &node : nodes) {
        if (node.chapterIndex >= 0)
            node.chapterIndex = map.value(node.chapterIndex, node.chapterIndex);
        remapChapterIndexes(node.children, map);
    }
}

void MobiParser::mergeUntargetedChapters(QList<EbookChapter> &chapters, QList<TocNode> &toc)
{
    if (chapters.size() < 2)
        return;
    QSet<qint64> targets;
    collectChapterIndexes(toc, targets);
    QList<EbookChapter> merged;
    QHash<qint64, qint64> map;
    for (qint64 i = 0; i < chapters.size(); ++i) {
        EbookChapter &chapter = chapters[i];
        if (i > 0 && !targets.contains(i) && !chapter.title.isEmpty() && chapter.title == merged.last().title) {
            merged.last().body.append(QLatin1Char('\n'));
            merged.last().body.append(chapter.body);
            map.insert(i, merged.size() - 1);
        } else {
            merged.append(std::move(chapter));
            map.insert(i, merged.size() - 1);
        }
    }
    // The chapters were moved into the new list one by one, so it replaces the old one either
    // way; only a shorter list moves the contents along.
    if (merged.size() < chapters.size())
        remapChapterIndexes(toc, map);
    chapters = std::move(merged);
}

// --- Chapters from one HTML text

MobiParser::BodyContent MobiParser::bodyContent(const QString &text)
{
    const EpubParser::Body body = EpubParser::extractBody(text);
    return {body.markup, body.offset};
}

QStringList MobiParser::splitAtPageBreaks(const QString &body)
{
    static const QString kPageBreak = QStringLiteral("<mbp:pagebreak");
    QStringList pieces;
    qsizetype cursor = 0;
    // Once no ">" follows a page break, none follows a later one: searching again for each of
    // them would take time quadratic in the text.
    bool closeLeft = true;
    for (;;) {
        const qsizetype match = body.indexOf(kPageBreak, cursor, Qt::CaseInsensitive);
        if (match < 0)
            break;
        pieces.append(body.mid(cursor, match - cursor));
        const qsizetype close = closeLeft ? body.indexOf(QLatin1Char('>'), match) : -1;
        closeLeft = close >= 0;
        cursor = close >= 0 ? close + 1 : match + kPageBreak.size();
    }
    pieces.append(body.mid(cursor));
    QStringList kept;
    for (const QString &piece : pieces) {
        if (!isBlank(piece))
            kept.append(piece);
    }
    return kept;
}

QStringList MobiParser::splitAtDivIDs(const QString &body)
{
    return splitAtStarts(body, divWithIdStarts(body), true);
}

QStringList MobiParser::splitAtHeadings(const QString &body)
{
    // Built per call: one expression object is not to be shared between the threads that
    // parse books at the same time.
    const QRegularExpression heading(QStringLiteral("<h[123][^>]*>"), QRegularExpression::CaseInsensitiveOption);
    if (!heading.isValid())
        return {body};
    QList<qsizetype> starts;
    for (auto it = heading.globalMatch(body); it.hasNext();)
        starts.append(it.next().capturedStart());
    return splitAtStarts(body, starts, false);
}

QList<qint64> MobiParser::sourceOffsets(const QStringList &pieces, const QString &body, qint64 base)
{
    QList<qint64> offsets;
    offsets.reserve(pieces.size());
    qsizetype cursor = 0;
    qint64 running = base;
    // UTF-8 length of the body before `cursor`, carried along so that each piece only counts
    // the stretch since the last one.
    qint64 bytesBeforeCursor = 0;
    for (const QString &piece : pieces) {
        const qsizetype match = piece.isEmpty() ? -1 : body.indexOf(piece, cursor);
        if (match < 0) {
            offsets.append(running);
            continue;
        }
        const qint64 offset = base + bytesBeforeCursor + EbookText::utf8Length(QStringView(body).mid(cursor, match - cursor));
        const qint64 pieceBytes = EbookText::utf8Length(piece);
        offsets.append(offset);
        cursor = match + piece.size();
        bytesBeforeCursor = offset - base + pieceBytes;
        running = offset + pieceBytes;
    }
    return offsets;
}

QString MobiParser::pieceTitle(const QString &piece, qint64 number)
{
    // Without a path, an EPUB chapter's title falls back to its number as a piece's does.
    return EpubParser::chapterTitle(piece, number, QString());
}

QList<EbookChapter> MobiParser::splitChapters(const std::optional<QString> &text, bool isKF8)
{
    if (!text || isBlank(*text))
        return {};
    const BodyContent content = bodyContent(*text);
    QStringList pieces = splitAtPageBreaks(content.body);
    if (pieces.size() < 2 && isKF8) {
        QStringList byDiv = splitAtDivIDs(content.body);
        if (byDiv.size() >= 2)
            pieces = std::move(byDiv);
    }
    if (pieces.size() < 2) {
        QStringList byHeading = splitAtHeadings(content.body);
        if (byHeading.size() >= 2)
            pieces = std::move(byHeading);
    }
    if (pieces.isEmpty())
        pieces = {content.body};
    const QList<qint64> offsets = sourceOffsets(pieces, content.body, content.base);
    const LocatorScope scope = LocatorScope::stream(isKF8 ? kStreamKF8 : kStreamMobi6);

    QList<EbookChapter> chapters;
    for (qsizetype l = 0; l < pieces.size(); ++l) {
        if (isBlank(pieces[l]) || mobiPieceShowsNothing(pieces[l]))
            continue;
        const QString title = pieceTitle(pieces[l], chapters.size() + 1);
        chapters.append(EbookChapter(QStringLiteral("mobi-%1").arg(l), title, pieces[l], true, scope, offsets[l]));
    }
    return chapters;
}

// --- The book

EbookDocument MobiParser::parse(const QString &path, const QString &fileName) const
{
    const BookFile file(path);
    if (!file.isOpen())
        throw EbookParseError::corrupted(QStringLiteral("无法读取文件：") + file.errorString());
    return parseBook(file.bytes(), path, fileName);
}

EbookDocument MobiParser::parseBook(const QByteArray &bytes, const QString &path, const QString &fileName)
{
    const EbookFormat format =
        ebookFormatFromFileExtension(QFileInfo(path).suffix()) == EbookFormat::azw3 ? EbookFormat::azw3 : EbookFormat::mobi;
    const MobiRecordTable records = readRecordTable(bytes);
    const auto record0 = records.view(0);
    if (!record0)
        throw EbookParseError::corrupted(QStringLiteral("无法读取 record0"));
    const MobiHeader header = MobiHeader::parse(*record0);

    QString title = deletingPathExtension(fileName);
    if (title.isEmpty())
        title = deletingPathExtension(lastPathComponent(path));
    if (const auto displayTitle = header.displayTitle())
        title = *displayTitle;

    const auto textOrNone = [&](const MobiHeader &textHeader, qint64 firstRecord) -> std::optional<QString> {
        try {
            return text(records, textHeader, firstRecord);
        } catch (const EbookParseError &) {
            return std::nullopt;
        }
    };

    QList<EbookChapter> chapters;
    QList<TocNode> toc;
    if (header.fileVersion >= 8) {
        std::optional<QByteArray> joined;
        try {
            joined = textBytes(records, header, 1);
        } catch (const EbookParseError &) {
        }
        if (joined) {
            if (const auto parts = kf8Parts(records, *joined)) {
                chapters = MobiParser::chapters(*parts, header.textEncoding);
                const qint64 textLength = parts->last().start + parts->last().data.size();
                toc = tableOfContents(records, *parts, textLength, chapters);
                mergeUntargetedChapters(chapters, toc);
            }
        }
        // A book that cannot be assembled is split as a text: the one already joined.
        if (chapters.isEmpty() && joined)
            chapters = splitChapters(MobiHeader::decodeText(*joined, header.textEncoding), true);
    } else {
        if (header.kf8BoundaryRecord && *header.kf8BoundaryRecord > 0 && *header.kf8BoundaryRecord < records.count) {
            if (auto combined = combinedFileChapters(records, *header.kf8BoundaryRecord))
                chapters = std::move(*combined);
        }
        if (chapters.isEmpty())
            chapters = splitChapters(textOrNone(header, 1), false);
    }
    if (chapters.isEmpty())
        throw EbookParseError::empty();

    if (toc.isEmpty()) {
        for (qsizetype i = 0; i < chapters.size(); ++i)
            toc.append(TocNode(TocNode::makeId(), chapters[i].title, i, 0));
    }

    EbookDocument document;
    document.metadata = EbookMetadata(title, header.author, coverImageData(records, header), format);
    document.chapters = std::move(chapters);
    document.toc = std::move(toc);
    document.resources = imageResources(records, header);
    return document;
}

} // namespace czk
