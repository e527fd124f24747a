import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The line between groups of an application menu.
MenuSeparator {
    topPadding: 4
    bottomPadding: 4
    leftPadding: 12
    rightPadding: 12

    contentItem: Rectangle {
        implicitHeight: 1
        color: Colors.divider
    }
}
