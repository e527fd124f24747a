import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The file card: title, artist and album, format, size and duration of the playing file.
AudioModalCard {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState
    readonly property var sections: (root.viewState.revision >= 0 ? root.viewState.filePropertySections() : [])

    objectName: "audioFilePropsCard"
    dim: 0.6
    cardWidth: 440
    cardHeight: Math.min(520, root.height - 80)
    onCloseRequested: root.viewState.showFileProps = false

    Item {
        id: header

        width: parent.width
        height: 80

        Row {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text { text: qsTr("文件属性"); color: "white"; font.weight: Font.DemiBold; FontScaled.size: 16; Accessible.name: text }
            ClientIcon { asset: "client_info"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
        }
        AudioRoundCloseButton {
            objectName: "audioFilePropsClose"
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            onClicked: root.viewState.showFileProps = false
        }
    }
    Flickable {
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 20 }
        contentHeight: body.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: body

            x: 20
            width: parent.width - 40
            spacing: 16

            Repeater {
                model: root.sections
                // qmllint disable unqualified
                Rectangle {
                    id: section

                    required property var modelData
                    width: body.width
                    height: sectionColumn.implicitHeight + 32
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.04)

                    Column {
                        id: sectionColumn
                        x: 16; y: 16
                        width: parent.width - 32

                        Text { bottomPadding: 8; text: section.modelData[0]; color: Qt.rgba(1, 1, 1, 0.7); font.weight: Font.DemiBold; FontScaled.size: 12 }
                        Repeater {
                            model: section.modelData.slice(1)
                            Column {
                                id: propertyRow
                                required property var modelData
                                width: sectionColumn.width
                                Item {
                                    width: parent.width
                                    height: value.implicitHeight + 16
                                    Text { anchors.verticalCenter: parent.verticalCenter; text: propertyRow.modelData[0]; color: Qt.rgba(1, 1, 1, 0.5); FontScaled.size: 13 }
                                    Text {
                                        id: value
                                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                        width: Math.min(implicitWidth, parent.width - 90)
                                        horizontalAlignment: Text.AlignRight
                                        elide: Text.ElideMiddle
                                        maximumLineCount: 1
                                        text: propertyRow.modelData[1]
                                        color: "white"
                                        FontScaled.size: 13
                                        Accessible.name: propertyRow.modelData[0] + " " + text
                                    }
                                }
                                Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.05) }
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
