import QtQuick
import Quorvel

// `PlayerMessageBacking`: the dark rounded plate under a message the player draws over the
// picture (why nothing plays, or what it waits for), so that its light text reads over any
// frame, a white one too.
// It lies behind `message`, padded around it, and shows while the message shows. Declared before
// the message, so that it is drawn below it.
Rectangle {
    required property Item message

    visible: message.visible
    x: message.x - 20
    y: message.y - 14
    width: message.width + 40
    height: message.height + 28
    radius: 12
    color: Colors.black
    // Over a white frame, the faintest text on it (the loading hint's wait line, white at 55 %)
    // reads at 5 : 1, and light text at 85 % at 9 : 1.
    opacity: 0.8
    Accessible.ignored: true
}
