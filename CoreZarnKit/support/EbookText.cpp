/*
 * Decodes bytes, normalises and measures text, finds the boundaries of user-perceived characters
 * and compares names, mostly through ICU. Strict UTF-8 decoding checks the bytes before Qt
 * converts them, because Qt replaces bad sequences instead of refusing them. When ICU fails,
 * normalising, walking and comparing fall back to simpler means, while decoding from a charset
 * gives nothing. GraphemeWalker keeps its iterator and position between calls, so start() comes
 * before next(), and its other methods that walk a text restart it.
 */
#include "CoreZarnKit/support/EbookText.h"

#include <QLocale>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace czk::EbookText {

namespace {

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

bool isWellFormedUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // ASCII eight bytes at a time.
        quint64 word = 0;
        // memcpy makes the read independent of alignment. The mask tests the top bit of all eight
        // bytes; if one is set, the bytes are examined singly from here.
        if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // extra counts the continuation bytes; lo and hi bound the first of them. Four lead bytes
        // narrow that range: E0 and F0 to refuse overlong forms, ED to refuse surrogates, F4 to
        // refuse values past U+10FFFF. E2 82 AC has extra 2 and moves i on by 3.
        int extra = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            // Stray continuation bytes end here, as do C0 and C1, which could only begin overlong
            // forms, and F5 upwards.
            return false;
        }
        // The last continuation byte would sit at i + extra, so a sequence cut off by the end is
        // refused before it is read.
        if (i + extra >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

QString fromUtf8(QByteArrayView bytes)
{
    constexpr QByteArrayView kMark("\xEF\xBB\xBF");
    qsizetype marks = 0;
    // All leading marks are counted and put back by hand, so the rest starts without one and Qt
    // has none to drop. EF BB BF twice, then 41, gives U+FEFF twice, then "A".
    while (bytes.sliced(marks * kMark.size()).startsWith(kMark))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * kMark.size()));
}

std::optional<QString> decodeUtf8(const QByteArray &bytes, bool keepBom)
{
    if (!isWellFormedUtf8(bytes))
        return std::nullopt;
    // Just one mark is removed; a second one stays in the text as a character.
    if (!keepBom && bytes.startsWith("\xEF\xBB\xBF"))
        return fromUtf8(QByteArrayView(bytes).sliced(3));
    return fromUtf8(bytes);
}

QString decodeLatin1(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

std::optional<QString> decode(const QByteArray &bytes, const char *charset)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), &ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // By default ICU substitutes a replacement character for bad input and reports success; this
    // callback makes it an error.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Tested after the converter is opened, so an unknown charset gives nothing even for empty
    // input.
    if (bytes.isEmpty())
        return QString();
    // Every charset here yields at most two UTF-16 units per input byte.
    QString out;
    out.resize(bytes.size() * 2 + 2);
    const char *source = bytes.constData();
    auto *target = reinterpret_cast<UChar *>(out.data());
    // The flush argument is true because all the input is here: a sequence cut off at the end then
    // fails instead of being held for another call.
    ucnv_toUnicode(converter.get(), &target, target + out.size(), &source, source + bytes.size(), nullptr, true, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The conversion left target just past the last unit written, which gives the real length.
    out.resize(target - reinterpret_cast<UChar *>(out.data()));
    return out;
}

QString nfc(const QString &text)
{
    // Below U+0300 nothing decomposes or combines: such text (every ASCII path) is already NFC.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; }))
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !normalizer)
        return text.normalized(QString::NormalizationForm_C);
    const icu::UnicodeString source = toIcu(text);
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status))
        return text;
    // ICU calls do nothing when handed a failed status, so a failure of the check above must not
    // carry over into normalize().
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(source, status);
    if (U_FAILURE(status))
        return text.normalized(QString::NormalizationForm_C);
    return fromIcu(result);
}

