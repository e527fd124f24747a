import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The destination folder of a received share's save, over the receive sheet: it opens at the
// root ("全部文件"), a folder's row enters it, "上一级" goes back, "确定" takes the folder shown
// (its id and name) and closes. It records no recent destination itself.
Popup {
    id: root

    required property QtObject pane

    signal picked(string id, string name)
    signal dismissed()

    objectName: "targetPicker"
    anchors.centerIn: parent
    width: 420
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onClosed: root.dismissed()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.border
    }

    FolderPickerViewModel {
        id: picker
        pane: root.pane
    }

    Column {
        width: root.availableWidth
        spacing: 12

        Text {
            text: qsTr("选择转存位置")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            width: parent.width
            spacing: 8

            PCModalButton {
                objectName: "targetPickerUp"
                title: "上一级"
                enabled: picker.canGoUp
                onClicked: picker.goUp()
            }
            Text {
                objectName: "targetPickerPath"
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                text: picker.currentName.length > 0 ? picker.currentName : qsTr("全部文件")
                elide: Text.ElideLeft
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        ListView {
            objectName: "targetPickerList"
            width: parent.width
            height: 220
            clip: true
            model: picker.folders
            Accessible.role: Accessible.List
            Accessible.name: qsTr("文件夹")
            // qmllint disable unqualified
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "targetFolder_" + row.modelData.name
                width: ListView.view.width
                text: row.modelData.name
                Accessible.role: Accessible.Button
                Accessible.name: row.modelData.name
                onClicked: picker.enter(row.modelData.id, row.modelData.name)
            }
            // qmllint enable unqualified
        }
        Row {
            anchors.right: parent.right
            spacing: 8

            PCModalButton {
                objectName: "targetPickerCancel"
                title: "取消"
                onClicked: root.close()
            }
            PCModalButton {
                objectName: "targetPickerConfirm"
                title: "确定"
                primary: true
                onClicked: {
                    const id = picker.currentId;
                    const name = id === "0" ? qsTr("全部文件")
                                            : (picker.currentName.length > 0 ? picker.currentName : qsTr("指定文件夹"));
                    root.picked(id, name);
                    root.close();
                }
            }
        }
    }
}
