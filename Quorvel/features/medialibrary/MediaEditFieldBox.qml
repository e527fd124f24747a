import QtQuick
import Quorvel

// The framed box of one field of the edit sheet.
Rectangle {
    radius: 8
    color: Colors.cardBackground
    border.width: 1
    border.color: Colors.border
    implicitHeight: 38
}
