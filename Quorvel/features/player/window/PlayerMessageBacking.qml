import QtQuick
import Quorvel

// `PlayerMessageBacking`: the dark rounded plate under a message the player draws over the
// picture (why nothing plays), so that its light text reads over any frame, a white one too.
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
    // Light text at 85 % reads at 6.5 : 1 or better on the plate over a white frame.
    opacity: 0.72
    Accessible.ignored: true
}
