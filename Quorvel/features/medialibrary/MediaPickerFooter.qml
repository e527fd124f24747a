import QtQuick
import QtQuick.Layouts
import Quorvel

// The bottom bar of the person and type pickers: the hint, "清空选择" (while something is
// chosen) and the confirm button, which Return presses too. `hint` is a string-table key,
// `confirmTitle` comes translated.
RowLayout {
    id: root

    required property string hint
    required property string confirmTitle
    required property bool canClear

    signal clearRequested()
    signal confirmed()

    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Layout.topMargin: 14
    Layout.bottomMargin: 14
    // The hint takes the room the buttons leave and wraps in it (a longer language, a larger
    // text size), so the buttons stay inside the sheet.
    RowLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 4
        SystemSymbol {
            Layout.alignment: Qt.AlignVCenter
            name: "cursorarrow.click.2"
            size: AppFontScale.scaledSize(12, AppFontScale.level)
            color: Colors.textTertiary
        }
        Text {
            objectName: "pickerHint"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: qsTr(root.hint)
            wrapMode: Text.Wrap
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    PCModalButton {
        objectName: "pickerClear"
        implicitHeight: 36
        title: "清空选择"
        enabled: root.canClear
        opacity: enabled ? 1 : 0.5
        onClicked: root.clearRequested()
    }
    PCModalButton {
        objectName: "pickerConfirm"
        implicitHeight: 36
        title: root.confirmTitle
        primary: true
        onClicked: root.confirmed()
    }
}
