#pragma once

#include <QString>

namespace quorvel {

// Tells the user, in their language, that a window or sheet they asked for cannot be shown: its
// view failed to load, which leaves the program's files missing or damaged as the likely cause.
// One notice (it needs no QML), brought forward when it shows already. Where web pages cannot
// open, a view that holds one fails to load for that reason, and the user is told that instead.
// Main thread.
void tellViewCannotShow();

// What the user is told.
QString viewCannotShowTitle();
QString viewCannotShowMessage();

} // namespace quorvel
