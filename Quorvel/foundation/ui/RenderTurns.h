#pragma once

#include <QByteArrayView>
#include <QImage>

class QQuickWindow;

namespace quorvel {

// The windows' render threads take turns on Mesa's software rasterizer (llvmpipe, softpipe): its
// rasterizing threads serve every GL context of the process, and two windows that present a frame
// at once (the reader redrawing its pages while the main window draws) had one read a scene the
// other had freed in the middle of QRhi::endFrame.
//
// A turn belongs to one window and covers only its use of the driver: one frame, from its start
// to its end (Qt reports the end of a frame that failed to begin as well); one grab of its
// picture through grabWindow below, which Qt renders between a frame begin and end of its own,
// without the frame's signals, from its scene's synchronisation until the grab has answered; or
// the release of its graphics as it is destroyed, until its render thread has ended. A window
// that is hidden, minimised or covered holds none, so no window ever waits on one that does not
// draw. A wait has no time limit: a frame that takes longer than any bound still draws alone; a
// wait past 2 s is logged once, with the window that holds the turn and where it stands.
//
// Only windows drawn on render threads of their own take turns: where one thread draws every
// window (Qt's basic render loop) their frames cannot overlap. On a GPU's driver nothing waits,
// and windows render side by side.
namespace RenderTurns {

// Follows every Qt Quick window the application shows from now on; later calls do nothing.
// Main thread.
void install();

// Follows one window (install() does it for every window as its surface is made). Main thread.
void follow(QQuickWindow &window);

// The window's picture as QQuickWindow::grabWindow() takes it, its rendering in the window's
// turn, which is given back as the grab answers: the program grabs a window through this alone
// (QQuickWindow::grabWindow itself draws without a turn). Main thread.
QImage grabWindow(QQuickWindow &window);

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's software rasterizers.
bool isSharedSoftwareRasterizer(QByteArrayView renderer);

// Whether the renderer that the windows' frames have named so far is a software rasterizer
// whose windows draw on threads of their own (none named yet: false). Any thread.
bool takesTurns();

// The turn, held by one holder (a window) at a time: begin waits, for as long as it takes, until
// no other holder has it; a holder that has it already keeps it; end gives it back if this holder
// has it and otherwise does nothing. Any thread: a holder's turn may be given back on another
// thread than the one that took it (a grab's, on the application's thread).
void beginTurn(const void *holder);
void endTurn(const void *holder);
bool holdsTurn(const void *holder);

} // namespace RenderTurns

} // namespace quorvel
