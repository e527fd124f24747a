/*
 * Words, stores and restores texts kept as a key with arguments. Each text may carry followers in
 * `rest`, so wording, the source form and both JSON directions work recursively. worded() asks the
 * language bundle at each call, while source() fills in the key without it. The record helpers
 * store the current words beside the JSON form and prefer the JSON form when reading.
 */
#include "CoreZarnKit/support/UserText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <limits>

namespace czk {

UserText UserText::followedBy(UserText next) const
{
    // Works on a copy, so this text stays unchanged. Chained calls add to one flat list:
    // a.followedBy(b).followedBy(c) has the rest [b, c].
    UserText text = *this;
    text.rest.push_back(std::move(next));
    return text;
}

QString UserText::worded() const
{
    QString text;
    if (arguments.isEmpty()) {
        text = AppLanguageBundle::localized(key);
    } else {
        // A copy is worded, so `arguments` keeps its keys and can be looked up again in another
        // language.
        QList<platform::FormatArg> worded = arguments;
        for (platform::FormatArg &argument : worded) {
            if (const auto *value = std::get_if<QString>(&argument))
                argument = AppLanguageBundle::localized(*value);
        }
        text = AppLanguageBundle::localizedFormatted(key, worded);
    }
    // No separator is put between the texts; any space has to be part of the texts themselves.
    for (const UserText &next : rest)
        text += next.worded();
    return text;
}

QString UserText::source() const
{
    QString text = arguments.isEmpty() ? key : platform::formatString(key, arguments);
    for (const UserText &next : rest)
        text += next.source();
    return text;
}

QString UserText::worded(const std::optional<UserText> &text)
{
    return text ? text->worded() : QString();
}

nlohmann::json UserText::toJson() const
{
    nlohmann::json json = {{"key", strict::toStd(key)}};
    // Written before the early return below, which would otherwise lose the followers of a text
    // without arguments.
    if (!rest.empty()) {
        nlohmann::json next = nlohmann::json::array();
        for (const UserText &text : rest)
            next.push_back(text.toJson());
        json["rest"] = std::move(next);
    }
    if (arguments.isEmpty())
        return json;
    nlohmann::json values = nlohmann::json::array();
    for (const platform::FormatArg &argument : arguments) {
        std::visit(
            [&values](const auto &value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                    values.push_back(strict::toStd(value));
                else
                    values.push_back(value);
            },
            argument);
    }
    json["arguments"] = std::move(values);
    return json;
}

std::optional<UserText> UserText::fromJson(const nlohmann::json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto key = value.find("key");
    if (key == value.end() || !key->is_string())
        return std::nullopt;
    UserText text;
    text.key = QString::fromStdString(key->get<std::string>());
    if (const auto rest = value.find("rest"); rest != value.end() && !rest->is_null()) {
        if (!rest->is_array())
            return std::nullopt;
        for (const nlohmann::json &next : *rest) {
            auto nextText = fromJson(next);
            // One unreadable follower refuses the whole text, so no shortened message is passed
            // off as complete.
            if (!nextText)
                return std::nullopt;
            text.rest.push_back(std::move(*nextText));
        }
    }
    const auto arguments = value.find("arguments");
    if (arguments == value.end() || arguments->is_null())
        return text;
    if (!arguments->is_array())
        return std::nullopt;
    for (const nlohmann::json &argument : *arguments) {
        if (argument.is_string()) {
            text.arguments.append(QString::fromStdString(argument.get<std::string>()));
        } else if (argument.is_number_unsigned()) {
            // Integers are written signed; one past the signed range came unsigned.
            const auto number = argument.get<quint64>();
            // The parser gives non-negative integers as unsigned, so a stored 5 is turned back
            // into qint64; otherwise the restored text would not equal the one written, as the
            // variant also compares which type it holds. 9223372036854775808 stays unsigned.
            if (number <= quint64(std::numeric_limits<qint64>::max()))
                text.arguments.append(qint64(number));
            else
                text.arguments.append(number);
        } else if (argument.is_number_integer()) {
            // is_number_integer() is also true for unsigned numbers, so the unsigned branch has to
            // come first.
            text.arguments.append(argument.get<qint64>());
        } else if (argument.is_number_float()) {
            text.arguments.append(argument.get<double>());
        } else {
            return std::nullopt;
        }
    }
    return text;
}

void writeKeptText(nlohmann::json &record, const char *textKey, const char *keptKey, const std::optional<UserText> &text)
{
    if (!text)
        return;
    record[textKey] = strict::toStd(text->worded());
    record[keptKey] = text->toJson();
}

std::optional<UserText> readKeptText(const nlohmann::json &record, const char *textKey, const char *keptKey)
{
    // Read before the kept form is tried, so a stored text of the wrong type throws even when the
    // kept form is readable.
    const std::optional<QString> stored = strict::optionalString(record, textKey);
    if (const auto kept = record.find(keptKey); kept != record.end()) {
        // A kept text of a shape this version does not read falls back to the stored words.
        if (auto text = UserText::fromJson(*kept))
            return text;
    }
    if (!stored)
        return std::nullopt;
    return UserText{*stored, {}};
}

// The base class is initialised before m_text, so source() reads `text` before it is moved from.
UserTextError::UserTextError(UserText text) : std::runtime_error(text.source().toStdString()), m_text(std::move(text)) {}

} // namespace czk
