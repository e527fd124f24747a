#pragma once

#include "CoreZarnKit/ebook/ExtractedText.h"

#include <QString>

namespace czk {

// Turns a chapter body into display text with a map back to its source. One forward pass over
// the UTF-8 bytes; no markup parser, no regular expressions. Malformed markup always yields
// some text. Pure and safe from any thread.
class HTMLTextExtractor {
public:
    HTMLTextExtractor() = delete;

    // An XHTML or HTML chapter body; `baseOffset` is the chapter's sourceBaseOffset. With
    // `picturesTakeNoSource` (a chapter whose pictureTagBytes are set), an image tag takes no
    // source bytes: the offsets after it are those of the body without it.
    static ExtractedText extract(const QString &markup, qint64 baseOffset, bool picturesTakeNoSource = false);
    // A plain-text chapter: one block per non-blank line, no styles, no images.
    static ExtractedText extractPlainText(const QString &text, qint64 baseOffset);
};

} // namespace czk
