/*
 * Fetches the user's profile and space usage and publishes them through change signals. Space
 * events pass through spaceNotified(), which waits for a pause before refreshSpace(); a profile
 * event runs refreshUser(), which goes on to the space. Each coroutine keeps a QPointer to the
 * model and a copy of the cancel token, and checks both after a fetch before storing its result,
 * because the model can be destroyed while a request is pending. Errors are logged and go no
 * further.
 */
#include "Quorvel/shell/mainwindow/AccountViewModel.h"

#include "Quorvel/shell/app/AppEnvironment.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

AccountViewModel::AccountViewModel(AppEnvironment &env, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : AccountCard(parent), m_env(env), m_clock(std::move(clock))
{
    AppEvents &events = env.events();
    connect(&events, &AppEvents::uploadDirectorySettled, this, &AccountViewModel::spaceNotified);
    connect(&events, &AppEvents::extractionCompleted, this, &AccountViewModel::spaceNotified);
    connect(&events, &AppEvents::shareReceiveSaved, this, &AccountViewModel::spaceNotified);
    connect(&events, &AppEvents::spaceUsageChanged, this, &AccountViewModel::spaceNotified);
    connect(&events, &AppEvents::userProfileChanged, this, [this] {
        // The model is passed as a parameter rather than captured: parameters are kept in the
        // coroutine frame, while the captures of this temporary lambda would be gone after the
        // first suspension.
        [](QPointer<AccountViewModel> self) -> QCoro::Task<void> {
            if (self)
                co_await self->refreshUser();
        }(this);
    });
}

AccountViewModel::~AccountViewModel()
{
    m_lifetime.cancel();
}

QString AccountViewModel::vipDisplayName() const
{
    return m_user ? m_user->vipDisplayName().value_or(QString()) : QString();
}

double AccountViewModel::usageRatio(const czk::SpaceInfo &space)
{
    // Keeps a zero or negative total out of the division. 3 used of 4 gives 0.75.
    if (space.totalBytes < 1)
        return 0;
    return double(space.usedBytes) / double(space.totalBytes);
}

QString AccountViewModel::spaceText() const
{
    if (!m_space)
        return {};
    return m_space->usedFormatted + QStringLiteral(" / ") + m_space->totalFormatted;
}

void AccountViewModel::setUser(std::optional<czk::UserInfo> user)
{
    // An equal value emits nothing, so a refresh that brings no change leaves the bindings alone.
    if (m_user == user)
        return;
    m_user = std::move(user);
    emit userChanged();
}

void AccountViewModel::setSpace(std::optional<czk::SpaceInfo> space)
{
    if (m_space == space)
        return;
    m_space = std::move(space);
    emit spaceChanged();
}

void AccountViewModel::spaceNotified()
{
    // Every event starts its own wait with a new number. If three events get 1, 2 and 3, the first
    // two waits end to find 3 in m_debounceGeneration and stop, and the third sends the request.
    runDebouncedSpace(this, ++m_debounceGeneration, m_clock, m_lifetime);
}

QCoro::Task<void> AccountViewModel::runDebouncedSpace(QPointer<AccountViewModel> self, quint64 generation,
                                                      std::shared_ptr<platform::Clock> clock,
                                                      platform::CancelToken token)
{
    try {
        co_await clock->sleep(kSpaceDebounce, token);
    } catch (...) {
        // A cancelled sleep lands here too, and ends the wait without a request.
        platform::logCaught("AccountViewModel：等待刷新空间");
        co_return;
    }
    // A later event restarted the wait.
    if (!self || self->m_debounceGeneration != generation)
        co_return;
    co_await self->refreshSpace();
}

QCoro::Task<void> AccountViewModel::refresh()
{
    QPointer<AccountViewModel> self = this;
    platform::CancelToken token = m_lifetime;
    // Both fetches start at once; each failure becomes nothing.
    // Each fetch keeps its own service on its frame: the model may go while it waits.
    auto fetchUser = [](czk::APIClient &client,
                        platform::CancelToken token) -> QCoro::Task<std::optional<czk::UserInfo>> {
        czk::UserService service(client);
        try {
            co_return co_await service.fetchUserInfo(token);
        } catch (...) {
            platform::logCaught("AccountViewModel：读取用户信息");
            co_return std::nullopt;
        }
    };
    auto fetchSpace = [](czk::APIClient &client,
                         platform::CancelToken token) -> QCoro::Task<std::optional<czk::SpaceInfo>> {
        czk::UserService service(client);
        try {
            co_return co_await service.fetchSpaceInfo(token);
        } catch (...) {
            platform::logCaught("AccountViewModel：读取空间信息");
            co_return std::nullopt;
        }
    };
    // A QCoro task runs as soon as it is called, up to its first suspension. Both requests are
    // therefore under way before the first co_await, and awaiting the user first does not hold
    // back the space.
    auto userTask = fetchUser(m_env.apiClient(), token);
    auto spaceTask = fetchSpace(m_env.apiClient(), token);
    std::optional<czk::UserInfo> user = co_await userTask;
    std::optional<czk::SpaceInfo> space = co_await spaceTask;
    if (!self || token.isCancelled())
        co_return;
    self->setUser(std::move(user));
    self->setSpace(std::move(space));
    // An empty result has cleared the model's value by now, but is not passed on to the
    // environment.
    if (self->m_space)
        self->m_env.setSpaceInfo(self->m_space);
}

QCoro::Task<void> AccountViewModel::refreshSpace()
{
    QPointer<AccountViewModel> self = this;
    platform::CancelToken token = m_lifetime;
    czk::UserService service(m_env.apiClient());
    try {
        czk::SpaceInfo space = co_await service.fetchSpaceInfo(token);
        if (!self || token.isCancelled())
            co_return;
        // A failed fetch throws past both assignments, so the model and the environment keep what
        // they had.
        self->setSpace(space);
        self->m_env.setSpaceInfo(space);
    } catch (...) {
        platform::logCaught("AccountViewModel：刷新空间信息");
    }
}

QCoro::Task<void> AccountViewModel::refreshUser()
{
    QPointer<AccountViewModel> self = this;
    platform::CancelToken token = m_lifetime;
    czk::UserService service(m_env.apiClient());
    try {
        czk::UserInfo user = co_await service.fetchUserInfo(token);
        if (!self || token.isCancelled())
            co_return;
        self->setUser(user);
    } catch (...) {
        platform::logCaught("AccountViewModel：刷新用户信息");
    }
    // Stands outside the try block so that the space is refreshed even when the profile fetch
    // failed. The check is repeated because the path through the catch has not made it yet.
    if (self && !token.isCancelled())
        co_await self->refreshSpace();
}

} // namespace quorvel
