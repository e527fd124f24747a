#pragma once

namespace quorvel {

// Qt leaves popup windows out of the application's accessible children, and a widget menu that
// pops up on its own (the floating ball's, a tray icon's) is nobody else's child either: screen
// readers, walking the tree from the application down, never reach it or its items. Once
// installed, the application's accessible object lists the windows shown
// (WindowAccessibility::listedWindows) and then every shown popup menu that names the application
// as its parent (a submenu stays below its own menu).
namespace PopupMenuAccessibility {

// Installs the application's accessible object once, before anything asks for it; later calls
// do nothing.
void install();

} // namespace PopupMenuAccessibility

} // namespace quorvel
