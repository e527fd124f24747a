#pragma once

// How a view model is given its services: its constructor takes a struct of references in place
// of the composition root. Most take this one, `ScreenServices`, which the shell makes
// (`AppEnvironment::screenServices()`) and passes down when it builds the model:
//
//     explicit TagsViewModel(ScreenServices services, QObject *parent = nullptr);
//     m_tagsModel = new TagsViewModel(env.screenServices(), this);
//
// A model that needs a few services more declares its own struct beside it, this one plus the
// extras by reference (`ForgotLockPasswordServices{screen, savedLogins, auth}`); the shell fills
// it. Hand-offs to other parts of the program (open a video, download, sign out) go through
// `destinations`; the signed-in account and its membership through `account`, the membership
// prompt through `membership`, the events between the rooms of the program through `events`
// (`AppEvents`), the service's configured addresses (main site, share-link domain, …) through
// `hosts`. Tests give the struct their environment makes.
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <memory>

namespace czk {
class APIClient;
struct ServiceHosts;
} // namespace czk

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class AccountState;
class AppEvents;
class Destinations;
class MembershipPrompts;

// What nearly every screen model uses; every reference outlives the models (the composition
// root owns them for the whole program).
struct ScreenServices {
    czk::APIClient &api;
    platform::UserDefaults &defaults;
    // The time source of the screens' waits and timers.
    std::shared_ptr<platform::Clock> clock;
    // Cancelled at exit: a model makes its own lifetime a child of it, so that its timers and
    // waits end with the program's last turns of the event loop.
    platform::CancelToken lifetime;
    AccountState &account;
    MembershipPrompts &membership;
    Destinations &destinations;
    AppEvents &events;
    // The hosts the shell configured the services with (the API client's own): whatever a
    // screen builds an address of the service from.
    const czk::ServiceHosts &hosts;
};

} // namespace quorvel
