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

    component Capsule: AbstractButton {
        id: capsule
        property string asset
        property string title
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(capsule.title)
        background: Rectangle {
            radius: height / 2
            color: Colors.accentTint
            border.width: capsule.visualFocus ? 1 : 0
            border.color: Colors.accent
        }
        contentItem: Row {
            spacing: 4

            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: capsule.asset
                size: 13
                color: Colors.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(capsule.title)
                color: Colors.accentText
                FontScaled.size: 12
            }
        }
    }
    component TextButton: AbstractButton {
        id: textButton
        property string title
        property real textSize: 13
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(textButton.title)
        background: Rectangle {
            color: "transparent"
            border.width: textButton.visualFocus ? 1 : 0
            border.color: Colors.accent
        }
        contentItem: Text {
            text: qsTr(textButton.title)
            color: Colors.accentText
            FontScaled.size: textButton.textSize
        }
    }
    component Line: Rectangle {
        height: 1
        color: Colors.divider
    }
    component PropertyLabel: Text {
        width: 84
        wrapMode: Text.Wrap
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component CoverCapsule: Capsule {
        id: coverCapsule
        required property FilePropertiesModel source
        objectName: "propertiesCover"
        visible: coverCapsule.source.showsCoverActions && coverCapsule.source.hasEditCover
        asset: "client_cover"
        title: coverCapsule.source.coverTitle
        onClicked: coverCapsule.source.editCover()
    }
    component CoverSwitch: Row {
        id: coverSwitch
        required property FilePropertiesModel source
        visible: coverSwitch.source.showsCoverSwitch
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("显示封面")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.ignored: true
        }
        SwitchToggle {
            objectName: "propertiesCoverSwitch"
            anchors.verticalCenter: parent.verticalCenter
            name: qsTr("显示封面")
            tint: Colors.accent
            on: coverSwitch.source.coverShown
            scale: 0.8
            onFlipped: (on) => coverSwitch.source.setCoverShown(on)
        }
    }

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

                    Capsule {
                        objectName: "propertiesRename"
                        visible: root.model.hasRename
                        asset: "client_rename"
                        title: "重命名"
                        onClicked: root.model.rename()
                    }
                    CoverCapsule { source: root.model }
                    CoverSwitch { source: root.model }
                }
                Row {
                    visible: !root.compact && root.model.showsCoverActions
                    spacing: 12

                    CoverCapsule { source: root.model }
                    CoverSwitch { source: root.model }
                }
            }
            Capsule {
                id: trailingRename
                objectName: "propertiesRenameTrailing"
                visible: !root.compact && root.model.hasRename
                asset: "client_rename"
                title: "重命名"
                onClicked: root.model.rename()
            }
        }
    }
    Line {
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

            PropertyLabel {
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
        Line {
            width: parent.width
        }
        // Size and SHA-1
        Item {
            width: parent.width
            height: Math.max(44, sizeBlock.implicitHeight + 16)

            Column {
                id: sizeBlock
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 8

                Row {
                    width: parent.width
                    spacing: 8

                    PropertyLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("大小")
                    }
                    FlowRow {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 84 - 8
                        spacing: 8
                        rowSpacing: 4

                        Text {
                            objectName: "propertiesSize"
                            text: root.model.sizeText
                            color: Colors.textPrimary
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            visible: root.model.showsSha1Controls
                            text: "|"
                            color: Colors.iconTertiary
                            FontScaled.size: 13
                            Accessible.ignored: true
                        }
                        Text {
                            visible: root.model.showsSha1Controls
                            text: "SHA1"
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        TextButton {
                            objectName: "propertiesSha1Toggle"
                            visible: root.model.showsSha1Controls
                            title: root.model.showSha1 ? "隐藏" : "显示"
                            onClicked: root.model.toggleSha1()
                        }
                        Text {
                            visible: root.model.showsSha1Controls
                            text: "|"
                            color: Colors.iconTertiary
                            FontScaled.size: 13
                            Accessible.ignored: true
                        }
                        TextButton {
                            objectName: "propertiesSha1Copy"
                            visible: root.model.showsSha1Controls
                            title: root.model.sha1Copied ? "已复制" : "复制"
                            onClicked: root.model.copySha1()
                        }
                    }
                }
                Column {
                    visible: root.model.showSha1 && root.model.sha1.length > 0
                    x: 92
                    width: parent.width - 92
                    spacing: 8

                    Text {
                        objectName: "propertiesSha1"
                        width: parent.width
                        text: root.model.sha1
                        wrapMode: Text.WrapAnywhere
                        font.family: "monospace"
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    AbstractButton {
                        id: findDuplicates
                        objectName: "propertiesFindDuplicates"
                        enabled: !root.model.isLookingUpDuplicates
                        readonly property string title: root.model.isLookingUpDuplicates ? qsTr("查找中…") : qsTr("查找重复文件")
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 5
                        bottomPadding: 5
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        Accessible.role: Accessible.Button
                        Accessible.name: findDuplicates.title
                        onClicked: root.model.lookUpDuplicates()
                        background: Rectangle {
                            radius: height / 2
                            color: Colors.accentTint
                            border.width: findDuplicates.visualFocus ? 1 : 0
                            border.color: Colors.accent
                        }
                        contentItem: Row {
                            spacing: 5

                            BusyIndicator {
                                visible: root.model.isLookingUpDuplicates
                                running: visible
                                anchors.verticalCenter: parent.verticalCenter
                                implicitWidth: 12
                                implicitHeight: 12
                                padding: 0
                            }
                            ClientIcon {
                                visible: !root.model.isLookingUpDuplicates
                                anchors.verticalCenter: parent.verticalCenter
                                asset: "client_search"
                                size: 12
                                color: Colors.accent
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: findDuplicates.title
                                color: Colors.accentText
                                FontScaled.size: 12
                            }
                        }
                    }
                }
            }
        }
        Line {
            width: parent.width
        }
        // Location
        Row {
            width: parent.width
            height: Math.max(44, location.height + 16)
            spacing: 12

            PropertyLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("位置")
            }
            Item {
                id: location
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 84 - 12
                height: steps.visible ? steps.implicitHeight : locationText.implicitHeight

                FlowRow {
                    id: steps
                    visible: root.model.locationSteps.length > 0
                    width: parent.width
                    spacing: 4
                    rowSpacing: 4

                    // qmllint disable unqualified
                    Repeater {
                        model: root.model.locationSteps

                        Row {
                            id: step
                            required property var modelData
                            required property int index
                            spacing: 4

                            Text {
                                visible: step.index > 0
                                text: "/"
                                color: Colors.textTertiaryReadable
                                FontScaled.size: 13
                                Accessible.ignored: true
                            }
                            AbstractButton {
                                id: stepLink
                                objectName: "propertiesLocationStep"
                                implicitWidth: implicitContentWidth
                                implicitHeight: implicitContentHeight
                                Accessible.role: Accessible.Link
                                Accessible.name: step.modelData.name
                                Accessible.description: step.modelData.help
                                onClicked: root.model.openLocationStep(step.index)
                                background: Rectangle {
                                    color: "transparent"
                                    border.width: stepLink.visualFocus ? 1 : 0
                                    border.color: Colors.accent
                                }
                                contentItem: Text {
                                    text: step.modelData.name
                                    textFormat: Text.PlainText
                                    color: Colors.accentText
                                    FontScaled.size: 13
                                }
                                AppHelp {
                                    text: step.modelData.help
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
                Text {
                    id: locationText
                    objectName: "propertiesLocation"
                    visible: !steps.visible
                    width: parent.width
                    text: root.model.locationText
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Line {
            width: parent.width
        }
        // Contents and play length (folders, once loaded)
        Row {
            visible: root.model.showsContents
            width: parent.width
            height: Math.max(44, contents.implicitHeight + 16)
            spacing: 12

            PropertyLabel {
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
                    TextButton {
                        objectName: "propertiesDurationToggle"
                        title: root.model.showDuration ? "取消视频时长" : "显示视频时长"
                        textSize: 12
                        onClicked: root.model.togglePlayLength()
                    }
                }
            }
        }
        Line {
            visible: root.model.showsContents
            width: parent.width
        }
        // Rating
        Row {
            width: parent.width
            height: Math.max(52, stars.implicitHeight + 16)
            spacing: 12

            PropertyLabel {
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
        Line {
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

                    PropertyLabel {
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
                Line {
                    width: parent.width
                }
            }
        }
        // qmllint enable unqualified
    }

    // Labels box
    Item {
        width: root.width
        height: labelsBox.height + 14

        Rectangle {
            id: labelsBox
            x: root.horizontalPadding
            y: 14
            width: root.innerWidth
            height: labelsColumn.implicitHeight + 2 * 14
            radius: 10
            color: Colors.cardBackground

            Column {
                id: labelsColumn
                x: 14
                y: 14
                width: parent.width - 2 * 14
                spacing: 10

                Item {
                    width: parent.width
                    height: Math.max(labelsTitle.implicitHeight, labelsCapsule.implicitHeight)

                    Text {
                        id: labelsTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("标签")
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 13
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Capsule {
                        id: labelsCapsule
                        objectName: "propertiesLabels"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model.hasEditTags
                        asset: "client_label"
                        title: "标签"
                        onClicked: root.model.editTags()
                    }
                }
                FlowRow {
                    visible: root.model.labels.length > 0
                    width: parent.width
                    spacing: 6
                    rowSpacing: 6

                    // qmllint disable unqualified
                    Repeater {
                        model: root.model.labels

                        RowLabelChip {
                            id: chip
                            required property var modelData
                            label: chip.modelData
                        }
                    }
                    // qmllint enable unqualified
                }
                Text {
                    visible: root.model.labels.length === 0
                    text: qsTr("暂无标签")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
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
