import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The trailing view of the SMS-code fields: "获取验证码", or "重新获取(59s)" while a countdown
// runs; tertiary grey and disabled during the countdown or while the model is busy, else accent
// blue.
AbstractButton {
    id: root

    required property int countdown
    required property bool busy
    readonly property string title: root.countdown < 1 ? qsTr("获取验证码")
                                                       : LoginPages.format("重新获取(%llds)", [root.countdown], LoginPages.revision)

    enabled: root.countdown <= 0 && !root.busy
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Item {}
    contentItem: Text {
        text: root.title
        color: root.enabled ? Colors.accentText : Colors.textTertiaryReadable
        font.underline: root.visualFocus
        FontScaled.size: 13
    }
}
