import QtQuick
import Quorvel

// `ContentSurfaceBackground`: put first in a content area; it fills the area with the window
// background colour (on systems before macOS 26, so always here).
Rectangle {
    anchors.fill: parent
    visible: Colors.paintsContentBackground
    color: Colors.windowBackground
}
