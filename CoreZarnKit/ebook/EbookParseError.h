#pragma once

#include <QString>

#include <stdexcept>

namespace czk {

// The one error of opening a book. The payload names the fault for logs; the user only ever
// sees the fixed text of the case (errorDescription), looked up in the interface language.
class EbookParseError : public std::runtime_error {
public:
    enum class Case { unsupportedFormat, corrupted, empty };

    // No parser exists for the file; the payload is the refused extension or format name.
    static EbookParseError unsupportedFormat(const QString &what);
    // The file cannot be read or parsed; the payload is a diagnostic text.
    static EbookParseError corrupted(const QString &diagnostic);
    // The book holds nothing to show.
    static EbookParseError empty();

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
