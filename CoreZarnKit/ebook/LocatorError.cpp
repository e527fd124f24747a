/*
 * Builds locator errors through one factory per case and gives each two texts: a fixed diagnostic
 * one made at construction, and a translated one for users looked up on request.
 */
#include "CoreZarnKit/ebook/LocatorError.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace czk {

namespace {

const char *caseName(LocatorError::Case kind)
{
    switch (kind) {
    case LocatorError::Case::malformed: return "malformed";
    case LocatorError::Case::fieldMismatch: return "fieldMismatch";
    case LocatorError::Case::negativeValue: return "negativeValue";
    case LocatorError::Case::emptyRange: return "emptyRange";
    case LocatorError::Case::rangeTooLarge: return "rangeTooLarge";
    case LocatorError::Case::payloadTooLarge: return "payloadTooLarge";
    }
    // Reached only by a value outside the enumeration; a new case needs its name above.
    return "unknown";
}

} // namespace

// Malformed with detail "x" reads "malformed(x)", and without detail just "malformed". The base
// class is initialised before the members, so the detail is still whole when the message is built
// and is moved away only afterwards.
LocatorError::LocatorError(Case kind, QString detail)
    : std::runtime_error(detail.isEmpty() ? std::string(caseName(kind))
                                          : std::string(caseName(kind)) + "(" + detail.toStdString() + ")"),
      m_case(kind), m_detail(std::move(detail))
{
}

LocatorError LocatorError::malformed(const QString &detail) { return LocatorError(Case::malformed, detail); }
LocatorError LocatorError::fieldMismatch(const QString &detail) { return LocatorError(Case::fieldMismatch, detail); }
// This case and the three below carry no detail, so two errors of the same case compare equal.
LocatorError LocatorError::negativeValue() { return LocatorError(Case::negativeValue, {}); }
LocatorError LocatorError::emptyRange() { return LocatorError(Case::emptyRange, {}); }
LocatorError LocatorError::rangeTooLarge() { return LocatorError(Case::rangeTooLarge, {}); }
LocatorError LocatorError::payloadTooLarge() { return LocatorError(Case::payloadTooLarge, {}); }

// The Chinese text is itself the lookup key, so rewording one here also changes the key. The
// detail is left out.
QString LocatorError::errorDescription() const
{
    switch (m_case) {
    case Case::malformed: return AppLanguageBundle::localized(QStringLiteral("定位数据格式错误"));
    case Case::fieldMismatch: return AppLanguageBundle::localized(QStringLiteral("定位数据字段不符"));
    case Case::negativeValue: return AppLanguageBundle::localized(QStringLiteral("阅读位置不能为负数"));
    case Case::emptyRange: return AppLanguageBundle::localized(QStringLiteral("选区为空"));
    // The limit is spelled out in the text here and in the next case, so a changed limit needs a
    // changed message.
    case Case::rangeTooLarge: return AppLanguageBundle::localized(QStringLiteral("选区超出 1 MiB 上限"));
    case Case::payloadTooLarge: return AppLanguageBundle::localized(QStringLiteral("定位数据超出 4096 字节上限"));
    }
    return {};
}

} // namespace czk
