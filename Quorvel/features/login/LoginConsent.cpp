/*
 * Holds the consent state that sign-in flows pass through, and the information page on show.
 * ensureAgreed lets a flow go on or parks its action; acceptAgreement runs the parked action and
 * declineAgreement drops it. Addresses and texts are built anew on each read, while page openings
 * end in setInfoPage, whose signal serves all the page properties.
 */
#include "Quorvel/features/login/LoginConsent.h"

#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/features/login/LoginPages.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <utility>

namespace quorvel {

LoginConsent::LoginConsent(czk::ServiceHosts hosts, const platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_hosts(std::move(hosts)), m_defaults(defaults)
{
    // No text is cached, so the signal alone makes bindings read both texts again in the new
    // language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LoginConsent::consentTextChanged);
}

QUrl LoginConsent::agreementURL() const
{
    return LoginPages::agreementAddress(m_hosts);
}

QUrl LoginConsent::privacyURL() const
{
    return LoginPages::privacyAddress(m_hosts);
}

QUrl LoginConsent::accountSecurityURL() const
{
    return LoginPages::accountSecurityAddress(LoginPages::accountSecurityHost(m_defaults));
}

QString LoginConsent::consentText() const
{
    return LoginPages::consentText(m_hosts, LoginPages::companyName(m_defaults));
}

QString LoginConsent::consentSpokenText() const
{
    return LoginPages::consentSpokenText(m_hosts, LoginPages::companyName(m_defaults));
}

void LoginConsent::setAgreedToTerms(bool value)
{
    assignField(*this, m_agreedToTerms, value, &LoginConsent::agreedToTermsChanged);
}

void LoginConsent::setShowAgreementPrompt(bool value)
{
    assignField(*this, m_showAgreementPrompt, value, &LoginConsent::showAgreementPromptChanged);
}

bool LoginConsent::ensureAgreed(std::function<void()> then)
{
    // Here `then` is dropped unrun: on true the caller itself goes on.
    if (m_agreedToTerms)
        return true;
    m_pendingAfterAgree = std::move(then);
    setShowAgreementPrompt(true);
    return false;
}

void LoginConsent::acceptAgreement()
{
    // Set before the action runs, so that a flow asking ensureAgreed again passes instead of being
    // parked once more.
    setAgreedToTerms(true);
    setShowAgreementPrompt(false);
    // Taken out of the member before the call, so it runs at most once even if it leads back here.
    std::function<void()> parked = std::exchange(m_pendingAfterAgree, nullptr);
    if (parked)
        parked();
}

void LoginConsent::declineAgreement()
{
    setShowAgreementPrompt(false);
    m_pendingAfterAgree = nullptr;
}

void LoginConsent::setInfoPage(std::optional<InfoPage> page)
{
    assignField(*this, m_infoPage, std::move(page), &LoginConsent::infoPageChanged);
}

void LoginConsent::openInfoPage(const QString &title, const QString &urlString)
{
    const QUrl url(urlString, QUrl::StrictMode);
    // An empty or malformed address leaves the page as it was.
    if (!url.isValid() || urlString.isEmpty())
        return;
    // The fresh id makes each opening differ from the last, so assignField announces it even for
    // the same title and address.
    setInfoPage(InfoPage{QUuid::createUuid(), title, url});
}

void LoginConsent::openAgreementLink(const QUrl &url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    const QString title = address.contains(QStringLiteral("privacy")) ? QStringLiteral("隐私政策")
                                                                      : QStringLiteral("用户服务协议");
    openInfoPage(title, address);
}

} // namespace quorvel
