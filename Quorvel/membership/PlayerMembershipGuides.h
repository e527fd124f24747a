#pragma once

#include "Quorvel/membership/MembershipGuideConfig.h"

namespace quorvel {

// The members-only prompts of the players, built once per process.
struct PlayerMembershipGuides {
    // Playing an audio file above the size free accounts may play online.
    static const MembershipGuideConfig &largeAudio();
};

} // namespace quorvel
