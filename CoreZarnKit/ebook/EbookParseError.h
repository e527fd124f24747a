#pragma once

#include <QString>

#include <stdexcept>

namespace czk {

// The one error of opening a book. The payload names the fault for logs; the user only ever
// sees the fixed text of the case (errorDescription), looked up in the interface language.
class EbookParseError : public std::runtime_error {
public:
    enum class Case { unsupportedFormat, corrupted, empty, tooLarge };
    // The diagnostic of a book the MOBI header marks as encrypted; the one corrupted case
    // whose description names it rather than a parse failure.
    static inline const QString kDrmProtectedText = QStringLiteral("DRM 加密图书暂不支持");
    // The diagnostic of a book nested deeper than the XML reader goes: a limit of the reader,
    // which the user is told of as such.
    static inline const QString kTooDeeplyNestedText = QStringLiteral("图书内容嵌套层级过深（超过 256 层），无法打开");

    // No parser exists for the file; the payload is the refused extension or format name.
    static EbookParseError unsupportedFormat(const QString &what);
    // The file cannot be read or parsed; the payload is a diagnostic text.
    static EbookParseError corrupted(const QString &diagnostic);
    // The book holds nothing to show.
    static EbookParseError empty();
    // The book is larger than the reader opens: its file, or what its parts expand to (one part
    // or all of them together, against the book's budget). The payload is a diagnostic text; the
    // user is told the book is too large, never that it is damaged.
    static EbookParseError tooLarge(const QString &diagnostic);

    Case kind() const { return m_case; }
    const QString &payload() const { return m_payload; }
    QString errorDescription() const;

    bool operator==(const EbookParseError &other) const { return m_case == other.m_case && m_payload == other.m_payload; }

private:
    EbookParseError(Case kind, QString payload);

    Case m_case;
    QString m_payload;
};

} // namespace czk
