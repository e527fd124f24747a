#pragma once

#include "CoreZarnKit/ebook/TextRange.h"

#include <QList>
#include <QString>

#include <optional>

namespace czk {

// One sentence of a text, for read-aloud.
struct EbookSentence {
    QString text;
    TextRange range;

    // Whether it holds a letter, mark or number, so that there is something to pronounce.
    bool isSpeakable() const;

    bool operator==(const EbookSentence &) const = default;
};

// Cuts a rendered text into sentences of at most maxLength UTF-16 units, in one pass.
class SentenceSplitter {
public:
    SentenceSplitter() = delete;
    static QList<EbookSentence> split(const QString &text, qint64 maxLength);
};

} // namespace czk
