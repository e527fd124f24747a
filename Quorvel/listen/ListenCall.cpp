/*
 * Runs one call over a service that lives in the coroutine's frame, and returns an exception as a
 * value, not thrown.
 */
#include "Quorvel/listen/ListenCall.h"

namespace quorvel {

QCoro::Task<ListenCallOutcome> runListenCall(czk::APIClient &client, ListenCall call, platform::CancelToken token)
{
    czk::ListenService service(client);
    try {
        co_await call(service, std::move(token));
    } catch (...) {
        co_return ListenCallOutcome{std::current_exception()};
    }
    co_return ListenCallOutcome{};
}

} // namespace quorvel
