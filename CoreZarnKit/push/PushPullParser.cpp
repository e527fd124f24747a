/*
 * Turns the text of a pull answer into a PushPullData; malformed JSON and wrong member types end
 * in an empty optional or a skipped part. parse checks the envelope, walks the event list, unwraps
 * wrapped events and hands profile events to purchaseQREvent. Both read their numbers through
 * integerMember, and no state is kept between calls.
 */
#include "CoreZarnKit/push/PushPullParser.h"


#include <algorithm>
#include <limits>

namespace czk {

namespace {

QString textOf(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

std::optional<qint64> PushPullParser::integerMember(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // The JSON parser stores non-negative integers as unsigned, so both forms need a branch: -5 is
    // returned here, 5 goes on to the unsigned branch, and 9223372036854775808 is one too large
    // for qint64 and gives nothing.
    if (it->is_number_integer() && !it->is_number_unsigned())
        return it->get<qint64>();
    if (it->is_number_unsigned()) {
        const auto value = it->get<quint64>();
        if (value <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(value);
    }
    return std::nullopt;
}

std::optional<PushPurchaseQREvent> PushPullParser::purchaseQREvent(const nlohmann::json &event)
{
    if (!event.is_object())
        return std::nullopt;
    auto it = event.find("data");
    if (it == event.end())
        return std::nullopt;
    // Stays null when "data" is neither an object nor text, and becomes a discarded value when the
    // text is no JSON; the object check below turns both away.
    nlohmann::json data;
    if (it->is_object())
        data = *it;
    else if (it->is_string())
        data = nlohmann::json::parse(it->get_ref<const std::string &>(), nullptr, false);
    if (!data.is_object())
        return std::nullopt;
    auto type = data.find("data_type");
    if (type == data.end() || !type->is_string())
        return std::nullopt;
    const QString dataType = textOf(type->get_ref<const std::string &>());
    if (!dataType.startsWith(QLatin1String("dpm_qrcode")))
        return std::nullopt;
    QString productId;
    // "c" may be text or an integer: 42 becomes "42". With anything else the event still counts,
    // with an empty productId.
    if (auto c = data.find("c"); c != data.end()) {
        if (c->is_string())
            productId = textOf(c->get_ref<const std::string &>());
        else if (auto number = integerMember(data, "c"))
            productId = QString::number(*number);
    }
    return PushPurchaseQREvent{dataType, productId};
}

std::optional<PushPullData> PushPullParser::parse(const QString &body)
{
    const QByteArray bytes = body.toUtf8();
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    auto dataIt = json.find("data");
    if (dataIt == json.end() || !dataIt->is_object())
        return std::nullopt;
    const nlohmann::json &data = *dataIt;
    if (!data.contains("max_id") && !data.contains("list"))
        return std::nullopt;

    PushPullData pull;
    auto list = data.find("list");
    // One element that is no object drops the whole list, yet the cursor and is_left below are
    // still read.
    const bool usableList = list != data.end() && list->is_array()
                            && std::all_of(list->begin(), list->end(), [](const auto &e) { return e.is_object(); });
    if (usableList) {
        for (const auto &event : *list) {
            auto type = integerMember(event, "t");
            if (!type)
                continue;
            // Unwraps one level: a 599999 event around one with "t" 138 is recorded as 138 and
            // read from the inner object. Without an inner integer "t" the wrapper's own type is
            // recorded.
            const nlohmann::json *source = &event;
            if (*type == kWrapperType) {
                auto inner = event.find("data");
                if (inner != event.end() && inner->is_object()) {
                    if (auto innerType = integerMember(*inner, "t")) {
                        type = innerType;
                        source = &*inner;
                    }
                }
            }
            pull.eventTypes.append(*type);
            if (*type == kProfileChangedType) {
                if (auto purchase = purchaseQREvent(*source))
                    pull.purchaseQREvents.append(*purchase);
            }
        }
    }
    if (auto maxId = data.find("max_id"); maxId != data.end()) {
        if (maxId->is_string())
            pull.maxId = textOf(maxId->get_ref<const std::string &>());
        else if (auto number = integerMember(data, "max_id"))
            pull.maxId = QString::number(*number);
    }
    pull.isLeft = integerMember(data, "is_left").value_or(0);
    return pull;
}

} // namespace czk
