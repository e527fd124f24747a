#pragma once

#include <functional>
#include <initializer_list>

class QObject;
class QQuickWindow;

namespace quorvel {

// Esc in a viewer window closes what lies on top, one thing per press: the topmost popup shown
// in the window that Esc closes (a popover, a menu, a sheet), else the first open layer the
// viewer lists, top down (a card, a drawer, a panel, a running mode), else the viewer's last
// step (leave full screen, close the window). The popups are found in the window itself, so a
// popup a view adds needs no line in the viewer's list. Main thread.
class EscapeLayers {
public:
    // One of the viewer's own layers: whether it shows now, and how it closes.
    struct Layer {
        bool open;
        std::function<void()> close;
    };

    // One step for one press of Esc.
    static void press(QQuickWindow *window, std::initializer_list<Layer> layers, const std::function<void()> &last);

    // Closes the topmost popup of the window that closes on Esc (a dialog is rejected) and says
    // whether there was one. Tool tips are passed over; so are popups that Esc leaves open
    // (a banner layer), unless such a popup is modal: what lies under it is out of reach, and
    // the press closes nothing.
    static bool closeTopPopup(QQuickWindow *window);

    // The popup shown topmost in the window that closes on Esc or, being modal, blocks it; none
    // when nothing is shown.
    static QObject *topPopup(QQuickWindow *window);
};

} // namespace quorvel
