import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The manage sheet's activity: a progress while the first load runs with nothing to show, the
// entries (at most the first 100) with the server's total under them, or "暂无动态记录".
Column {
    id: root

    required property ShareManageSheetModel sheet

    width: parent ? parent.width : 0

    Item {
        visible: root.sheet.activityState === "loading"
        width: root.width
        height: 24 + 2 * 40
        BusyIndicator {
            objectName: "activityProgress"
            anchors.centerIn: parent
            running: parent.visible
            implicitWidth: 24
            implicitHeight: 24
            padding: 0
        }
    }
    Column {
        visible: root.sheet.activityState === "entries"
        width: root.width
        topPadding: 14
        Repeater {
            objectName: "activityRows"
            model: root.sheet.activityRows
            // qmllint disable unqualified
            delegate: Item {
                id: row
                required property var modelData
                width: root.width
                height: Math.max(36, lines.implicitHeight) + 2 * 10
                Accessible.role: Accessible.ListItem
                Accessible.name: row.modelData.name + " " + row.modelData.detail
                CreatorAvatar {
                    id: avatar
                    x: 22
                    y: 10
                    name: row.modelData.name
                    face: row.modelData.face
                    size: 36
                }
                Column {
                    id: lines
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 22
                    y: 10
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(who.implicitHeight, when.implicitHeight)
                        Text {
                            id: who
                            width: parent.width - when.implicitWidth - 8
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Colors.textPrimary
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                        Text {
                            id: when
                            objectName: "activityTime"
                            anchors.right: parent.right
                            text: row.modelData.time
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                        }
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.detail
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12.5
                    }
                }
            }
            // qmllint enable unqualified
        }
        Text {
            objectName: "activityFooter"
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            leftPadding: 22
            rightPadding: 22
            topPadding: 14
            bottomPadding: 14
            text: root.sheet.activityFooter
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Column {
        objectName: "activityEmpty"
        visible: root.sheet.activityState === "empty"
        width: root.width
        topPadding: 80
        bottomPadding: 80
        spacing: 12
        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "clock.arrow.circlepath"
            size: AppFontScale.scaledSize(36, AppFontScale.level)
            color: Colors.textQuaternary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("暂无动态记录")
            color: Colors.textTertiaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
