#pragma once

#include <QByteArrayView>

#include <chrono>

class QQuickWindow;

namespace quorvel {

// The windows' render threads take turns on Mesa's software rasterizer (llvmpipe, softpipe): its
// rasterizing threads serve every GL context of the process, and two windows that present a frame
// at once (the reader redrawing its pages while the main window draws) had one read a scene the
// other had freed in the middle of QRhi::endFrame. Each window's frame, from its start to its
// presentation, and the release of its graphics when it closes, is one turn: the next window's
// waits until it ends. On a GPU's driver nothing waits, and windows still render side by side.
namespace RenderTurns {

// The longest a render thread waits for its turn: a turn that is never given back (a frame
// whose end Qt does not report) holds the other windows up no longer than this.
inline constexpr std::chrono::milliseconds kLongestWait{250};

// Follows every Qt Quick window the application shows from now on; later calls do nothing.
// Main thread.
void install();

// Follows one window (install() does it for every window as its surface is made). Main thread.
void follow(QQuickWindow &window);

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's software rasterizers.
bool isSharedSoftwareRasterizer(QByteArrayView renderer);

// Whether the renderer that the windows' frames have named so far is a software rasterizer
// (none named yet: false). Any thread.
bool takesTurns();

// A render thread's turn, as a window's frame takes it: begin waits (at most kLongestWait) until
// no other thread holds one, end gives it back; a thread holds at most one, and ending a turn it
// does not hold does nothing. Any thread.
void beginTurn();
void endTurn();
bool holdsTurn();

} // namespace RenderTurns

} // namespace quorvel
