import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaShareConfirmSheet`: before a library entry is shared with friends, whether the next
// level of related entries goes along. Made anew for every opening, so the box starts unticked.
// It sends nothing: it answers the choice ("确定", Return); cancel and Esc answer nothing. The
// library ("listen" or "watch") words the question and names the parts ("watchShareOk", ...).
Rectangle {
    id: root

    property string library: "listen"
    property bool shareRelated: false
    readonly property string names: root.library + "Share"

    signal answered(var answer)
    signal cancelled()

    objectName: root.names + "Confirm"
    implicitWidth: 440
    implicitHeight: column.implicitHeight + 48
    radius: 12
    color: Colors.surface
    focus: true
    Keys.onReturnPressed: root.answered(root.shareRelated)
    Keys.onEnterPressed: root.answered(root.shareRelated)

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 22

        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 48
                implicitHeight: 48
                radius: 24
                color: Qt.rgba(Colors.orange.r, Colors.orange.g, Colors.orange.b, 0.15)
                SystemSymbol { anchors.centerIn: parent; name: "exclamationmark.triangle.fill"; size: AppFontScale.scaledSize(20, AppFontScale.level); color: Colors.orange }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 14
                Text {
                    Layout.fillWidth: true
                    text: root.library === "watch" ? qsTr("确定分享我看详情吗？") : qsTr("确定分享我听详情吗？")
                    wrapMode: Text.Wrap
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 16
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    PlainCheckRow {
                        id: relatedBox
                        objectName: root.names + "Related"
                        Layout.fillWidth: true
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: qsTr("一并分享下一级关联详情")
                        Accessible.checkable: true
                        checked: root.shareRelated
                        Accessible.checked: root.shareRelated
                        onClicked: root.shareRelated = !root.shareRelated
                        background: Rectangle { color: "transparent"; radius: 4; border.width: relatedBox.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        contentItem: Row {
                            spacing: 8
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                radius: 4
                                color: root.shareRelated ? Colors.accent : "transparent"
                                border.width: root.shareRelated ? 0 : 1.5
                                border.color: Colors.borderStrong
                                SystemSymbol { anchors.centerIn: parent; visible: root.shareRelated; name: "checkmark"; size: 11; color: Colors.white }
                            }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("一并分享下一级关联详情"); color: Colors.textPrimary; FontScaled.size: 13 }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("主详情及其关联文件始终会分享，勾选后额外分享其下一级关联详情及各自的关联文件，更深层级不分享。")
                        wrapMode: Text.Wrap
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.fillWidth: true }
            PCModalButton { objectName: root.names + "Cancel"; title: qsTr("取消"); onClicked: root.cancelled() }
            PCModalButton { objectName: root.names + "Ok"; title: qsTr("确定"); primary: true; onClicked: root.answered(root.shareRelated) }
        }
    }
}
