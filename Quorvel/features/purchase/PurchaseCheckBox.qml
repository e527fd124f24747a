import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PurchaseCheckBox`: the sheets' tick box in their light colours: a 16-point rounded square,
// outlined while off, filled in the purchase accent with a white check mark while on.
AbstractButton {
    id: root

    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    checkable: true
    implicitWidth: 16
    implicitHeight: 16
    padding: 0
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked

    background: Rectangle {
        radius: 4
        color: root.checked ? root.colors.accent : root.colors.surface
        border.width: root.activeFocus ? 2 : (root.checked ? 0 : 1)
        border.color: root.activeFocus ? root.colors.link : root.colors.textTertiary
    }
    contentItem: Item {
        SystemSymbol {
            anchors.centerIn: parent
            visible: root.checked
            name: "checkmark"
            size: 10
            color: root.colors.white
        }
    }
}
