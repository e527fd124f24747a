/*
 * Turns what the sign-in views report into calls on the model: a tapped agreement link opens a
 * titled info page, a provider's loosely typed answer becomes a credential, and a captcha ticket
 * starts sending the two-step code.
 */
#include "Quorvel/login/LoginViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/login/CountryPickerSheetModel.h"

#include <QVariantMap>

namespace quorvel {

QString LoginViewModel::thirdPartyProviderName() const
{
    return czk::displayName(m_thirdPartyProvider);
}

void LoginViewModel::openAgreementLink(const QUrl &url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    // An address with "privacy" anywhere in it gets the privacy title; every other link gets the
    // user agreement title.
    const QString title = address.contains(QStringLiteral("privacy")) ? QStringLiteral("隐私政策")
                                                                      : QStringLiteral("用户服务协议");
    openInfoPage(title, address);
}

void LoginViewModel::finishThirdPartyAuth(const QVariant &credential)
{
    // Anything but a map counts as no credential and closes the sheet without a message.
    if (!credential.isValid() || credential.isNull() || credential.typeId() != QMetaType::QVariantMap) {
        handleThirdPartyResult(std::nullopt);
        return;
    }
    const QVariantMap map = credential.toMap();
    // A missing or null entry stays nullopt, distinct from an empty string.
    auto text = [&](const char *name) -> std::optional<QString> {
        const QVariant value = map.value(QString::fromLatin1(name));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        return value.toString();
    };
    handleThirdPartyResult(czk::ThirdPartyCredential{text("code"), text("authCode")});
}

void LoginViewModel::finishTwoStepCaptcha(const QString &ticket)
{
    // An empty ticket only closes the captcha.
    setShowTwoStepCaptcha(false);
    if (ticket.isEmpty())
        return;
    detach(sendTwoStepCode(ticket));
}

} // namespace quorvel
