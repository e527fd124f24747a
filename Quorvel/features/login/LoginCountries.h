#pragma once

#include "CoreZarnKit/auth/Country.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class LoginFlowHost;

// The country of the phone-number fields: the one chosen, its text as the fields show it, the
// rule of its numbers, and the service's country list that the picker shows, loaded when the
// picker first opens. Main thread.
class LoginCountries : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    // The country as the fields show it: its name, a blank, "+" and the code.
    Q_PROPERTY(QString smsCountryText READ smsCountryText NOTIFY smsCountryChanged FINAL)
    Q_PROPERTY(bool showCountryPicker READ showCountryPicker WRITE setShowCountryPicker NOTIFY
                   showCountryPickerChanged FINAL)
    Q_PROPERTY(bool hasCountryList READ hasCountryList NOTIFY countryListChanged FINAL)
    Q_PROPERTY(bool countryLoadFailed READ countryLoadFailed NOTIFY countryLoadFailedChanged FINAL)
public:
    explicit LoginCountries(LoginFlowHost &host, QObject *parent = nullptr);

    const czk::Country &smsCountry() const { return m_smsCountry; }
    void setSmsCountry(const czk::Country &country);
    QString smsCountryText() const;
    bool showCountryPicker() const { return m_showCountryPicker; }
    void setShowCountryPicker(bool value);
    const std::optional<czk::CountryList> &countryList() const { return m_countryList; }
    bool hasCountryList() const { return m_countryList.has_value(); }
    bool countryLoadFailed() const { return m_countryLoadFailed; }
    // A number of China has exactly 11 characters, one of another country at least 5.
    bool isMobileValid(const QString &mobile) const;

    Q_INVOKABLE void openCountryPicker();
    QCoro::Task<void> loadCountries();
    Q_INVOKABLE void runLoadCountries();

signals:
    void smsCountryChanged();
    void showCountryPickerChanged();
    void countryListChanged();
    void countryLoadFailedChanged();

private:
    void setCountryLoadFailed(bool value);

    LoginFlowHost &m_host;
    czk::Country m_smsCountry = czk::Country::defaultCountry();
    bool m_showCountryPicker = false;
    std::optional<czk::CountryList> m_countryList;
    bool m_countryLoadFailed = false;
};

} // namespace quorvel
