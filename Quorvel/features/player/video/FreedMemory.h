#pragma once

#include "platform/memory/FreedMemory.h"

#include <QObject>
#include <QTimer>

namespace quorvel {

// A closed player's decoders, frame pools and textures are freed over the next moments (its
// playback session closes on its own queue, its window's nodes on the render thread). What the
// allocator then keeps of them in the heaps of the threads that freed them goes back to the
// system a little later, in one pass over every heap. Main thread.
inline void returnFreedMemorySoon(QObject *context)
{
    constexpr int kAfterMs = 3000;
    QTimer::singleShot(kAfterMs, context, [] { platform::returnFreedMemory(); });
}

} // namespace quorvel
