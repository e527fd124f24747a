import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BorderedLineField`: the one-line field of the rule forms in a rounded, filled and outlined
// frame, with a clear button (`showsClearButton`) while it holds text. `text` is what the rule
// holds; every edit is reported by `edited`. The placeholder wraps where the field is too narrow
// for it on one line (English, a larger text size), and the frame grows to hold it.
Rectangle {
    id: root

    property string text: ""
    property string placeholder: ""
    property bool showsClearButton: false
    property string accessibleName: qsTr(root.placeholder)

    signal edited(string text)

    function clear() {
        root.edited("");
        field.forceActiveFocus();
    }

    implicitWidth: 200
    implicitHeight: Math.max(30, hint.implicitHeight + 10)
    radius: 6
    color: Colors.cardBackground
    border.width: field.activeFocus ? 2 : 1
    border.color: field.activeFocus ? Colors.accentMuted : Colors.border

    TextField {
        id: field
        objectName: "lineField"
        x: 10 - leftPadding
        width: parent.width - 20 - (clearButton.visible ? clearButton.width + 6 : 0) + leftPadding + rightPadding
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: Colors.textPrimary
        selectByMouse: true
        background: Item {}
        FontScaled.size: 13
        Accessible.name: root.accessibleName
        onTextEdited: root.edited(text)
    }
    Text {
        id: hint
        objectName: "lineFieldPlaceholder"
        x: 10
        width: field.width - field.leftPadding - field.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: field.length === 0 && field.preeditText.length === 0
        text: qsTr(root.placeholder)
        wrapMode: Text.Wrap
        color: Colors.textTertiaryReadable
        FontScaled.size: 13
        Accessible.ignored: true
    }
    AbstractButton {
        id: clearButton
        objectName: "clearButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showsClearButton && root.text.length > 0
        implicitWidth: AppFontScale.scaledSize(13, AppFontScale.level)
        implicitHeight: implicitWidth
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("清空输入内容")
        onClicked: root.clear()
        contentItem: SystemSymbol {
            name: "xmark.circle.fill"
            size: AppFontScale.scaledSize(13, AppFontScale.level)
            color: clearButton.hovered ? Colors.textSecondary : Colors.iconTertiary
        }
        background: Item {}
        AppHelp {
            text: qsTr("清空")
        }
    }
}
