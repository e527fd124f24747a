import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ListenFilePickerView` in its subtitle form: the sheet "添加字幕" that browses the drive's
// folders and offers their subtitle files, one to choose. It answers true with a file chosen;
// cancel and Esc answer nothing.
Rectangle {
    id: root

    required property SubtitleFilePickerModel picker

    signal answered(var answer)
    signal cancelled()

    objectName: "subtitleFilePickerSheet"
    implicitWidth: 520
    implicitHeight: 480
    radius: 12
    color: Colors.surface

    Text {
        id: title
        x: 20
        y: 18
        text: qsTr("添加字幕")
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 15
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Row {
        id: crumbs
        anchors { left: parent.left; right: parent.right; top: title.bottom; leftMargin: 20; rightMargin: 20; topMargin: 12 }
        spacing: 4
        Repeater {
            model: root.picker.crumbs
            // qmllint disable unqualified
            Row {
                id: crumb
                required property var modelData
                required property int index
                spacing: 4
                Text {
                    visible: crumb.index > 0
                    text: "›"
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
                AbstractButton {
                    id: crumbButton
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: crumb.modelData.name
                    onClicked: root.picker.openFolder(crumb.modelData.id)
                    contentItem: Text {
                        text: crumb.modelData.name
                        color: crumbButton.visualFocus ? Colors.accentText : Colors.textSecondaryReadable
                        FontScaled.size: 12
                    }
                    background: Item {}
                }
            }
            // qmllint enable unqualified
        }
    }

    ListView {
        id: list
        objectName: "subtitleFileList"
        anchors { left: parent.left; right: parent.right; top: crumbs.bottom; bottom: footer.top
                  leftMargin: 12; rightMargin: 12; topMargin: 10; bottomMargin: 10 }
        clip: true
        model: root.picker.rows
        // qmllint disable unqualified
        delegate: AbstractButton {
            id: row
            required property var modelData
            width: list.width
            height: 36
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: row.modelData.name
            onClicked: root.picker.activate(row.modelData.index)
            background: Rectangle {
                radius: 6
                color: root.picker.selectedIndex === row.modelData.index ? Colors.accentTint
                       : row.hovered || row.visualFocus ? Colors.hoverFill : "transparent"
            }
            contentItem: Row {
                spacing: 8
                leftPadding: 8
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.folder ? "folder.fill" : "doc.text"
                    size: 16
                    color: row.modelData.folder ? Colors.accent : Colors.iconSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: list.width - 48
                    elide: Text.ElideMiddle
                    text: row.modelData.name
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
            }
        }
        // qmllint enable unqualified
        Text {
            anchors.centerIn: parent
            visible: !root.picker.loading && list.count === 0
            text: root.picker.errorText.length > 0 ? root.picker.errorText : qsTr("没有字幕文件")
            color: Colors.textTertiaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: root.picker.loading
            running: visible
            Accessible.ignored: true
        }
    }

    Row {
        id: footer
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 20; bottomMargin: 16 }
        spacing: 10
        PCModalButton {
            objectName: "subtitlePickerCancel"
            title: "取消"
            onClicked: root.cancelled()
        }
        PCModalButton {
            objectName: "subtitlePickerConfirm"
            title: "确定"
            primary: true
            enabled: root.picker.selectedIndex >= 0
            onClicked: root.answered(true)
        }
    }
}
