import QtQuick
import Quorvel

// `SidebarIcon`: a route's icon at 16 points, dimmed while its window is inactive.
ClientIcon {
    size: 16
    color: Colors.accent
    opacity: Window.active ? 1 : 0.42
}
