/*
 * Parses the two JSON answers of the version host into plain structs. Both readers first require
 * an object at the top, then fetch members through small helpers that treat null like absence and
 * differ in how they take a wrong type: the strict ones throw a decoding error, the lenient one
 * converts what it can. The structs own their texts, so nothing refers to the JSON tree once a
 * reader returns.
 */
#include "CoreZarnKit/update/VersionHostAnswers.h"

#include "CoreZarnKit/api/APIError.h"

#include <QLocale>

#include <nlohmann/json.hpp>

#include <cmath>

namespace czk::VersionHostAnswers {

namespace {

using json = nlohmann::json;

// Being noreturn lets the helpers that return a value end in a call to this without a return
// statement after it.
[[noreturn]] void fail(const QString &why)
{
    throw APIError::decoding(why);
}

json parseObject(const QByteArray &body)
{
    // The last argument turns parse exceptions off; malformed text, an empty body included, comes
    // back as a discarded value, which the next test turns into a decoding error.
    json object = json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        fail(QStringLiteral("the answer is not a JSON object"));
    return object;
}

// The member, or nothing when absent or null.
const json *member(const json &object, const char *key)
{
    // The result points into the given object, so that object must outlive it. The end test has to
    // come first, since the end iterator may not be dereferenced.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// An empty string counts as present and is returned as such.
std::optional<QString> strictText(const json &object, const char *key)
{
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

// A number written with a fraction, such as 1.0, is refused although its value is whole, and so is
// the text "1".
std::optional<qint64> strictInteger(const json &object, const char *key)
{
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_unsigned() && value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(value->get<quint64>());
    fail(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
}

const json *strictObject(const json &object, const char *key)
{
    const json *value = member(object, key);
    if (value && !value->is_object())
        fail(QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key)));
    return value;
}

// A string as it is, an integer as its decimal text, another number as its shortest text
// ("2.5"; a whole number keeps ".0"); anything else as absent.
std::optional<QString> lenientText(const json &object, const char *key)
{
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    if (value->is_number_integer())
        return QString::number(value->get<qint64>());
    if (value->is_number_unsigned())
        return QString::number(value->get<quint64>());
    if (value->is_number_float()) {
        const double number = value->get<double>();
        QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
        // 2.0 is formatted as "2" and becomes "2.0" here, while "2.5" and "1e+30" already show
        // that they are not integers. The finite test keeps the suffix off texts such as "inf".
        if (std::isfinite(number) && !text.contains(u'.') && !text.contains(u'e'))
            text += QStringLiteral(".0");
        return text;
    }
    return std::nullopt;
}

} // namespace

GetVer readGetVer(const QByteArray &body)
{
    const json object = parseObject(body);
    GetVer answer;
    // The state is mandatory: absent, null, or a number such as 1 all throw.
    const json *state = member(object, "state");
    if (!state || !state->is_boolean())
        fail(QStringLiteral("\"state\" is not a boolean"));
    answer.state = state->get<bool>();
    answer.error = strictText(object, "error");
    answer.errCode = strictInteger(object, "err_code");
    if (const json *data = strictObject(object, "data")) {
        const auto code = strictText(*data, "version_code");
        if (!code)
            fail(QStringLiteral("\"version_code\" is missing"));
        // The initialisers go by position and must follow the field order of GetVer::Data. Five
        // fields share one type, so swapping two would still compile.
        answer.data = GetVer::Data{*code,
                                   lenientText(*data, "version_size"),
                                   lenientText(*data, "version_url"),
                                   lenientText(*data, "version_type"),
                                   lenientText(*data, "version_desc"),
                                   lenientText(*data, "app_os_min_version")};
    }
    return answer;
}

VersionAbout readVersionAbout(const QByteArray &body)
{
    const json object = parseObject(body);
    VersionAbout answer;
    // Here the state is an integer, unlike the boolean of the other answer, so the two readers
    // cannot share this step.
    const auto state = strictInteger(object, "state");
    if (!state)
        fail(QStringLiteral("\"state\" is missing"));
    answer.state = *state;
    answer.code = strictInteger(object, "code");
    // A "data" object without "go_url" throws, whereas an absent "data" leaves goURL empty for the
    // caller to judge.
    if (const json *data = strictObject(object, "data")) {
        const auto url = strictText(*data, "go_url");
        if (!url)
            fail(QStringLiteral("\"go_url\" is missing"));
        answer.goURL = url;
    }
    return answer;
}

} // namespace czk::VersionHostAnswers
