#pragma once

#include "CoreZarnKit/ebook/ChineseVariant.h"
#include "CoreZarnKit/ebook/ExtractedText.h"

#include <QString>

namespace czk {

// Converts between Simplified and Traditional Chinese without ever changing a text's UTF-16
// length, so that every offset computed on the converted text holds on the original (and the
// offset map, styles and images of an extraction stay valid). Any thread.
class ChineseVariantConverter {
public:
    ChineseVariantConverter() = delete;

    // The ICU transliterator; run in reverse for Traditional to Simplified.
    static inline const QString kTransformId = QStringLiteral("Simplified-Traditional");

    static QString convert(const QString &text, ChineseVariant target);
    static ExtractedText convertExtracted(const ExtractedText &extracted, ChineseVariant target);
};

} // namespace czk