qsizetype utf8Length(QStringView text)
{
    qsizetype length = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            length += 1;
        } else if (u < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Both halves are counted at once; without skipping the low one it would add 3 more.
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

// A null breaks selects the plain walk. Until the first start(), plainAt is -1, which makes the
// plain next() answer -1.
struct GraphemeWalker::Impl {
    std::unique_ptr<icu::BreakIterator> breaks;
    // The walk without an iterator: one character per UTF-16 unit.
    qsizetype plainAt = -1;
    qsizetype plainSize = 0;
};

GraphemeWalker::GraphemeWalker() : m_impl(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_impl->breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        m_impl->breaks.reset();
}

// Defined here because unique_ptr can delete Impl only where the type is complete.
GraphemeWalker::~GraphemeWalker() = default;

void GraphemeWalker::start(QStringView text)
{
    // Set even when there is an iterator, so that the plain walk is ready should setting the text
    // fail below.
    m_impl->plainAt = 0;
    m_impl->plainSize = text.size();
    if (!m_impl->breaks)
        return;
    // The iterator reads the characters where they are (a UText over them, which it clones),
    // so that a walk over a large text copies none of it.
    UErrorCode status = U_ZERO_ERROR;
    UText *over = utext_openUChars(nullptr, reinterpret_cast<const UChar *>(text.utf16()), int64_t(text.size()), &status);
    if (U_SUCCESS(status))
        m_impl->breaks->setText(over, status);
    utext_close(over);
    if (U_FAILURE(status)) {
        // The iterator is not made again: this walk and later ones of this object go unit by unit.
        m_impl->breaks.reset();
        return;
    }
    m_impl->breaks->first();
}

qsizetype GraphemeWalker::next()
{
    if (!m_impl->breaks) {
        if (m_impl->plainAt < 0 || m_impl->plainAt >= m_impl->plainSize)
            return -1;
        return ++m_impl->plainAt;
    }
    const int32_t at = m_impl->breaks->next();
    return at == icu::BreakIterator::DONE ? -1 : qsizetype(at);
}

qsizetype GraphemeWalker::lastBoundaryAtMost(QStringView text, qsizetype at)
{
    // For "e", U+0301, "x" and at = 1, the offset lies inside the first character, so the result
    // is 0.
    if (at >= text.size())
        return text.size();
    if (at <= 0)
        return 0;
    // Inside a surrogate pair the iterator would step back from the pair's start: start there.
    if (QChar::isLowSurrogate(text[at].unicode()) && QChar::isHighSurrogate(text[at - 1].unicode()))
        --at;
    start(text);
    // Checked after start(), which may itself have dropped the iterator.
    if (!m_impl->breaks)
        return at;
    if (m_impl->breaks->isBoundary(int32_t(at)))
        return at;
    const int32_t before = m_impl->breaks->preceding(int32_t(at));
    return before == icu::BreakIterator::DONE ? 0 : qsizetype(before);
}

QList<qsizetype> GraphemeWalker::boundaries(QStringView text)
{
    // The 0 is put in by hand because next() reports only later boundaries: "ab" gives 0, 1, 2 and
    // an empty text just 0.
    QList<qsizetype> result{0};
    start(text);
    for (qsizetype at = next(); at >= 0; at = next())
        result.append(at);
    return result;
}

bool GraphemeWalker::hasAtMost(QStringView text, qsizetype limit)
{
    // A character takes at least one UTF-16 unit, so a text this short needs no walk.
    if (text.size() <= limit)
        return true;
    start(text);
    // Up to limit + 1 calls: with limit 2, a third character found means false.
    for (qsizetype count = 0; count <= limit; ++count) {
        if (next() < 0)
            return true;
    }
    return false;
}

int naturalCompare(const QString &a, const QString &b)
{
    // A collator is not thread-safe for setters but is for compare(); one per locale name.
    static std::mutex mutex;
    static std::unique_ptr<icu::Collator> collator;
    static QString collatorLocale;
    std::lock_guard lock(mutex);
    // Read on each call, so a change of the default locale rebuilds the collator.
    const QString locale = QLocale().name();
    if (!collator || collatorLocale != locale) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale(locale.toUtf8().constData()), status));
        if (U_FAILURE(status) || !made)
            return QString::compare(a, b, Qt::CaseInsensitive);
        // Digit runs compare by value: "file2" comes before "file10".
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        // Secondary strength: accents matter, letter case does not.
        made->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status);
        if (U_FAILURE(status))
            return QString::compare(a, b, Qt::CaseInsensitive);
        // Kept only once fully set up, together with its locale name; after a failure the next
        // call tries again.
        collator = std::move(made);
        collatorLocale = locale;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(toIcu(a), toIcu(b), status);
    if (U_FAILURE(status))
        return QString::compare(a, b, Qt::CaseInsensitive);
    // Names that differ only in letter case give 0, so a caller that needs a strict order must
    // break the tie itself.
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

} // namespace czk::EbookText
