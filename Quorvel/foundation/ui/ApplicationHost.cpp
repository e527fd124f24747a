/*
 * Holds one process-wide host pointer without owning it: null until setCurrent is given one, and
 * replaced by each later call.
 */
#include "Quorvel/foundation/ui/ApplicationHost.h"

namespace quorvel {

namespace {

ApplicationHost *&registeredHost()
{
    static ApplicationHost *host = nullptr;
    return host;
}

} // namespace

ApplicationHost *ApplicationHost::current()
{
    return registeredHost();
}

void ApplicationHost::setCurrent(ApplicationHost *host)
{
    registeredHost() = host;
}

} // namespace quorvel
