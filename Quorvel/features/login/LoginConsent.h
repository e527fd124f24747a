#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The terms gate of the sign-in flows and the information pages: whether the user agreed, the
// consent card with the action it parks, and the page (terms, privacy, account help) shown in
// the login window's sheet, never the browser; the pages' addresses and the consent card's text
// are those of the hosts it is given. Main thread.
class LoginConsent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(bool agreedToTerms READ agreedToTerms WRITE setAgreedToTerms NOTIFY agreedToTermsChanged FINAL)
    Q_PROPERTY(bool showAgreementPrompt READ showAgreementPrompt WRITE setShowAgreementPrompt NOTIFY
                   showAgreementPromptChanged FINAL)
    Q_PROPERTY(bool hasInfoPage READ hasInfoPage NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QString infoPageTitle READ infoPageTitle NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QUrl infoPageURL READ infoPageURL NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QUrl agreementURL READ agreementURL CONSTANT FINAL)
    Q_PROPERTY(QUrl privacyURL READ privacyURL CONSTANT FINAL)
    // The home page of the deployment's account-security site ("如忘记密码点此重置！").
    Q_PROPERTY(QUrl accountSecurityURL READ accountSecurityURL CONSTANT FINAL)
    // The consent card's body (LoginPages::consentText), and as screen readers are told it;
    // both follow the interface language.
    Q_PROPERTY(QString consentText READ consentText NOTIFY consentTextChanged FINAL)
    Q_PROPERTY(QString consentSpokenText READ consentSpokenText NOTIFY consentTextChanged FINAL)
public:
    struct InfoPage {
        QUuid id;
        QString title;
        QUrl url;
        bool operator==(const InfoPage &) const = default;
    };

    // `defaults`: the deployment's, which name the company and the account-security site; they
    // outlive the consent.
    LoginConsent(czk::ServiceHosts hosts, const platform::UserDefaults &defaults, QObject *parent = nullptr);

    QUrl agreementURL() const;
    QUrl privacyURL() const;
    QUrl accountSecurityURL() const;
    QString consentText() const;
    QString consentSpokenText() const;

    bool agreedToTerms() const { return m_agreedToTerms; }
    void setAgreedToTerms(bool value);
    bool showAgreementPrompt() const { return m_showAgreementPrompt; }
    void setShowAgreementPrompt(bool value);
    // The gate: true when the flow may go on; otherwise the action is parked (replacing an
    // earlier one) and the prompt shown.
    bool ensureAgreed(std::function<void()> then);
    Q_INVOKABLE void acceptAgreement();
    // The consent card was declined: it closes and the parked action is dropped unrun.
    Q_INVOKABLE void declineAgreement();

    const std::optional<InfoPage> &infoPage() const { return m_infoPage; }
    bool hasInfoPage() const { return m_infoPage.has_value(); }
    QString infoPageTitle() const { return m_infoPage ? m_infoPage->title : QString(); }
    QUrl infoPageURL() const { return m_infoPage ? m_infoPage->url : QUrl(); }
    Q_INVOKABLE void openInfoPage(const QString &title, const QString &urlString);
    Q_INVOKABLE void closeInfoPage() { setInfoPage(std::nullopt); }
    // A link of the consent card's text: the information page titled "隐私政策" when the
    // address contains "privacy", else "用户服务协议".
    Q_INVOKABLE void openAgreementLink(const QUrl &url);

signals:
    void agreedToTermsChanged();
    void showAgreementPromptChanged();
    void infoPageChanged();
    void consentTextChanged();

private:
    void setInfoPage(std::optional<InfoPage> page);

    czk::ServiceHosts m_hosts;
    const platform::UserDefaults &m_defaults;
    bool m_agreedToTerms = false;
    bool m_showAgreementPrompt = false;
    std::function<void()> m_pendingAfterAgree;
    std::optional<InfoPage> m_infoPage;
};

} // namespace quorvel
