/*
 * Builds the addresses of the login's web pages and the consent text, in a styled and a spoken
 * form. Both forms start from one localized source with Markdown links and differ only in what
 * they make of each link. Host and company name come from the deployment's defaults, with built-in
 * values as the fallback.
 */
#include "Quorvel/features/login/LoginPages.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/text/Format.h"

#include <QRegularExpression>

namespace quorvel {

namespace {
// The path must begin with a slash, as a URL with a host needs.
QUrl page(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    return url;
}
} // namespace

LoginPages::LoginPages()
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // Raised before the signal, so handlers already see the new revision.
        ++m_revision;
        emit consentTextChanged();
    });
}

QUrl LoginPages::agreementAddress(const czk::ServiceHosts &hosts)
{
    return page(hosts.mainSite, QStringLiteral("/agreement.html"));
}

QUrl LoginPages::privacyAddress(const czk::ServiceHosts &hosts)
{
    return page(hosts.mainSite, QStringLiteral("/privacy.html"));
}

QString LoginPages::accountSecurityHost(const platform::UserDefaults &defaults)
{
    const QVariant host = czk::ServiceHosts::kOverrides.read(defaults).value(QStringLiteral("accountSecurity"));
    // The type is checked first because toString would also turn a number into text. A missing,
    // empty or non-string entry gives the default host.
    return host.typeId() == QMetaType::QString && !host.toString().isEmpty() ? host.toString()
                                                                              : kDefaultAccountSecurityHost;
}

QUrl LoginPages::accountSecurityAddress(const QString &host)
{
    return page(host, QStringLiteral("/"));
}

QString LoginPages::companyName(const platform::UserDefaults &defaults)
{
    const QString name = kCompanyName.read(defaults);
    // The deployment's own name stands as it is given; the default reads in the interface's language.
    return !name.isEmpty() ? name : czk::AppLanguageBundle::localized(kDefaultCompanyName);
}

namespace {

// The table's consent text, whose links are written as Markdown writes them, [title](address).
QString consentSource(const czk::ServiceHosts &hosts, const QString &companyName)
{
    // The placeholders are filled in order: company, agreement address, privacy address. A
    // translation has to keep that order and the link form, or consentLink finds nothing to
    // convert. Full encoding keeps blanks out of the addresses, which the pattern does not accept.
    return czk::AppLanguageBundle::localizedFormat(
        QStringLiteral("欢迎使用Quorvel！%@非常重视你的个人隐私保护，在你使用Quorvel产品和服务前，请认真阅读[《Quorvel用户服务协议》](%@)和[《Quorvel隐私政策》](%@)全部条款，你需同意并接受全部条款后才可开始使用我们的产品和服务。"),
        companyName, LoginPages::agreementAddress(hosts).toString(QUrl::FullyEncoded),
        LoginPages::privacyAddress(hosts).toString(QUrl::FullyEncoded));
}

const QRegularExpression &consentLink()
{
    // Group 1 is the title, up to the first "]"; group 2 is the address, which ends at ")" and
    // holds no blank.
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\(([^)\\s]+)\\)"));
    return link;
}

} // namespace

QString LoginPages::consentSpokenText(const czk::ServiceHosts &hosts, const QString &companyName)
{
    // Each link shrinks to its title, so the address is not read out.
    return consentSource(hosts, companyName).replace(consentLink(), QStringLiteral("\\1"));
}

QString LoginPages::consentText(const czk::ServiceHosts &hosts, const QString &companyName)
{
    // The card draws styled text, whose links take the accent colour: each link becomes an
    // anchor, the rest is escaped.
    const QString text = consentSource(hosts, companyName);
    const QRegularExpression &link = consentLink();
    QString styled;
    // End of the last link handled. For "a[b](c)d" the match spans 1 to 7: "a" is escaped and
    // added, then the anchor, and "d" is left for the return.
    qsizetype last = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        styled += text.mid(last, match.capturedStart() - last).toHtmlEscaped();
        // Both values go into one arg call, which fills them in a single pass, so a "%2" inside an
        // encoded address is not taken for a placeholder. Escaping covers quotes as well, so the
        // address cannot end the attribute early.
        styled += QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(match.captured(2).toHtmlEscaped(), match.captured(1).toHtmlEscaped());
        last = match.capturedEnd();
    }
    // Adds the text after the last link, or the whole text when there is none.
    return styled + text.mid(last).toHtmlEscaped();
}

QString LoginPages::format(const QString &key, const QVariantList &args, int)
{
    QList<platform::FormatArg> values;
    for (const QVariant &arg : args) {
        // Strings stay text and everything else becomes an integer, 0 if it cannot be converted,
        // so the key's placeholders must match these kinds in order. The unnamed int has no effect
        // on the result.
        if (arg.typeId() == QMetaType::QString)
            values.append(arg.toString());
        else
            values.append(arg.toLongLong());
    }
    return platform::formatString(czk::AppLanguageBundle::localized(key), values);
}

bool LoginPages::openInBrowser(const QUrl &url)
{
    return AppWebWindowController::openExternally(url);
}

} // namespace quorvel
