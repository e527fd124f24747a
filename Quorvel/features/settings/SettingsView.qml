import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SettingsView`: the settings screen in the main window's detail area: the 168 pt category
// sidebar, a divider and the selected page, scrolling, at most 680 pt wide. The model keeps every
// value; it is made for this visit and starts on the General page.
Rectangle {
    id: root

    required property SettingsViewModel model

    implicitWidth: 900
    implicitHeight: 640
    color: Colors.windowBackground

    Component.onCompleted: {
        root.model.view = root
        root.model.shown()
    }

    Column {
        id: sidebar
        objectName: "settingsSidebar"
        x: 10
        y: 16
        width: 168 - 20
        spacing: 2

        // qmllint disable unqualified
        Repeater {
            model: root.model.categories
            PlainTabButton {
                id: entry
                required property var modelData
                readonly property bool selected: root.model.panel === entry.modelData.raw
                objectName: "settingsCategory-" + entry.modelData.raw
                width: sidebar.width
                height: 36
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: qsTr(entry.modelData.title)
                Accessible.checkable: true
                Accessible.checked: entry.selected
                onClicked: root.model.panel = entry.modelData.raw

                background: Rectangle {
                    radius: 8
                    color: entry.selected ? Colors.accentTint : entry.hovered ? Colors.hoverFill : "transparent"
                    border.width: entry.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    leftPadding: 12
                    spacing: 10
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: entry.modelData.icon
                        size: 16
                        color: entry.selected ? Colors.accent : Colors.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(entry.modelData.title)
                        color: entry.selected ? Colors.accentText : Colors.textPrimary
                        font.weight: entry.selected ? Font.DemiBold : Font.Normal
                        FontScaled.size: 13
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
    Rectangle {
        x: 168
        width: 1
        height: root.height
        color: Colors.divider
    }

    // A page runs past the window's foot (the more so at the larger text sizes): Tab scrolls to
    // what it reaches.
    FocusReveal { flickable: scroller.contentItem as Flickable }
    ScrollView {
        id: scroller
        objectName: "settingsScroller"
        x: 169
        width: root.width - 169
        height: root.height
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Item {
            width: scroller.availableWidth
            implicitHeight: page.implicitHeight + 20 + 32

            Loader {
                id: page
                objectName: "settingsPage"
                x: 28
                y: 20
                width: Math.min(680, scroller.availableWidth - 56)
                // A page is made anew each time it is chosen (the General page measures again),
                // and shown from its top.
                onSourceComponentChanged: scroller.contentItem.contentY = 0
                sourceComponent: root.model.panel === "general" ? generalPage
                               : root.model.panel === "transfer" ? transferPage
                               : root.model.panel === "notify" ? notifyPage
                               : root.model.panel === "security" ? securityPage : aboutPage
            }
        }
    }

    // qmllint disable unqualified
    Component {
        id: generalPage
        SettingsGeneralPage { model: root.model.general }
    }
    Component {
        id: transferPage
        SettingsTransferPage { model: root.model.transfer }
    }
    Component {
        id: notifyPage
        SettingsNotifyPage { model: root.model.notifySecurity }
    }
    Component {
        id: securityPage
        SettingsSecurityPage { model: root.model.notifySecurity }
    }
    Component {
        id: aboutPage
        SettingsAboutPage { model: root.model.about }
    }
    // qmllint enable unqualified
}
