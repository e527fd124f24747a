import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `HelpButton`: the "?" beside an option's title; a click opens its explanation (`help`, a
// string-table key) in a popover below it, a second click or a click elsewhere closes it.
AbstractButton {
    id: root

    required property string help

    implicitWidth: 14
    implicitHeight: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("点击查看说明")
    Accessible.description: qsTr(root.help)
    onClicked: popover.opened ? popover.close() : popover.open()
    // The explanation is the focused button's: it goes with the keys (it would lie over the
    // options below, the next one Tab reaches among them).
    onActiveFocusChanged: if (!activeFocus) popover.close()

    contentItem: SystemSymbol {
        name: "questionmark.circle.fill"
        size: AppFontScale.scaledSize(13, AppFontScale.level)
        color: Colors.accent
    }
    // Round the filled symbol, which would cover a ring of its own size.
    FocusFrame {
        anchors.margins: -3
        radius: width / 2
        z: 1
    }

    AppHelp { text: qsTr("点击查看说明") }

    Popup {
        id: popover
        objectName: "helpPopover"
        y: root.height + 6
        x: Math.min(0, -width / 2 + root.width / 2)
        padding: 14
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 8
            color: Colors.surface
            border.width: 1
            border.color: Colors.border
        }
        contentItem: Text {
            width: 250
            text: qsTr(root.help)
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize + 3
            color: Colors.textPrimary
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
