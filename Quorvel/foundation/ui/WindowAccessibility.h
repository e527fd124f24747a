#pragma once

#include <QList>

class QObject;
class QQuickItem;
class QWindow;

namespace quorvel {

// What the accessibility bus tells of the program's windows. Qt 6.4 lists every top-level window
// the program has made, shown or not, among the application's accessible children, with its
// title and every item in it: a window a view declares and shows only now and then (a sheet's
// window of its own) stands on the bus as a frame from the moment the view is made. And it tells
// a Qt Quick window's state from its visibility alone, so a minimised window says it is showing.
//
// Once installed, the application lists only the windows that are shown (`listedWindows`), and
// a Qt Quick window's accessible object says it is not showing while it is minimised. Its name is
// its title, told anew when the title changes; its children are the ones Qt's own object has: the
// first accessible items below its content item.
namespace WindowAccessibility {

// Installs the Qt Quick windows' accessible objects once, before anything asks for one; later
// calls do nothing. A plain QQuickWindow (no subclass) keeps Qt's object when Qt Quick installed
// its own factory after this one: the program's windows are all made by views (Window,
// ApplicationWindow), which are subclasses.
void install();

// The top-level windows the application's accessible object lists, in Qt's order: those shown
// (minimised ones included), neither popups nor the desktop.
QList<QWindow *> listedWindows();

// The item's `Accessible` attached object, or null when it has none (its view declares no
// `Accessible` of it and nothing made one since).
QObject *attachedAccessible(QQuickItem *item);

} // namespace WindowAccessibility

} // namespace quorvel
