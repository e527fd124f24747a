#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "platform/async/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace quorvel {

// One action of a Listen screen: the call over a library service of its own on the client;
// its failure, null when it worked.
using ListenCall = std::function<QCoro::Task<void>(czk::ListenService &, platform::CancelToken)>;
struct ListenCallOutcome {
    std::exception_ptr failure;
};
QCoro::Task<ListenCallOutcome> runListenCall(czk::APIClient &client, ListenCall call, platform::CancelToken token);

} // namespace quorvel
