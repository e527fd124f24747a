import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ShareManageSheet`, 540 × 620: the folder's title with the close glyph, the members and
// activity tabs (the notice switch beside the activity), the members with the creator's
// buttons and the invitation channels, or the activity; the model's toast at the bottom and
// the WeChat card over everything while it is asked for. It shows no error text.
Rectangle {
    id: root

    required property ShareManageSheetModel sheet

    signal answered(var answer)
    signal cancelled()

    objectName: "shareManageSheet"
    implicitWidth: 540
    implicitHeight: 620
    radius: 12
    color: Colors.surface
    clip: true

    // qmllint disable unqualified
    component TabButton_: PlainTabButton {
        id: tab
        required property string raw
        required property string title
        readonly property bool selected: root.sheet.tab === tab.raw
        objectName: "manageTab-" + tab.raw
        focusPolicy: Qt.StrongFocus
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight + 8
        Accessible.role: Accessible.PageTab
        Accessible.name: qsTr(tab.title)
        Accessible.checkable: true
        Accessible.checked: tab.selected
        onClicked: root.sheet.selectTab(tab.raw)
        background: Item {
            Rectangle {
                visible: tab.selected
                anchors.bottom: parent.bottom
                width: parent.width
                height: 2
                color: Colors.accent
            }
            Rectangle {
                visible: tab.visualFocus
                anchors.fill: parent
                color: "transparent"
                border.width: 2
                border.color: Colors.accentMuted
            }
        }
        contentItem: Text {
            text: qsTr(tab.title)
            color: tab.selected ? Colors.accentText : Colors.textSecondaryReadable
            font.weight: tab.selected ? Font.DemiBold : Font.Normal
            FontScaled.size: 14
        }
    }
    // qmllint enable unqualified

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // Under the WeChat card the sheet takes no keys: Tab stays on the card.
        enabled: !root.sheet.showWechatQR

        // Header: two 60-point slots keep the title centred.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(title.implicitHeight, closeButton.implicitHeight) + 2 * 16
            Text {
                id: title
                objectName: "manageTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * 20 - 2 * 60)
                text: root.sheet.title
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: closeButton
                objectName: "manageClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: AppFontScale.scaledSize(13, AppFontScale.level) + 8
                implicitHeight: implicitWidth
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.cancelled()
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: closeButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item {
                    SystemSymbol {
                        objectName: "manageCloseGlyph"
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(13, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.divider }
        }
        // Tabs
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 16
            spacing: 8
            TabButton_ { raw: "members"; title: "成员" }
            TabButton_ { raw: "activity"; title: "动态" }
            Item { Layout.fillWidth: true }
            PlainCheckRow {
                id: notice
                objectName: "noticeToggle"
                visible: root.sheet.tab === "activity"
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: root.sheet.noticeOn ? qsTr("通知已开启") : qsTr("通知已关闭")
                Accessible.checkable: true
                checked: root.sheet.noticeOn
                Accessible.checked: root.sheet.noticeOn
                onClicked: root.sheet.toggleNotice()
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: notice.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 8
                    Text {
                        objectName: "noticeText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.sheet.noticeOn ? qsTr("通知已开启") : qsTr("通知已关闭")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12.5
                    }
                    SwitchVisual {
                        objectName: "noticeSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        on: root.sheet.noticeOn
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            Loader {
                width: scroll.availableWidth
                sourceComponent: root.sheet.tab === "members" ? membersTab : activityList
            }
        }
    }

    // qmllint disable unqualified
    Component {
        id: membersTab
        Column {
            Text {
                objectName: "membersHeading"
                leftPadding: 22
                rightPadding: 22
                topPadding: 18
                text: root.sheet.membersHeading
                textFormat: Text.PlainText
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 14
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                visible: root.sheet.showsMembersProgress
                width: parent.width
                height: 24 + 2 * 40
                BusyIndicator {
                    objectName: "membersProgress"
                    anchors.centerIn: parent
                    running: parent.visible
                    implicitWidth: 24
                    implicitHeight: 24
                    padding: 0
                }
            }
            Column {
                visible: !root.sheet.showsMembersProgress
                width: parent.width
                topPadding: 10
                Repeater {
                    model: root.sheet.memberRows
                    delegate: ShareMemberRow {
                        width: parent.width
                        sheet: root.sheet
                    }
                }
            }
            ShareInviteSection {
                width: parent.width
                sheet: root.sheet
            }
        }
    }
    Component {
        id: activityList
        ShareActivityList {
            sheet: root.sheet
        }
    }
    // qmllint enable unqualified

    ShareToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        text: root.sheet.toastText
        isError: root.sheet.toastIsError
    }
    ShareWechatCard {
        anchors.fill: parent
        visible: root.sheet.showWechatQR
        sheet: root.sheet
    }
}
