/*
 * Decodes Huffman-coded book text against a dictionary of phrases. The constructor loads the code
 * tables and then the phrases, and throws when one does not fit its record; after that, bad input
 * only ends the output early. Decoding turns bits into phrase numbers and calls itself for a
 * phrase that is still coded, then stores the result back in the dictionary. Calls therefore
 * change shared state: the phrases, the marks for those under way and the remaining budget.
 */
#include "CoreZarnKit/ebook/HuffCdicDecompressor.h"

#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/MobiParser.h"

#include <algorithm>

namespace czk {

namespace {

// Depth 32 still decodes and 33 returns at once, which bounds the recursion through phrases that
// name other phrases.
constexpr int kMaxDepth = 32;

EbookParseError fault(const char *what)
{
    return EbookParseError::unsupportedFormat(QStringLiteral("HUFF/CDIC 压缩：") + QString::fromUtf8(what));
}

bool hasMagic(QByteArrayView bytes, const char *magic) { return bytes.size() >= 4 && bytes.first(4) == QByteArrayView(magic, 4); }

} // namespace

HuffCdicDecompressor::HuffCdicDecompressor(QByteArrayView huff, const QList<QByteArray> &cdics, qint64 expansionBudget)
    : m_cdics(cdics), m_expansionLeft(expansionBudget)
{
    if (huff.size() < 24 || !hasMagic(huff, "HUFF"))
        throw fault("HUFF 记录非法");
    const auto o1 = MobiParser::readUInt32BE(huff, 8);
    const auto o2 = MobiParser::readUInt32BE(huff, 12);
    if (!o1 || !o2)
        throw fault("HUFF 偏移读取失败");

    // 256 entries of 4 bytes make 1024. The offset is widened to 64 bits first, so a huge one
    // cannot wrap round and pass.
    if (huff.size() < qint64(*o1) + 1024)
        throw fault("dict1 越界");
    for (qint64 i = 0; i < 256; ++i) {
        const auto value = MobiParser::readUInt32BE(huff, qint64(*o1) + 4 * i);
        if (!value)
            throw fault("dict1 读取失败");
        m_dict1[size_t(i)] = *value;
    }

    if (huff.size() < qint64(*o2) + 256)
        throw fault("dict2 越界");
    m_mincode.fill(0);
    m_maxcode.fill(0xFFFFFFFF);
    for (int length = 1; length <= 32; ++length) {
        const qint64 at = qint64(*o2) + 8 * (length - 1);
        const auto smallest = MobiParser::readUInt32BE(huff, at);
        const auto largest = MobiParser::readUInt32BE(huff, at + 4);
        if (!smallest || !largest)
            throw fault("dict2 读取失败");
        const int shift = 32 - length;
        // Both bounds move to the top of 32 bits, to compare directly with the next 32 input bits.
        // For length 9, a smallest of 5 becomes 0x02800000 and a largest of 7 becomes 0x03FFFFFF.
        // The 64-bit sum keeps an all-ones largest from overflowing before the shift.
        m_mincode[size_t(length)] = quint32(quint64(*smallest) << shift);
        m_maxcode[size_t(length)] = quint32((quint64(*largest) + 1) << shift) - 1;
    }

    qint64 total = 0;
    for (qsizetype i = 0; i < m_cdics.size(); ++i) {
        const QByteArray &cdic = m_cdics[i];
        if (cdic.size() < 16 || !hasMagic(cdic, "CDIC"))
            throw EbookParseError::unsupportedFormat(QStringLiteral("HUFF/CDIC 压缩：CDIC[%1] 记录非法").arg(i));
        const auto phrases = MobiParser::readUInt32BE(cdic, 8);
        const auto bits = MobiParser::readUInt32BE(cdic, 12);
        if (!phrases || !bits)
            throw fault("CDIC 头读取失败");
        if (i == 0)
            total = *phrases;
        const qint64 remaining = std::max<qint64>(0, total - qint64(m_dictionary.size()));
        // A record gives at most 2^bits phrases and the last one what remains: a total of 2500
        // with 10 bits is split 1024, 1024, 452. A shift by 64 or more is undefined, hence the 0.
        const qint64 n = *bits >= 64 ? 0 : qint64(std::min<quint64>(quint64(remaining), quint64(1) << *bits));
        for (qint64 j = 0; j < n; ++j) {
            if (cdic.size() < 18 + 2 * j)
                throw fault("CDIC 偏移表读取失败");
            const qint64 offset = *MobiParser::readUInt16BE(cdic, 16 + 2 * j);
            if (cdic.size() < offset + 18)
                throw fault("短语长度读取失败");
            // Offsets count from byte 16, where the offset table starts. The word's high bit marks
            // plain text: 0x8005 is five plain bytes, 0x0005 five bytes that are coded themselves.
            const quint16 word = *MobiParser::readUInt16BE(cdic, 16 + offset);
            const qint64 length = word & 0x7FFF;
            if (cdic.size() < offset + 18 + length)
                throw fault("短语数据越界");
            // Phrases point into their record: a table may name the same long phrase many times.
            m_dictionary.push_back(Phrase{QByteArray::fromRawData(cdic.constData() + offset + 18, length), (word & 0x8000) == 0});
        }
    }
    m_expanding.assign(m_dictionary.size(), false);
}

// The caller must ensure that at + 8 does not pass the end of the padded input.
quint64 HuffCdicDecompressor::readWindow(const QByteArray &padded, qint64 at)
{
    quint64 value = 0;
    for (qint64 i = 0; i < 8; ++i)
        value = (value << 8) | quint8(padded[at + i]);
    return value;
}

void HuffCdicDecompressor::unpack(QByteArrayView input, int depth, QByteArray &into)
{
    unpackInto(input, depth, into, m_outputLimit);
}

void HuffCdicDecompressor::unpackInto(QByteArrayView input, int depth, QByteArray &into, qint64 limit)
{
    if (depth > kMaxDepth || input.isEmpty())
        return;
    // Counts real input bits only, so a code that reaches into the zero padding ends the output.
    qint64 bitsLeft = 8 * qint64(input.size());
    QByteArray padded;
    padded.reserve(input.size() + 8);
    padded.append(input.data(), input.size());
    padded.append(8, '\0');
    qint64 pos = 0;
    quint64 x = readWindow(padded, 0);
    // The number of window bits below the current 32-bit code; from 1 to 32 at the top of the
    // loop.
    int n = 32;
    const qint64 phraseCount = qint64(m_dictionary.size());

    for (;;) {
        if (into.size() >= limit)
            return;
        const quint32 code = quint32(x >> n);
        const quint32 entry = m_dict1[code >> 24];
        int length = int(entry & 0x1F);
        // A code of no bits would never advance through the input.
        if (length == 0)
            return;
        quint32 maxc = 0;
        if (entry & 0x80) {
            maxc = quint32((quint64(entry >> 8) + 1) << (32 - length)) - 1;
        } else {
            // Here the table gives only a starting length, raised until the code reaches that
            // length's smallest. The test for 33 comes before the next lookup because the arrays
            // end at 32.
            while (code < m_mincode[size_t(length)]) {
                ++length;
                if (length == 33)
                    return;
            }
            maxc = m_maxcode[size_t(length)];
        }
        bitsLeft -= length;
        if (bitsLeft < 0)
            return;
        // Phrase numbers count down from the largest code: for length 8, maxc 0x41FFFFFF and code
        // 0x40123456 differ by 0x01EDCBA9, which shifted right by 24 gives phrase 1.
        const quint32 difference = maxc - code;
        const qint64 r = length == 32 ? difference : difference >> (32 - length);
        if (r >= phraseCount)
            return;
        n -= length;

        Phrase &phrase = m_dictionary[size_t(r)];
        if (!phrase.needsExpansion) {
            into.append(phrase.bytes);
        } else {
            if (m_expanding[size_t(r)])
                return;
            m_expanding[size_t(r)] = true;
            QByteArray expanded;
            // The expansion may take what is left of the budget, and no more than the list it
            // joins may still take.
            const qint64 room = std::max<qint64>(0, std::min(m_expansionLeft, limit - qint64(into.size())));
            // The vector never grows, so `phrase` stays valid through the nested call; phrase r
            // itself is not touched there, being marked as under way.
            unpackInto(phrase.bytes, depth + 1, expanded, room);
            m_expanding[size_t(r)] = false;
            m_expansionLeft = std::max<qint64>(0, m_expansionLeft - expanded.size());
            phrase = Phrase{expanded, false};
            into.append(expanded);
        }

        if (n <= 0) {
            // Slides the window by 32 bits. With n at 3 and a length of 8, n falls to -5 and
            // becomes 27, which skips the 5 bits already used.
            pos += 4;
            if (padded.size() < pos + 8)
                return;
            x = readWindow(padded, pos);
            n += 32;
        }
    }
}

} // namespace czk
