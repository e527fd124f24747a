#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

#include <qcoro/qcorotask.h>

namespace quorvel {

// Runs `call` over a service of the library on `channelId` (the video channel, else the audio
// one) made for it, which lives as long as the call.
template<typename T, typename Call>
QCoro::Task<T> overLibrary(qint64 channelId, czk::APIClient &client, Call call)
{
    if (channelId == czk::WatchLibrary::channelId) {
        czk::WatchService service(client);
        co_return co_await call(service);
    }
    czk::ListenService service(client);
    co_return co_await call(service);
}

} // namespace quorvel
