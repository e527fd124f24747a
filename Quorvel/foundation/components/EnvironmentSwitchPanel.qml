import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The environment panel of the login window: over a backdrop of black at 35 % (a tap on it
// closes the panel), a card 280 wide: "环境切换", the grey, cipher and intranet rows with a
// divider after each (not in a release build), the failure-log row, "在访达中显示日志" while the
// log is on, and "取消".
Item {
    id: root

    required property EnvironmentSwitchPanelModel panel

    signal closeRequested()

    Rectangle {
        objectName: "envSwitchBackdrop"
        anchors.fill: parent
        color: Colors.black
        opacity: 0.35
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onClicked: root.closeRequested()
        onWheel: wheel => wheel.accepted = true
    }
    Rectangle {
        // The shadow: black at 20 %, 6 down.
        anchors.fill: card
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        radius: 14
        color: Colors.black
        opacity: 0.2
    }
    Rectangle {
        id: card

        objectName: "envSwitchCard"
        anchors.centerIn: parent
        width: 280
        height: content.implicitHeight + 48
        radius: 14
        color: Colors.surface

        // Taps on the card do not reach the backdrop.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Column {
            id: content

            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("环境切换")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: root.panel.rows

                // qmllint disable unqualified
                delegate: Column {
                    id: rowItem

                    required property var modelData

                    width: content.width
                    spacing: 12

                    Item {
                        objectName: "envRow-" + rowItem.modelData.id
                        width: parent.width
                        height: Math.max(texts.implicitHeight, toggle.implicitHeight)

                        SystemSymbol {
                            objectName: "envRowSymbol-" + rowItem.modelData.id
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            name: rowItem.modelData.symbol
                            size: AppFontScale.scaledSize(16, AppFontScale.level)
                            color: rowItem.modelData.tone === "success" ? Colors.success
                                 : (rowItem.modelData.tone === "orange" ? Colors.orange : Colors.textTertiary)
                        }
                        Column {
                            id: texts

                            anchors.left: parent.left
                            anchors.leftMargin: 20 + 10
                            anchors.right: toggle.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2

                            Text {
                                width: parent.width
                                text: rowItem.modelData.title
                                color: Colors.textPrimary
                                wrapMode: Text.Wrap
                                FontScaled.size: 13
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                objectName: "envRowSubtitle-" + rowItem.modelData.id
                                width: parent.width
                                text: rowItem.modelData.subtitle
                                color: Colors.textSecondaryReadable
                                wrapMode: Text.Wrap
                                FontScaled.size: 11
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        SwitchToggle {
                            id: toggle

                            objectName: "envRowSwitch-" + rowItem.modelData.id
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: rowItem.modelData.title
                            on: rowItem.modelData.on
                            onFlipped: on => root.panel.setRow(rowItem.modelData.id, on)
                        }
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: rowItem.modelData.id !== "failureLog"
                        width: 200
                        height: 1
                        color: Colors.divider
                    }
                }
                // qmllint enable unqualified
            }
            Button {
                id: reveal

                objectName: "envRevealFailureLog"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.panel.failureLogEnabled
                padding: 6
                leftPadding: 10
                rightPadding: 10
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("在访达中显示日志")
                onClicked: root.panel.revealFailureLog()

                contentItem: Row {
                    spacing: 4

                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "folder"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("在访达中显示日志")
                        color: Colors.textPrimary
                        FontScaled.size: 12
                    }
                }
                background: Rectangle {
                    radius: 5
                    color: reveal.hovered ? Colors.hoverFill : Colors.surface
                    border.width: reveal.visualFocus ? 2 : 1
                    border.color: reveal.visualFocus ? Colors.accentMuted : Colors.borderStrong
                }
            }
            AbstractButton {
                id: cancel

                objectName: "envSwitchCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 2
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("取消")
                onClicked: root.closeRequested()

                contentItem: Text {
                    text: qsTr("取消")
                    color: Colors.textSecondaryReadable
                    font.underline: cancel.visualFocus
                    FontScaled.size: 12
                }
                background: Item {}
            }
        }
    }
}
