#pragma once

#include <QString>

#include <stdexcept>

namespace czk {

// Why a locator cannot be written or read. The detail of the first two cases is for
// diagnostics and equality; users see errorDescription, which depends on the case alone.
class LocatorError : public std::runtime_error {
public:
    enum class Case { malformed, fieldMismatch, negativeValue, emptyRange, rangeTooLarge, payloadTooLarge };

    static LocatorError malformed(const QString &detail);
    static LocatorError fieldMismatch(const QString &detail);
    static LocatorError negativeValue();
    static LocatorError emptyRange();
    static LocatorError rangeTooLarge();
    static LocatorError payloadTooLarge();

    Case kind() const { return m_case; }
    const QString &detail() const { return m_detail; }
    QString errorDescription() const;

    bool operator==(const LocatorError &other) const { return m_case == other.m_case && m_detail == other.m_detail; }

private:
    LocatorError(Case kind, QString detail);

    Case m_case;
    QString m_detail;
};

} // namespace czk
