#pragma once

#include "CoreZarnKit/account/SpaceInfo.h"
#include "CoreZarnKit/account/UserInfo.h"
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "platform/async/CancelToken.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// Reads the signed-in user's base information (passport "user/base_info") and the drive's space
// (web API "files/index_info"). Holds no state; every call reads fresh data and fails with
// APIError, never with a partial record.
class UserService {
public:
    struct Face {
        std::optional<QString> face_s;
        std::optional<QString> face_m;
    };
    struct VIPInfo {
        std::optional<QString> expire_date;
        std::optional<FlexibleInt> is_forever;
    };
    // "user_id" (a JSON number) and "user_name" are required.
    struct BaseInfo {
        qint64 user_id = 0;
        QString user_name;
        std::optional<Face> face;
        std::optional<QString> vip;
        std::optional<FlexibleInt> mark3;
        std::optional<FlexibleInt> expire;
        std::optional<VIPInfo> vip_info;
    };
    struct SizeEntry {
        FlexibleInt size;
        QString size_format;
    };
    struct SpaceData {
        struct Inner {
            SizeEntry all_total;
            SizeEntry all_remain;
            SizeEntry all_use;
        };
        Inner space_info;
    };

    explicit UserService(APIClient &client) : m_client(client) {}

    QCoro::Task<UserInfo> fetchUserInfo(platform::CancelToken token = {});
    QCoro::Task<SpaceInfo> fetchSpaceInfo(platform::CancelToken token = {});

    static UserInfo userInfo(const BaseInfo &data);
    static SpaceInfo spaceInfo(const SpaceData &data);

private:
    APIClient &m_client;
};

void from_json(const nlohmann::json &json, UserService::Face &out);
void from_json(const nlohmann::json &json, UserService::VIPInfo &out);
void from_json(const nlohmann::json &json, UserService::BaseInfo &out);
void from_json(const nlohmann::json &json, UserService::SizeEntry &out);
void from_json(const nlohmann::json &json, UserService::SpaceData::Inner &out);
void from_json(const nlohmann::json &json, UserService::SpaceData &out);

} // namespace czk
