import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilePropertiesContent`: one entry's properties: picture, name and actions, the property
// rows (type, size and SHA-1, location, contents and play length, rating, times) and the
// labels box; it reads the properties each time it is shown. `compact` puts the rename capsule
// under the name (the detail sidebar). Names, paths and labels show as plain text.
Column {
    id: root

    required property FilePropertiesModel model
    property real horizontalPadding: 20
    property bool compact: false
    readonly property real innerWidth: Math.max(0, root.width - 2 * root.horizontalPadding)

    bottomPadding: 12
    Component.onCompleted: root.model.load()

    // Header: picture, name and actions; the rename capsule at the trailing end unless compact.
    Item {
        width: root.width
        height: header.implicitHeight + 2 * 14

        Row {
            id: header
            x: root.horizontalPadding
            y: 14
            width: root.innerWidth
            spacing: 12

            FileThumbIcon {
                thumb: root.model.thumb
            }
            Column {
                width: header.width - 40 - header.spacing
                       - (trailingRename.visible ? trailingRename.implicitWidth + header.spacing + 8 : 0)
                spacing: 8

                Text {
                    objectName: "propertiesName"
                    width: parent.width
                    text: root.model.name
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    font.weight: Font.Medium
                    FontScaled.size: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                FlowRow {
                    visible: root.compact
                    width: parent.width
                    spacing: 8
                    rowSpacing: 8

                    FilePropertiesCapsule {
                        objectName: "propertiesRename"
                        visible: root.model.hasRename
                        asset: "client_rename"
                        title: "重命名"
                        onClicked: root.model.rename()
                    }
                    FilePropertiesCoverCapsule { source: root.model }
                    FilePropertiesCoverSwitch { source: root.model }
                }
                Row {
                    visible: !root.compact && root.model.showsCoverActions
                    spacing: 12

                    FilePropertiesCoverCapsule { source: root.model }
                    FilePropertiesCoverSwitch { source: root.model }
                }
            }
            FilePropertiesCapsule {
                id: trailingRename
                objectName: "propertiesRenameTrailing"
                visible: !root.compact && root.model.hasRename
                asset: "client_rename"
                title: "重命名"
                onClicked: root.model.rename()
            }
        }
    }
    FilePropertiesLine {
        width: root.width
    }

    // The property rows.
    Column {
        x: root.horizontalPadding
        width: root.innerWidth

        // Type
        Row {
            width: parent.width
            height: Math.max(44, typeValue.implicitHeight + 16)
            spacing: 12

            FilePropertiesRowLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("类型")
            }
            Text {
                id: typeValue
                objectName: "propertiesType"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 84 - 12
                text: root.model.typeText
                textFormat: Text.PlainText
                color: Colors.textPrimary
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        FilePropertiesLine {
            width: parent.width
        }
        // Size and SHA-1
        FilePropertiesSizeRow { model: root.model }
        FilePropertiesLine {
            width: parent.width
        }
        // Location
        FilePropertiesLocationRow { model: root.model }
        FilePropertiesLine {
            width: parent.width
        }
        // Contents and play length (folders, once loaded)
        Row {
            visible: root.model.showsContents
            width: parent.width
            height: Math.max(44, contents.implicitHeight + 16)
            spacing: 12

            FilePropertiesRowLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("包含")
            }
            Column {
                id: contents
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Text {
                    objectName: "propertiesCounts"
                    text: root.model.countsText
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    spacing: 10

                    Text {
                        objectName: "propertiesDuration"
                        visible: text.length > 0
                        text: root.model.durationText
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    FilePropertiesTextButton {
                        objectName: "propertiesDurationToggle"
                        title: root.model.showDuration ? "取消视频时长" : "显示视频时长"
                        textSize: 12
                        onClicked: root.model.togglePlayLength()
                    }
                }
            }
        }
        FilePropertiesLine {
            visible: root.model.showsContents
            width: parent.width
        }
        // Rating
        Row {
            width: parent.width
            height: Math.max(52, stars.implicitHeight + 16)
            spacing: 12

            FilePropertiesRowLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("评分")
            }
            StarRatingControl {
                id: stars
                anchors.verticalCenter: parent.verticalCenter
                score: root.model.score
                starSize: 18
                onRated: (score) => root.model.rate(score)
            }
        }
        FilePropertiesLine {
            width: parent.width
        }
        // Times
        // qmllint disable unqualified
        Repeater {
            model: root.model.timeRows

            Column {
                id: timeRow
                required property var modelData
                width: parent.width

                Row {
                    width: parent.width
                    height: Math.max(44, timeLabel.implicitHeight + 16, timeValue.implicitHeight + 16)
                    spacing: 12

                    FilePropertiesRowLabel {
                        id: timeLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(timeRow.modelData.label)
                    }
                    Text {
                        id: timeValue
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 84 - 12
                        wrapMode: Text.Wrap
                        text: timeRow.modelData.value
                        color: Colors.textPrimary
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                FilePropertiesLine {
                    width: parent.width
                }
            }
        }
        // qmllint enable unqualified
    }

    // Labels box
    FilePropertiesLabelsBox {
        model: root.model
        horizontalPadding: root.horizontalPadding
    }

    // The copies found, and a failed lookup's alert, over whatever shows the content.
    DuplicateFilesSheet {
        parent: root.Window.window ? root.Window.window.contentItem : root
        z: 2
        model: root.model.duplicates
        onDismissed: root.model.closeDuplicates()
    }
    Popup {
        id: lookupFailure
        objectName: "duplicateLookupAlert"
        z: 3
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.centerIn: parent
        width: 320
        modal: true
        focus: true
        padding: 20
        closePolicy: Popup.CloseOnEscape
        visible: root.model.hasDuplicateLookupError
        onClosed: root.model.closeDuplicateLookupError()
        background: Rectangle {
            radius: 12
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        contentItem: Column {
            spacing: 12

            Text {
                width: lookupFailure.availableWidth
                text: qsTr("查找重复文件失败")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: lookupFailure.availableWidth
                text: root.model.duplicateLookupError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PCModalButton {
                objectName: "duplicateLookupAlertOk"
                anchors.right: parent.right
                title: "好"
                primary: true
                focus: true
                onClicked: lookupFailure.close()
            }
        }
    }
}
