/*
 * Maps script variants to raw strings and converts text through two ICU transliterators, one per
 * direction, shared by the whole process. A conversion first runs over the whole text, and when
 * that changes the UTF-16 length it is redone character by character, keeping each character whose
 * length would change. An extraction is converted through the same path, so its offsets still fit
 * the new text.
 */
#include "CoreZarnKit/ebook/ChineseVariantConverter.h"

#include "CoreZarnKit/support/EbookText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace czk {

QString toRaw(ChineseVariant variant)
{
    switch (variant) {
    case ChineseVariant::original: return QStringLiteral("original");
    case ChineseVariant::simplified: return QStringLiteral("simplified");
    case ChineseVariant::traditional: return QStringLiteral("traditional");
    }
    return {};
}

std::optional<ChineseVariant> chineseVariantFromRaw(const QString &raw)
{
    for (const ChineseVariant variant : kAllChineseVariants) {
        if (toRaw(variant) == raw)
            return variant;
    }
    return std::nullopt;
}

namespace {

// One transliterator per direction for the process; transliterating is serialised on it.
class Transform {
public:
    explicit Transform(UTransDirection direction)
    {
        UErrorCode status = U_ZERO_ERROR;
        const QString id = ChineseVariantConverter::kTransformId;
        m_transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString(reinterpret_cast<const UChar *>(id.utf16()), int32_t(id.size())), direction, status));
        // A failed creation leaves the pointer null; apply() then gives none and convert() hands
        // back its input unchanged.
        if (U_FAILURE(status))
            m_transliterator.reset();
    }

    // None when the transform is not available.
    std::optional<QString> apply(QStringView text)
    {
        if (!m_transliterator)
            return std::nullopt;
        icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
        {
            // Both string copies stay outside the lock, so threads wait for each other only during
            // the transliteration itself.
            std::lock_guard lock(m_mutex);
            m_transliterator->transliterate(unicode);
        }
        return QString(reinterpret_cast<const QChar *>(unicode.getBuffer()), unicode.length());
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

Transform &transform(ChineseVariant target)
{
    // Each is built once, on the first call, and C++ makes that initialisation safe when several
    // threads arrive together.
    static Transform forward(UTRANS_FORWARD);
    static Transform reverse(UTRANS_REVERSE);
    return target == ChineseVariant::simplified ? reverse : forward;
}

} // namespace

QString ChineseVariantConverter::convert(const QString &text, ChineseVariant target)
{
    if (target == ChineseVariant::original || text.isEmpty())
        return text;
    Transform &step = transform(target);
    const std::optional<QString> whole = step.apply(text);
    if (!whole)
        return text;
    // The whole-text result is preferred because the transform can see neighbouring characters
    // there, which the loop below cannot offer.
    if (whole->size() == text.size())
        return *whole;
    EbookText::GraphemeWalker walker;
    const QList<qsizetype> bounds = walker.boundaries(text);
    QString result;
    result.reserve(text.size());
    // Neighbouring bounds enclose one character: bounds 0, 1, 3 give pieces of length 1 and 2.
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]);
        const std::optional<QString> converted = step.apply(character);
        result += converted && converted->size() == character.size() ? QStringView(*converted) : character;
    }
    return result;
}

ExtractedText ChineseVariantConverter::convertExtracted(const ExtractedText &extracted, ChineseVariant target)
{
    if (target == ChineseVariant::original)
        return extracted;
    const QString converted = convert(extracted.text, target);
    // Offsets into the old text would miss their place in one of another length, so the extraction
    // then stays unconverted.
    if (converted.size() != extracted.text.size())
        return extracted;
    ExtractedText result = extracted;
    result.text = converted;
    return result;
}

} // namespace czk
