#include "CoreZarnKit/auth/Country.h"

#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/JsonQt.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QHash>

namespace czk {

namespace {

QString textOr(const nlohmann::json &object, const char *key, const QString &fallback)
{
    return jsonString(object, key).value_or(fallback);
}

} // namespace

QString Country::id() const
{
    return ios2 + QLatin1Char('-') + QString::number(code) + QLatin1Char('-') + name;
}

const Country &Country::defaultCountry()
{
    static const Country china{QStringLiteral("中国"), 86, QStringLiteral("CN"), QStringLiteral("China"),
                               QStringLiteral("Z")};
    return china;
}

void from_json(const nlohmann::json &json, Country &out)
{
    out.name = json.at("name").get<QString>();
    const auto &code = json.at("code");
    if (code.is_number()) {
        out.code = strict::requiredInteger(json, "code");
    } else {
        out.code = signedDecimal(code.get<QString>()).value_or(0);
    }
    out.ios2 = textOr(json, "ios2", QString());
    out.country = textOr(json, "country", QString());
    out.word = textOr(json, "word", QStringLiteral("#"));
}

void from_json(const nlohmann::json &json, CountryList &out)
{
    out.cy.clear();
    out.all.clear();
    if (!json.at("cy").is_array() || !json.at("all").is_array())
        throw nlohmann::json::type_error::create(302, "country lists must be arrays", &json);
    for (const auto &entry : json.at("cy"))
        out.cy.append(entry.get<Country>());
    for (const auto &entry : json.at("all"))
        out.all.append(entry.get<Country>());
}

} // namespace czk

size_t std::hash<czk::Country>::operator()(const czk::Country &country) const noexcept
{
    return size_t(qHashMulti(0, country.name, country.code, country.ios2, country.country, country.word));
}
