#pragma once

namespace czk {

// The upkeep of the playback engine's stream cache: one pass at launch and one every twelve
// hours. The cache and its passes come with the playback engine; until then scheduling does
// nothing.
struct StreamCacheMaintenance {
    static constexpr double kInterval = 43'200;
    static void schedule() {}
};

} // namespace czk
