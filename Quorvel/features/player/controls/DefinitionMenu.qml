import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `DefinitionMenu`: the picture-quality card over a scrim: the file as uploaded (gold, locked
// without its address) beside the transcoded definitions, highest first. A locked origin tile
// raises the members-only prompt over the menu; buying from it hides the prompt only. The locked
// tile's texts are dimmer than the open one's and still read on the card (the name at 5.3 : 1, its
// caption at 4.9; the open tile's caption at 6.0); the tiles' names take the badge's reading
// shades.
Item {
    id: root

    // [{bitrate, name, color, selected}] in the order shown.
    property var tiles: []
    property bool originSelected: false
    property bool originLocked: false
    property bool showUpgradeGuide: false
    property string vipTitle: ""
    property string vipDesc: ""
    property string vipPrimary: ""
    readonly property color gold: Qt.rgba(231 / 255, 191 / 255, 62 / 255, 1)

    signal choseDefinition(var bitrate)
    signal choseOrigin()
    signal dismissed()
    signal buyVIP()

    function tint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    Keys.onEscapePressed: root.dismissed()

    MouseArea {
        objectName: "definitionScrim"
        anchors.fill: parent
        onClicked: root.dismissed()
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.72)
        }
    }

    Rectangle {
        objectName: "definitionCard"
        anchors.centerIn: parent
        width: card.implicitWidth + 56
        height: card.implicitHeight + 56
        radius: 16
        color: Qt.rgba(20 / 255, 22 / 255, 28 / 255, 0.96)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        // Clicks on the card beside the tiles stay on the card.
        MouseArea { anchors.fill: parent }

        Column {
            id: card
            anchors.centerIn: parent
            spacing: 18

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("清晰度")
                color: Qt.rgba(1, 1, 1, 0.9)
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                spacing: 16

                AbstractButton {
                    id: origin
                    objectName: "originTile"
                    width: 132
                    height: 68
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("原文件")
                    onClicked: {
                        if (root.originLocked)
                            root.showUpgradeGuide = true
                        else
                            root.choseOrigin()
                    }
                    background: Rectangle {
                        radius: 8
                        color: root.tint(root.gold, root.originSelected ? 0.85 : 0.06)
                        border.width: origin.visualFocus ? 2 : 1
                        border.color: root.originSelected ? root.gold
                                                          : root.tint(root.gold, root.originLocked ? 0.3 : 0.55)
                    }
                    contentItem: Column {
                        spacing: 4
                        topPadding: (origin.height - implicitHeight) / 2
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            SystemSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "medal.fill"
                                size: AppFontScale.scaledSize(15, AppFontScale.level)
                                color: root.originSelected ? Colors.white
                                                           : root.tint(root.gold, root.originLocked ? 0.45 : 0.9)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("原文件")
                                color: root.originSelected ? Colors.white : root.tint(root.gold, root.originLocked ? 0.72 : 1)
                                font.weight: Font.DemiBold
                                FontScaled.size: 16
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("无损原始画质")
                            color: root.originSelected ? Qt.rgba(1, 1, 1, 0.85)
                                                       : root.tint(root.gold, root.originLocked ? 0.68 : 0.78)
                            FontScaled.size: 11
                        }
                    }
                }
                Rectangle {
                    objectName: "definitionDivider"
                    visible: root.tiles.length > 0
                    width: 1
                    height: 68
                    color: Qt.rgba(1, 1, 1, 0.14)
                }
                Row {
                    visible: root.tiles.length > 0
                    spacing: 12
                    Repeater {
                        model: root.tiles
                        // qmllint disable unqualified
                        AbstractButton {
                            id: tile
                            required property var modelData
                            required property int index
                            objectName: "definitionTile" + tile.index
                            width: 116
                            height: 68
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            // The service names its qualities in Chinese; the string tables hold them.
                            Accessible.name: qsTr(tile.modelData.name)
                            onClicked: root.choseDefinition(tile.modelData.bitrate)
                            background: Rectangle {
                                radius: 8
                                color: tile.modelData.selected ? root.tint(tile.modelData.color, 0.85) : Qt.rgba(1, 1, 1, 0.07)
                                border.width: tile.visualFocus ? 2 : 1
                                border.color: tile.modelData.selected ? tile.modelData.color : Qt.rgba(1, 1, 1, 0.12)
                            }
                            contentItem: Text {
                                text: qsTr(tile.modelData.name)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                color: tile.modelData.selected ? Colors.white : tile.modelData.textColor
                                font.weight: Font.DemiBold
                                FontScaled.size: 16
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }

    Loader {
        objectName: "definitionVIPPrompt"
        anchors.fill: parent
        active: root.showUpgradeGuide
        // qmllint disable unqualified
        sourceComponent: VIPRequiredOverlay {
            title: root.vipTitle
            desc: root.vipDesc
            primary: root.vipPrimary
            onBuy: { root.showUpgradeGuide = false; root.buyVIP() }
            onClosed: root.showUpgradeGuide = false
        }
        // qmllint enable unqualified
    }
}
