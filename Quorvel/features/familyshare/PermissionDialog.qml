import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PermissionDialog`, over the manage sheet: the member edited and one row per privilege the
// sheet offers ("上传", "下载", "转存"), each flipped by one click anywhere in it. "确定" saves
// the rows as they stand (also unchanged) and closes; "取消", the glyph and Esc close without
// saving. Without a member there is no header and "确定" saves nothing.
DialogFrame {
    id: root

    required property ShareManageSheetModel sheet

    signal answered(var answer)
    signal cancelled()

    objectName: "permissionDialog"
    title: "设置权限"
    spacing: 16
    onCloseClicked: root.cancelled()

    Row {
        objectName: "permissionMember"
        visible: root.sheet.hasPermissionTarget
        spacing: 10
        CreatorAvatar {
            anchors.verticalCenter: parent.verticalCenter
            name: root.sheet.permissionName
            face: root.sheet.permissionFace
            size: 36
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.sheet.permissionName
            textFormat: Text.PlainText
            color: Colors.textPrimary
            font.weight: Font.Medium
            FontScaled.size: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Grid {
        id: grid
        width: parent.width
        columns: 2
        rowSpacing: 12
        columnSpacing: 8
        Repeater {
            model: root.sheet.permissionRows
            // qmllint disable unqualified
            delegate: PlainCheckRow {
                id: row
                required property var modelData
                objectName: "privilege-" + row.modelData.bits
                width: (grid.width - grid.columnSpacing) / 2
                height: 40
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: qsTr(row.modelData.label)
                Accessible.checkable: true
                checked: row.modelData.on
                Accessible.checked: row.modelData.on
                onClicked: root.sheet.togglePrivilege(row.modelData.bits)
                background: Rectangle {
                    objectName: "privilegeFill"
                    radius: 8
                    color: row.modelData.on ? Colors.accentTint : Colors.cardBackground
                    border.width: row.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    leftPadding: 12
                    spacing: 8
                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.on ? "checkmark.square.fill" : "square"
                        size: AppFontScale.scaledSize(14, AppFontScale.level)
                        color: row.modelData.on ? Colors.accent : Colors.textQuaternary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(row.modelData.label)
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    footer: [
        DialogButton {
            objectName: "permissionCancel"
            title: "取消"
            onClicked: root.cancelled()
        },
        DialogButton {
            objectName: "permissionConfirm"
            title: "确定"
            role: DialogButton.Primary
            onClicked: { root.sheet.savePermission(); root.answered(true) }
        }
    ]
}
