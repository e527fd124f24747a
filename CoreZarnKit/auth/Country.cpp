#include "CoreZarnKit/auth/Country.h"

#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"

#include <QHash>

namespace czk {

namespace {

// A calling code sent as text: an optional sign and decimal digits within the 64-bit range.
qint64 codeFromText(const QString &text)
{
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const qint64 value = (negative ? QLatin1String("-") + digits.toString() : digits.toString()).toLongLong(&ok);
    return ok ? value : 0;
}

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
        auto whole = jsonWholeNumber(code);
        if (!whole)
            throw nlohmann::json::type_error::create(302, "code is not an integer", &code);
        out.code = *whole;
    } else {
        out.code = codeFromText(code.get<QString>());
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
