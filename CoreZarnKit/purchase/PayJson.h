#pragma once

#include "CoreZarnKit/api/APIError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

// Readers of the pay services' answers, which do not follow the common envelope.
namespace czk::payjson {

// The body as a JSON object; none when it is no JSON or its top level no object.
std::optional<nlohmann::json> parseObject(const QByteArray &body);
// A member or none (missing; a null is returned as it stands).
const nlohmann::json *member(const nlohmann::json &object, const char *key);

// Absent: false; a Boolean: itself; a number: its integer value is not 0; a text: true when
// empty, "1" or "true" (exact); anything else false.
bool jsonBool(const nlohmann::json *value);
// A value as text: texts as they are, Booleans "1"/"0", whole numbers below 1e15 in decimal,
// other numbers in their shortest form, null empty, arrays and objects as JSON.
QString jsonText(const nlohmann::json &value);
// The value's text read as a signed decimal integer; none when absent, empty or no number.
std::optional<qint64> jsonInteger(const nlohmann::json *value);
// A member's text when it is a non-empty JSON string.
std::optional<QString> nonEmptyString(const nlohmann::json &object, const char *key);
// The error of a refused answer: its code under one of six keys, its message under one of five
// (else the fallback); notLoggedIn for 990009.
APIError businessError(const nlohmann::json *object, const QString &fallback);
// A readable piece of an unreadable answer: its title or text without tags, blanks collapsed,
// at most `limit` characters; "（空响应）" when nothing is left. Reads at most 4096 bytes.
QString responseSnippet(const QByteArray &body, int limit);
// An address the pay service handed out, taken only as an absolute http or https URL: any other
// scheme (file:, javascript:, an app's own) or no URL at all gives none.
std::optional<QUrl> webAddress(const nlohmann::json *value);

} // namespace czk::payjson
