#include "CoreZarnKit/purchase/PayJson.h"

#include "CoreZarnKit/support/DecimalText.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace czk::payjson {

std::optional<nlohmann::json> parseObject(const QByteArray &body)
{
    nlohmann::json json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool jsonBool(const nlohmann::json *value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_integer())
        return value->get<qint64>() != 0;
    if (value->is_number_unsigned())
        return value->get<quint64>() != 0;
    if (value->is_number_float()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? std::trunc(d) != 0 : true;
    }
    if (value->is_string()) {
        const std::string &s = value->get_ref<const std::string &>();
        return s.empty() || s == "1" || s == "true";
    }
    return false;
}

QString jsonText(const nlohmann::json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::round(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    if (value.is_null())
        return QString();
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<qint64> jsonInteger(const nlohmann::json *value)
{
    if (!value)
        return std::nullopt;
    const QString text = jsonText(*value);
    if (text.isEmpty())
        return std::nullopt;
    return signedDecimal(text);
}

std::optional<QString> nonEmptyString(const nlohmann::json &object, const char *key)
{
    const auto *v = member(object, key);
    if (!v || !v->is_string() || v->get_ref<const std::string &>().empty())
        return std::nullopt;
    return QString::fromStdString(v->get_ref<const std::string &>());
}

APIError businessError(const nlohmann::json *object, const QString &fallback)
{
    if (!object || !object->is_object() || object->empty())
        return APIError::server(0, fallback);
    qint64 code = 0;
    for (const char *key : {"code", "errno", "errNo", "errcode", "errCode", "err_code"}) {
        const auto value = jsonInteger(member(*object, key));
        if (value && *value != 0) {
            code = *value;
            break;
        }
    }
    QString message = fallback;
    for (const char *key : {"message", "error", "error_msg", "msg", "err_msg"}) {
        if (auto text = nonEmptyString(*object, key)) {
            message = *text;
            break;
        }
    }
    return APIError::businessFailure(code, message);
}

QString responseSnippet(const QByteArray &body, int limit)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = QString::fromUtf8(body.left(4096));
    const auto match = title.match(text);
    if (match.hasMatch())
        text = match.captured(0);
    text.replace(tag, QStringLiteral(" "));
    text.replace(space, QStringLiteral(" "));
    text = text.trimmed();
    if (text.isEmpty())
        return QStringLiteral("（空响应）");
    return text.left(limit);
}

std::optional<QUrl> webAddress(const nlohmann::json *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value->get_ref<const std::string &>());
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace czk::payjson
