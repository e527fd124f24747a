// The country of the phone-number fields and the service's country list.
#include "Quorvel/features/login/LoginCountries.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/login/CountryPickerSheetModel.h"
#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPointer>

namespace quorvel {

namespace {

const QString kChina = QStringLiteral("CN");
// Numbers of China have exactly this many characters.
constexpr qsizetype kChinaMobileLength = 11;
// Numbers of other countries have at least this many characters.
constexpr qsizetype kOtherMobileMinimum = 5;

} // namespace

LoginCountries::LoginCountries(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // The country field is read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LoginCountries::smsCountryChanged);
}

void LoginCountries::setSmsCountry(const czk::Country &country)
{
    // Choosing the country already set emits nothing.
    assignField(*this, m_smsCountry, country, &LoginCountries::smsCountryChanged);
}

QString LoginCountries::smsCountryText() const
{
    // A country with code 86 reads as its display name followed by " +86"; the name is looked up
    // on each read.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@ +%lld"),
                                                   CountryPickerSheetModel::displayName(m_smsCountry), m_smsCountry.code);
}

void LoginCountries::setShowCountryPicker(bool value)
{
    assignField(*this, m_showCountryPicker, value, &LoginCountries::showCountryPickerChanged);
}

void LoginCountries::setCountryLoadFailed(bool value)
{
    assignField(*this, m_countryLoadFailed, value, &LoginCountries::countryLoadFailedChanged);
}

bool LoginCountries::isMobileValid(const QString &mobile) const
{
    // Only the length counts, in characters as the user sees them, so blanks count too: 11 digits
    // typed with two blanks make 13 and fail for China.
    const qsizetype length = czk::graphemeCount(mobile);
    if (m_smsCountry.ios2 == kChina)
        return length == kChinaMobileLength;
    return length >= kOtherMobileMinimum;
}

void LoginCountries::openCountryPicker()
{
    // Shown before the load starts, so the picker is up while the list is fetched. A list once
    // loaded is kept; after a failure there is still none, so the next opening tries again.
    setShowCountryPicker(true);
    if (!m_countryList)
        detachLoginFlow(loadCountries());
}

// Loads without looking at the list already held, unlike openCountryPicker.
void LoginCountries::runLoadCountries() { detachLoginFlow(loadCountries()); }

QCoro::Task<void> LoginCountries::loadCountries()
{
    // This object may be destroyed while the call is awaited; the guarded pointer turns null then.
    QPointer<LoginCountries> self = this;
    setCountryLoadFailed(false);
    std::optional<czk::CountryList> list;
    // Kept for later instead of being handled in the catch, so that both outcomes pass the check
    // of `self` before a member is touched.
    std::exception_ptr failure;
    try {
        // The lifetime token ends the call when the view model goes.
        list = co_await m_host.services().auth.fetchCountries(QStringLiteral("cn"), m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (list) {
        m_countryList = std::move(list);
        emit countryListChanged();
        co_return;
    }
    m_host.log().error(QStringLiteral("loadCountries failed: %{public}s"), describeLoginFailure(failure));
    // A list from an earlier load stays in place, so hasCountryList and countryLoadFailed can both
    // be true.
    setCountryLoadFailed(true);
}

} // namespace quorvel
