#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace czk {

// One entry of the phone-number country picker.
struct Country {
    QString name;
    // The international calling code.
    qint64 code = 0;
    // The two-letter code the other passport calls take as "country".
    QString ios2;
    // The English name.
    QString country;
    // The index letter the picker files the entry under.
    QString word = QStringLiteral("#");

    bool operator==(const Country &) const = default;

    // ios2, "-", code, "-", name.
    QString id() const;
    // China, selected before the list has loaded.
    static const Country &defaultCountry();
};

// "name" and "code" are required (a code as a number, or as text read as a signed decimal with 0
// for anything unreadable); "ios2", "country" and "word" fall back to "", "" and "#".
void from_json(const nlohmann::json &json, Country &out);

// The data of the country answer: the common countries and all of them.
struct CountryList {
    QList<Country> cy;
    QList<Country> all;
    bool operator==(const CountryList &) const = default;
};

void from_json(const nlohmann::json &json, CountryList &out);

} // namespace czk

// Countries are hashed over all five fields.
template<>
struct std::hash<czk::Country> {
    size_t operator()(const czk::Country &country) const noexcept;
};
