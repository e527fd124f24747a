/*
 * Turns the bytes of a text file into UTF-16 without being told their encoding. The first bytes
 * give an ordered list of candidate readings; a decoder built for one of them converts through ICU
 * until the bytes end or do not fit, and the caller then tries the next candidate with a new
 * decoder. decodePreviewText() runs that loop over bytes in memory, while a caller with pieces
 * feeds decode() in file order and continues from end().
 */
#include "CoreZarnKit/preview/PreviewText.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace czk {

namespace {

const char *charsetName(PreviewTextReading::Charset charset)
{
    switch (charset) {
    case PreviewTextReading::Charset::utf16BigEndian:
        return "UTF-16BE";
    case PreviewTextReading::Charset::utf16LittleEndian:
        return "UTF-16LE";
    case PreviewTextReading::Charset::utf8:
        return "UTF-8";
    case PreviewTextReading::Charset::gb18030:
        return "GB18030";
    }
    return "UTF-8";
}

} // namespace

std::vector<PreviewTextReading> previewTextReadings(QByteArrayView head)
{
    using Charset = PreviewTextReading::Charset;
    std::vector<PreviewTextReading> readings;
    if (head.startsWith("\xFE\xFF"))
        readings.push_back({Charset::utf16BigEndian, true, 2});
    else if (head.startsWith("\xFF\xFE"))
        readings.push_back({Charset::utf16LittleEndian, true, 2});
    const qint64 utf8Mark = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    readings.push_back({Charset::utf8, true, utf8Mark});
    readings.push_back({Charset::gb18030, true, 0});
    // Nearly any input of even length passes as UTF-16, so this reading comes after the stricter
    // ones: placed first, it would take the ASCII text "ab" for the single unit U+6261.
    readings.push_back({Charset::utf16LittleEndian, true, 0});
    readings.push_back({Charset::utf8, false, utf8Mark});
    return readings;
}

struct PreviewTextDecoder::Impl {
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter{nullptr, &ucnv_close};
    std::vector<int32_t> offsets;
    bool failed = false;
};

PreviewTextDecoder::PreviewTextDecoder(const PreviewTextReading &reading) : m_impl(std::make_unique<Impl>()), m_end(reading.textStart)
{
    UErrorCode status = U_ZERO_ERROR;
    m_impl->converter.reset(ucnv_open(charsetName(reading.charset), &status));
    // With the stop callback ICU returns an error at the first invalid sequence instead of
    // substituting, which is what makes decode() fail.
    if (U_SUCCESS(status) && reading.strict)
        ucnv_setToUCallBack(m_impl->converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The lenient reading keeps ICU's own callback, which reads an invalid sequence as U+FFFD.
    m_impl->failed = U_FAILURE(status) || !m_impl->converter;
}

PreviewTextDecoder::~PreviewTextDecoder() = default;

bool PreviewTextDecoder::decode(QByteArrayView bytes, qint64 at, bool last, QString &text, std::vector<qint64> *offsets)
{
    if (m_impl->failed)
        return false;
    UConverter *converter = m_impl->converter.get();
    UErrorCode status = U_ZERO_ERROR;
    const qsizetype before = text.size();
    // No charset here gives more than two units a byte.
    qsizetype capacity = bytes.size() * 2 + 16;
    const char *source = bytes.data();
    const char *const sourceEnd = source + bytes.size();
    qsizetype produced = 0;
    for (;;) {
        text.resize(before + capacity);
        if (offsets)
            m_impl->offsets.resize(size_t(capacity));
        // resize() may move the string's buffer, so the write position is worked out again each
        // round.
        auto *const base = reinterpret_cast<UChar *>(text.data() + before);
        UChar *target = base + produced;
        int32_t *const callOffsets = offsets ? m_impl->offsets.data() + produced : nullptr;
        const char *const callStart = source;
        ucnv_toUnicode(converter, &target, base + capacity, &source, sourceEnd, callOffsets, last, &status);
        const qsizetype made = target - (base + produced);
        // A call counts its offsets from where its own source began.
        if (callOffsets && callStart != bytes.data()) {
            // If the first call consumed 300 bytes, an offset of 5 in the second becomes 305.
            for (qsizetype i = 0; i < made; ++i)
                callOffsets[i] += int32_t(callStart - bytes.data());
        }
        produced += made;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        // ICU functions return at once when handed a failing status, so it is cleared before the
        // retry; the converter itself keeps its state.
        status = U_ZERO_ERROR;
        capacity *= 2;
    }
    text.resize(before + produced);
    if (U_FAILURE(status)) {
        m_impl->failed = true;
        return false;
    }
    // A sequence left open at the end is not the converter's to keep: the offsets it would give
    // the character later are not those of this file. It is handed back, and the next piece
    // starts at end().
    const qint64 held = last ? 0 : ucnv_toUCountPending(converter, &status);
    // Without the reset the converter would put the bytes it still holds before the next piece,
    // which begins with those same bytes.
    if (held > 0)
        ucnv_resetToUnicode(converter);
    if (offsets) {
        offsets->reserve(offsets->size() + size_t(produced));
        for (qsizetype i = 0; i < produced; ++i)
            offsets->push_back(at + m_impl->offsets[size_t(i)]);
    }
    // Ten bytes at offset 1000 with two of them held give 1008; the floor of 0 covers the negative
    // count ICU returns on an error.
    m_end = at + bytes.size() - std::max<qint64>(held, 0);
    return true;
}

QString decodePreviewText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    for (const PreviewTextReading &reading : previewTextReadings(bytes)) {
        PreviewTextDecoder decoder(reading);
        QString text;
        const QByteArrayView body = QByteArrayView(bytes).sliced(qsizetype(std::min<qint64>(reading.textStart, bytes.size())));
        if (decoder.decode(body, reading.textStart, true, text, nullptr))
            return text;
    }
    // Reached only when the lenient reading failed too, as when ICU cannot open a converter.
    return QString::fromUtf8(bytes);
}

} // namespace czk
