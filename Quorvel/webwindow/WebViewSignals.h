#pragma once

class QObject;

namespace quorvel {

// Connects a signal of a web view (a Qt WebEngine type without a public C++ header) to a slot of
// the receiver by their normalised signatures, such as "navigationRequested(QWebEngineNavigationRequest*)";
// false when either is missing.
bool connectByName(QObject *sender, const char *signal, QObject *receiver, const char *slot);

} // namespace quorvel
