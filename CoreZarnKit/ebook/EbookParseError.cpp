/*
 * Builds the error thrown when a book cannot be opened, keeping two texts apart: a diagnostic with
 * the payload for what(), and a localized sentence for the user. The named factories are the way
 * to create one, since the constructor is private.
 */
#include "CoreZarnKit/ebook/EbookParseError.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace czk {

namespace {

// Joins case and payload, so corrupted with payload "x" reads "corrupted(x)"; empty carries no
// payload.
std::string describe(EbookParseError::Case kind, const QString &payload)
{
    switch (kind) {
    case EbookParseError::Case::unsupportedFormat:
        return QStringLiteral("unsupportedFormat(%1)").arg(payload).toStdString();
    case EbookParseError::Case::corrupted:
        return QStringLiteral("corrupted(%1)").arg(payload).toStdString();
    case EbookParseError::Case::empty:
        return "empty";
    case EbookParseError::Case::tooLarge:
        return QStringLiteral("tooLarge(%1)").arg(payload).toStdString();
    }
    return "unknown";
}

} // namespace

// The base class is initialised before the members, so describe() reads the payload before it is
// moved into m_payload.
EbookParseError::EbookParseError(Case kind, QString payload)
    : std::runtime_error(describe(kind, payload)), m_case(kind), m_payload(std::move(payload))
{
}

EbookParseError EbookParseError::unsupportedFormat(const QString &what) { return EbookParseError(Case::unsupportedFormat, what); }
EbookParseError EbookParseError::corrupted(const QString &diagnostic) { return EbookParseError(Case::corrupted, diagnostic); }
EbookParseError EbookParseError::empty() { return EbookParseError(Case::empty, {}); }
EbookParseError EbookParseError::tooLarge(const QString &diagnostic) { return EbookParseError(Case::tooLarge, diagnostic); }

QString EbookParseError::errorDescription() const
{
    switch (m_case) {
    case Case::unsupportedFormat:
        return AppLanguageBundle::localized(QStringLiteral("暂不支持此电子书格式"));
    case Case::corrupted:
        // A protected book is no damaged file: the reader says why it cannot open it.
        if (m_payload == kDrmProtectedText || m_payload == kTooDeeplyNestedText)
            return AppLanguageBundle::localized(m_payload);
        // Other diagnostics stay out of the user's text and remain available through payload() and
        // what().
        return AppLanguageBundle::localized(QStringLiteral("电子书文件解析失败"));
    case Case::empty:
        return AppLanguageBundle::localized(QStringLiteral("电子书内容为空"));
    case Case::tooLarge:
        return AppLanguageBundle::localized(QStringLiteral("电子书过大，无法打开，请下载后查看"));
    }
    return {};
}

} // namespace czk
