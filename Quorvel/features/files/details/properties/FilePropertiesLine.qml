import QtQuick
import Quorvel

// The line between the property rows.
Rectangle {
    height: 1
    color: Colors.divider
}
