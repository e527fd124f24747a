/*
 * Keeps one shared entry per file, counted by its holders: acquiring finds or creates the entry
 * for the descriptor's device and inode, and releasing destroys it with the last holder. One
 * registry lock covers lookup and counting, so an entry cannot vanish between them. A release must
 * repeat the writer flag of its acquire, or the writer count drifts.
 */
#include "ffcore/mcio/FFMcioPaths.h"

#include <map>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

using Key = std::pair<dev_t, ino_t>;

struct Registry {
    std::mutex lock;
    std::map<Key, std::unique_ptr<FFMcioPath>> paths;
    // Leads back from entry to key, since a release brings no descriptor.
    std::map<FFMcioPath *, Key> keys;
};

Registry &registry()
{
    static Registry *r = new Registry; // outlives handles closed from static destructors
    return *r;
}

} // namespace

FFMcioPath *mcio_path_acquire(int fd, bool writer)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return nullptr;
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const Key key{st.st_dev, st.st_ino};
    auto &slot = r.paths[key];
    if (!slot) {
        slot = std::make_unique<FFMcioPath>();
        r.keys[slot.get()] = key;
    }
    slot->users++;
    if (writer)
        slot->writers++;
    return slot.get();
}

void mcio_path_release(FFMcioPath *path, bool writer)
{
    if (!path)
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    path->users--;
    if (writer)
        path->writers--;
    if (path->users > 0)
        return;
    const auto key = r.keys.find(path);
    if (key != r.keys.end()) {
        r.paths.erase(key->second);
        r.keys.erase(key);
    }
}
