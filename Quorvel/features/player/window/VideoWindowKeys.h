#pragma once

#include "Quorvel/foundation/components/KeyPressInput.h"

#include <optional>

class QEvent;
class QObject;

namespace quorvel {

class VideoPlayerWindowState;

// The video window's keys on both roads: the focused root view hands its presses to
// handleKeyPress, and the window state's application filter hands every other press to the
// player window through filterEvent. A press the root decided is not run again by the filter.
// Space plays and pauses wherever the focus is in the window, on a control too (a click leaves
// the focus on the button clicked, which Space would press again), except in a text field, on
// a sheet over the player, and on a switch the keyboard brought the focus to (Space is the one
// key that flips it; a push button takes Return). Main thread.
class VideoWindowKeys {
public:
    explicit VideoWindowKeys(VideoPlayerWindowState &state);

    bool handleKeyPress(const KeyPressInput &input);
    bool filterEvent(QObject *watched, QEvent *event);
    bool handleKey(const KeyPressInput &input);
    // Along the speed keys' ladder, from the current rate (1× when it is off the ladder).
    void stepRate(int steps);
    // A text field or a web view has the window's focus.
    bool textInputFocused() const;
    // Whether the window's focus item is the key root or lies inside it.
    bool focusWithinKeyRoot() const;

private:
    bool focusWithinPopup() const;
    // A switch or check box has the focus, brought there by the keyboard (its focus ring shows).
    bool keyboardFocusedToggle() const;
    // Whether the keys are the player's at all: no text field has the focus, no sheet is over
    // the player, the subtitle file picker is not shown.
    bool keysArePlayers() const;
    void seekBy(double seconds);
    void changeVolume(float delta);

    VideoPlayerWindowState &m_state;
    // What the root view decided for the press under way, until the window hears it or the key
    // comes up.
    std::optional<bool> m_rootDecision;
};

} // namespace quorvel
