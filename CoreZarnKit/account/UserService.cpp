#include "CoreZarnKit/account/UserService.h"

#include "CoreZarnKit/support/JsonQt.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QTimeZone>

namespace czk {

namespace {

// A record member that may be missing or null; a present one must decode as Record.
template<typename Record>
std::optional<Record> optionalRecord(const nlohmann::json &object, const char *key)
{
    if (const auto *value = strict::optionalMember(object, key))
        return value->get<Record>();
    return std::nullopt;
}

// An address the user's avatar may be loaded from; nothing for an empty or malformed text.
std::optional<QUrl> avatarAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

void from_json(const nlohmann::json &json, UserService::Face &out)
{
    out.face_s = strict::optionalString(json, "face_s");
    out.face_m = strict::optionalString(json, "face_m");
}

void from_json(const nlohmann::json &json, UserService::VIPInfo &out)
{
    out.expire_date = strict::optionalString(json, "expire_date");
    out.is_forever = decodeOptionalMember<FlexibleInt>(json, "is_forever");
}

void from_json(const nlohmann::json &json, UserService::BaseInfo &out)
{
    out.user_id = strict::requiredInteger(json, "user_id");
    out.user_name = json.at("user_name").get<QString>();
    out.face = optionalRecord<UserService::Face>(json, "face");
    out.vip = strict::optionalString(json, "vip");
    out.mark3 = decodeOptionalMember<FlexibleInt>(json, "mark3");
    out.expire = decodeOptionalMember<FlexibleInt>(json, "expire");
    out.vip_info = optionalRecord<UserService::VIPInfo>(json, "vip_info");
}

void from_json(const nlohmann::json &json, UserService::SizeEntry &out)
{
    out.size = FlexibleInt::decode(json.at("size"));
    out.size_format = json.at("size_format").get<QString>();
}

void from_json(const nlohmann::json &json, UserService::SpaceData::Inner &out)
{
    out.all_total = json.at("all_total").get<UserService::SizeEntry>();
    out.all_remain = json.at("all_remain").get<UserService::SizeEntry>();
    out.all_use = json.at("all_use").get<UserService::SizeEntry>();
}

void from_json(const nlohmann::json &json, UserService::SpaceData &out)
{
    out.space_info = json.at("space_info").get<UserService::SpaceData::Inner>();
}

UserInfo UserService::userInfo(const BaseInfo &data)
{
    UserInfo info;
    info.userId = data.user_id;
    info.name = data.user_name;
    if (data.face) {
        if (data.face->face_m)
            info.avatarURL = avatarAddress(*data.face->face_m);
        else if (data.face->face_s)
            info.avatarURL = avatarAddress(*data.face->face_s);
    }
    info.vipName = data.vip;
    info.vipMark = data.mark3 ? data.mark3->value : 0;
    if (data.expire && data.expire->value > 0)
        info.vipExpireAt = QDateTime::fromSecsSinceEpoch(data.expire->value, QTimeZone::utc());
    if (data.vip_info && data.vip_info->expire_date && !data.vip_info->expire_date->isEmpty())
        info.vipExpireText = data.vip_info->expire_date;
    return info;
}

SpaceInfo UserService::spaceInfo(const SpaceData &data)
{
    const auto &space = data.space_info;
    return SpaceInfo{space.all_total.size.value, space.all_use.size.value, space.all_remain.size.value,
                     space.all_total.size_format, space.all_use.size_format};
}

QCoro::Task<UserInfo> UserService::fetchUserInfo(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<BaseInfo>(
        Endpoint::get(m_client.clientInfo().passportURL(QStringLiteral("user/base_info"), m_client.hosts())), token);
    co_return userInfo(envelope.unwrap());
}

QCoro::Task<SpaceInfo> UserService::fetchSpaceInfo(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<SpaceData>(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/index_info")),
        token);
    co_return spaceInfo(envelope.unwrap());
}

} // namespace czk
