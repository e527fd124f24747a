#include "CoreZarnKit/share/ShareLinkParser.h"

#include "CoreZarnKit/api/ServiceHosts.h"

#include <QRegularExpression>

namespace czk {

namespace {

// Caseless, and with Unicode's white space for "\s" (U+3000 after a label among it). Codes are
// ASCII letters and digits: their classes are matched case-sensitively (they hold both cases
// already), so that Unicode case folding lets no other letter (the Kelvin sign U+212A folds to
// "k") into a code. A match that runs into the engine's limits on a huge text counts as none.
constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The first match's group, or nothing when the group took no part.
std::optional<QString> firstGroup(const QString &pattern, const QString &text, int group)
{
    const QRegularExpression expression(pattern, kOptions);
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch() || match.capturedStart(group) < 0)
        return std::nullopt;
    return match.captured(group);
}

bool matches(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern, kOptions);
    return expression.isValid() && expression.match(text).hasMatch();
}

#define CODE "(?-i:[0-9a-zA-Z])"
const QString kLinkCode = QStringLiteral("/s/(" CODE "+)");
const QString kWholeShortForm = QStringLiteral("^/(" CODE "{6,})(?:-" CODE "{4})?/$");
const QString kLabel = QStringLiteral("(?:访问码|提取码|访问密码|密码)[：:\\s]*(" CODE "{4})");
const QString kLinkPassword = QStringLiteral("/s/" CODE "+[^#\\s]*[?&](?:password|passwd|pwd)=(" CODE "{4})");
const QString kLinkEnd = QStringLiteral("/s/" CODE "+[^#\\s]*(#)");
const QString kShortForm =
    QStringLiteral("(?:^|[\\s（(【])/(" CODE "{6,})(?:-(" CODE "{4}))?/(?:$|[\\s）)】])");
#undef CODE

} // namespace

QStringList ShareLinkParser::shareDomains()
{
    const ServiceHosts hosts = ServiceHosts::current();
    return {hosts.serviceDomain.toLower(), hosts.shareLinkDomain.toLower(), hosts.makerDomain.toLower()};
}

std::optional<ShareLinkParser::ParsedShare> ShareLinkParser::parse(const QString &text)
{
    return parse(text, shareDomains());
}

std::optional<ShareLinkParser::ParsedShare> ShareLinkParser::parse(const QString &text, const QStringList &domains)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString lower = trimmed.toLower();
    const bool onService = std::any_of(domains.begin(), domains.end(),
                                       [&](const QString &domain) { return !domain.isEmpty() && lower.contains(domain); });
    if (onService) {
        if (const std::optional<QString> code = firstGroup(kLinkCode, trimmed, 1)) {
            if (const std::optional<QString> password = firstGroup(kLinkPassword, trimmed, 1))
                return ParsedShare{*code, password};
            if (matches(kLinkEnd, trimmed))
                return ParsedShare{*code, std::nullopt};
            return ParsedShare{*code, firstGroup(kLabel, trimmed, 1)};
        }
    }
    const QRegularExpression shortForm(kShortForm, kOptions);
    const QRegularExpressionMatch match = shortForm.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const bool counts = matches(kWholeShortForm, trimmed) || trimmed.contains(QStringLiteral("口令")) ||
                        trimmed.contains(QStringLiteral("Zarn")) || trimmed.contains(QStringLiteral("分享")) ||
                        trimmed.contains(QStringLiteral("接收码"));
    if (!counts)
        return std::nullopt;
    const QString code = match.captured(1);
    if (match.capturedStart(2) >= 0)
        return ParsedShare{code, match.captured(2)};
    return ParsedShare{code, firstGroup(kLabel, trimmed, 1)};
}

} // namespace czk
