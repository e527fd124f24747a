#pragma once

namespace quorvel {

// Screen readers name a Qt Quick window by its title. A window that hides its title (the main
// window under the full audio player draws no title) keeps its name through a property of its
// own, `accessibleTitle` (declared in QML), read in place of an empty title. Windows without
// that property keep Qt Quick's own accessible window. Installs once; main thread.
void installWindowAccessibility();

} // namespace quorvel
