#pragma once

#include <QByteArray>
#include <QString>

#include <QList>

#include <memory>
#include <optional>

namespace czk::EbookText {

// The text services the book parsers share, over ICU. All are safe from any thread.

// Whether the bytes are strict UTF-8: what RFC 3629 refuses (overlong forms, surrogates,
// truncated sequences) is not.
bool isWellFormedUtf8(const QByteArray &bytes);

// UTF-8 bytes as text, every U+FEFF kept: QString::fromUtf8 drops one at the start, which in a
// piece of a document (a text node, an attribute value) is a character like any other.
QString fromUtf8(QByteArrayView bytes);

// The bytes as UTF-8, or none when they are not well-formed UTF-8 (overlong forms, surrogates
// and truncated sequences included). A leading byte-order mark is dropped unless keepBom.
std::optional<QString> decodeUtf8(const QByteArray &bytes, bool keepBom = false);

// The bytes as ISO Latin-1 (every byte is a character; never fails).
QString decodeLatin1(const QByteArray &bytes);

// The bytes in a legacy charset ("GB18030", "windows-1251", "windows-1252", "ISO-8859-1", ...),
// converted with a stop-on-error callback: none when any byte sequence is invalid or
// unmapped in that charset, or the charset is unknown.
std::optional<QString> decode(const QByteArray &bytes, const char *charset);

// The canonical composition (NFC) of a text: the one form under which names that differ only
// in composed or decomposed letters compare equal.
QString nfc(const QString &text);

// The length of the text's UTF-8 form in bytes (a lone surrogate counts as the 3 bytes of
// the replacement character it becomes), without making that form.
qsizetype utf8Length(QStringView text);

// Walks the user-perceived characters of texts with one reusable ICU iterator (creating one is
// costly). Not thread-safe; one per parse.
class GraphemeWalker {
public:
    GraphemeWalker();
    ~GraphemeWalker();
    GraphemeWalker(const GraphemeWalker &) = delete;
    GraphemeWalker &operator=(const GraphemeWalker &) = delete;

    // The UTF-16 offsets at which the characters of `text` begin, then text.size().
    QList<qsizetype> boundaries(QStringView text);
    // Whether `text` has at most `limit` characters (looks at no more than limit + 1).
    bool hasAtMost(QStringView text, qsizetype limit);

    // A walk over the characters of `text`, which stays alive and unchanged for as long as the
    // walk goes on (no copy of it is made): after start(), each next() gives the UTF-16 offset
    // at which the following character begins, text.size() after the last one, then -1.
    void start(QStringView text);
    qsizetype next();

    // The last character boundary of `text` at or before `at` (0 when only its start is): where
    // a piece of at most `at` UTF-16 units may end without splitting a character. `text` begins
    // at a boundary and reaches at least one character past `at` where one follows.
    qsizetype lastBoundaryAtMost(QStringView text, qsizetype at);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Natural order as a file manager shows names: letters compared without regard to case in
// the user's locale, runs of digits by their numeric value. Negative, zero or positive.
int naturalCompare(const QString &a, const QString &b);

} // namespace czk::EbookText
