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
const QString kLinkStart = QStringLiteral("/s/" CODE);
const QString kLinkCode = QStringLiteral("/s/(" CODE "+)");
const QString kWholeShortForm = QStringLiteral("^/(" CODE "{6,})(?:-" CODE "{4})?/$");
// The labels people write, and the label of this program's own copied texts in each of its
// languages ("访问码：", "訪問碼：", "Access code: "), so that a copy it made parses back.
const QString kLabel = QStringLiteral("(?:访问码|提取码|访问密码|密码|訪問碼|提取碼|訪問密碼|密碼|Access code)[：:\\s]*(" CODE "{4})");
const QString kLinkPassword = QStringLiteral("/s/" CODE "+[^#\\s]*[?&](?:password|passwd|pwd)=(" CODE "{4})");
// The service's family-share invitation address ("/s/invite?code=…"): an invitation to a shared
// folder, not a share.
const QString kInvitation = QStringLiteral("invite");
const QString kShortForm =
    QStringLiteral("(?:^|[\\s（(【])/(" CODE "{6,})(?:-(" CODE "{4}))?/(?:$|[\\s）)】])");
#undef CODE

// The first match of the password or link-end pattern. Both can only match within one run of
// characters without "#" or white space, and a later link start in a run matches only where
// the run's first one does too (with the same greedy result). So each run is tried once,
// anchored at its first link start: linear in the text, where a free search backtracks over
// the whole run from every link start (quadratic in pasted text full of "/s/").
std::optional<QRegularExpressionMatch> linkMatch(const QString &pattern, const QString &text)
{
    const QRegularExpression start(kLinkStart, kOptions);
    const QRegularExpression runEnd(QStringLiteral("[#\\s]"), kOptions);
    const QRegularExpression link(pattern, kOptions);
    if (!start.isValid() || !runEnd.isValid() || !link.isValid())
        return std::nullopt;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch first = start.match(text, from);
        if (!first.hasMatch())
            return std::nullopt;
        const QRegularExpressionMatch match =
            link.match(text, first.capturedStart(), QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch())
            return match;
        const QRegularExpressionMatch end = runEnd.match(text, first.capturedEnd());
        if (!end.hasMatch())
            return std::nullopt;
        from = end.capturedEnd();
    }
}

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
            if (code->compare(kInvitation, Qt::CaseInsensitive) == 0)
                return std::nullopt;
            if (const auto password = linkMatch(kLinkPassword, trimmed))
                return ParsedShare{*code, password->captured(1)};
            // A "#" ends the link (what follows is no part of its address), not the text: the
            // copy texts put the access code on a line after it.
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
