#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "platform/defaults/Preference.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

// The service's pages that the login screens link to, on the hosts given, and the consent
// card's text (the login model's consent publishes those of its hosts and its deployment's
// defaults). QML: `LoginPages.openInBrowser(url)`, `LoginPages.format(key, args)`.
class LoginPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Raised at every change of the interface language; views pass it to format() so that
    // their texts follow.
    Q_PROPERTY(int revision READ revision NOTIFY consentTextChanged FINAL)

public:
    // The company that runs the service, named in the consent text: the user default
    // "serviceCompanyName" of the deployment, else kDefaultCompanyName in the interface's language
    // (companyName, of the defaults the screen's services hold).
    static inline const QString kDefaultCompanyName = QStringLiteral("Zarn网络科技有限公司");
    static inline const platform::Preference<QString> kCompanyName{QStringLiteral("serviceCompanyName")};

    LoginPages();
    static LoginPages *create(QQmlEngine *, QJSEngine *) { return new LoginPages; }

    // The account-security site's host: the entry "accountSecurity" of the deployment's
    // "serviceHosts" user default, else this.
    static inline const QString kDefaultAccountSecurityHost = QStringLiteral("safe.zarn.example");

    // https://<main site>/agreement.html and /privacy.html; https://<account security host>/.
    static QUrl agreementAddress(const czk::ServiceHosts &hosts);
    static QUrl privacyAddress(const czk::ServiceHosts &hosts);
    static QUrl accountSecurityAddress(const QString &host);
    static QString accountSecurityHost(const platform::UserDefaults &defaults);
    static QString companyName(const platform::UserDefaults &defaults);
    // The consent card's body, styled text with the two links of `hosts`, naming the company.
    static QString consentText(const czk::ServiceHosts &hosts, const QString &companyName);
    // The same body as screen readers are told it: plain text, each link its title alone.
    static QString consentSpokenText(const czk::ServiceHosts &hosts, const QString &companyName);

    int revision() const { return m_revision; }
    // A text of the string tables with %@ and %lld filled in ("重新获取(%llds)", [59]): texts
    // and whole numbers. `revision` is only there to make bindings follow the language.
    Q_INVOKABLE static QString format(const QString &key, const QVariantList &args, int revision = 0);

    // The default browser, for http and https addresses only; any other is refused (false).
    Q_INVOKABLE static bool openInBrowser(const QUrl &url);

private:
    int m_revision = 0;

signals:
    // Also on every change of the interface language.
    void consentTextChanged();
};

} // namespace quorvel
