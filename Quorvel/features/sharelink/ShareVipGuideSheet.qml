import QtQuick
import Quorvel

// A members-only prompt of the share dialog as a sheet over it (no scrim of its own): answers
// true for the primary action, false for the secondary one; "关闭" and Esc cancel.
Item {
    id: root

    required property string title
    required property string desc
    required property string primary
    property string secondary: ""

    signal answered(var answer)
    signal cancelled()

    objectName: "shareVipGuide"
    implicitWidth: 420
    implicitHeight: 300

    VIPRequiredOverlay {
        anchors.fill: parent
        showScrim: false
        title: root.title
        desc: root.desc
        primary: root.primary
        secondary: root.secondary
        onBuy: (primary) => root.answered(primary)
        onClosed: root.cancelled()
    }
}
