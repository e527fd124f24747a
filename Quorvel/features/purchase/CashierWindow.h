#pragma once

#include <functional>

class QWindow;

namespace quorvel {

// The cashier page's window as the purchase centre uses it (CashierWebWindow in the program).
class CashierWindow {
public:
    virtual ~CashierWindow() = default;
    // Places the window over `parent` (centred on the screen without one) and starts the page.
    virtual void show(QWindow *parent) = 0;
    // Closes once the page flow has come to rest, at the latest `timeout` seconds from now.
    virtual void closeWhenSettled(double timeout) = 0;
    virtual void close() = 0;
    // Called once when the window closes, by whoever closes it.
    std::function<void()> onClosed;
};

} // namespace quorvel
