/*
 * Builds the audio prompt on the first call and returns that same object afterwards, so its id
 * stays stable and publishing it twice compares equal.
 */
#include "Quorvel/membership/PlayerMembershipGuides.h"

namespace quorvel {

const MembershipGuideConfig &PlayerMembershipGuides::largeAudio()
{
    static const MembershipGuideConfig prompt = [] {
        MembershipGuideConfig config;
        config.icon = MembershipGuideIcon::diamond;
        config.title = QStringLiteral("播放超过50M音频为VIP专属权益");
        config.desc = QStringLiteral("升级VIP后即可在线播放500MB以内的音频");
        config.primary = MembershipGuideAction::upgradeVIP();
        return config;
    }();
    return prompt;
}

} // namespace quorvel
