import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaCreateCollectionSheet`: the sheet that creates a library's collection, shared by the
// libraries: its cover from the drive (the image picker opens over the sheet), its name
// (required, 20 characters) and description (200), any failure under the form, and "取消"
// beside "创建" (Return). It answers the new entry's id; "取消" and Esc cancel. The library's
// sheet gives its words (already looked up), its cover tile's colours and the prefix of its
// items' names.
Rectangle {
    id: root

    required property MediaCreateCollectionModel model
    // "listen" or "watch": names the items ("listenCreateTitle").
    required property string library
    required property string heading
    required property string nameLabel
    required property string namePlaceholder
    required property string descriptionPlaceholder
    property color tileTop: Colors.listenCoverTileTop
    property color tileBottom: Colors.listenCoverTileBottom
    property color tileDisc: Colors.surface
    // The header's and the footer's side margins.
    property real sideMargin: 12

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 500
    implicitHeight: 620
    radius: 12
    color: Colors.surface

    Connections {
        target: root.model
        function onCreated(multimediaId) { root.answered(multimediaId) }
    }
    Keys.onReturnPressed: if (root.model.canCreate) root.model.submit()
    Keys.onEnterPressed: if (root.model.canCreate) root.model.submit()

    component FieldLabel: Row {
        id: fieldLabel
        required property string text
        property bool required_: false
        spacing: 2
        Text { text: fieldLabel.text; color: Colors.textPrimary; font.weight: Font.DemiBold; FontScaled.size: 14 }
        Text { visible: fieldLabel.required_; text: "*"; color: Colors.dangerText; font.weight: Font.DemiBold; FontScaled.size: 14; Accessible.ignored: true }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.sideMargin
            Layout.rightMargin: root.sideMargin
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            Text {
                text: root.heading
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: root.library + "CreateSaving"
                implicitWidth: 20
                implicitHeight: 20
                visible: root.model.isSaving
                running: visible
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                x: 24
                y: 24
                width: scroll.availableWidth - 48
                spacing: 22

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    FieldLabel { text: qsTr("封面") }
                    // The whole width takes the click; the tile stands in its middle.
                    AbstractButton {
                        id: coverButton
                        objectName: root.library + "CreateCover"
                        Layout.fillWidth: true
                        implicitHeight: 200
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("从网盘选择封面")
                        onClicked: root.model.pickCover(coverButton)
                        background: null
                        contentItem: Item { // qmllint disable deferred-property-id
                            Item {
                                anchors.centerIn: parent
                                width: 150
                                height: 200
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 14
                                    gradient: Gradient {
                                        GradientStop { position: 0; color: root.tileTop }
                                        GradientStop { position: 1; color: root.tileBottom }
                                    }
                                }
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 10
                                    visible: !coverImage.hasImage
                                    Item {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 50
                                        height: 50
                                        // The disc's soft shadow, two translucent rings below it.
                                        Rectangle { x: -1; y: 2; width: 52; height: 52; radius: 26; color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.06) }
                                        Rectangle { x: 0; y: 2; width: 50; height: 50; radius: 25; color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1) }
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 25
                                            color: root.tileDisc
                                            ClientIcon { anchors.centerIn: parent; asset: "client_arrow_up"; size: 18; color: Colors.accent }
                                        }
                                    }
                                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("从网盘选择封面"); color: Colors.accentText; font.weight: Font.Medium; FontScaled.size: 12 }
                                }
                                CachedThumbImage {
                                    id: coverImage
                                    objectName: root.library + "CreateCoverImage"
                                    anchors.fill: parent
                                    cornerRadius: 14
                                    url: root.model.coverThumbUrl
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 14
                                    color: "transparent"
                                    border.width: coverButton.visualFocus ? 2 : 1
                                    border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, coverButton.visualFocus ? 1 : 0.25)
                                }
                                AbstractButton {
                                    id: clearCover
                                    objectName: root.library + "CreateClearCover"
                                    anchors.top: parent.top
                                    anchors.right: parent.right
                                    visible: root.model.hasCoverThumb
                                    padding: 6
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTr("移除封面")
                                    onClicked: root.model.clearCover()
                                    contentItem: Rectangle {
                                        implicitWidth: AppFontScale.scaledSize(18, AppFontScale.level)
                                        implicitHeight: implicitWidth
                                        radius: width / 2
                                        color: Qt.rgba(0, 0, 0, 0.5)
                                        border.width: clearCover.visualFocus ? 2 : 0
                                        border.color: Colors.white
                                        SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: parent.width * 0.5; color: Colors.white }
                                    }
                                    background: null
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FieldLabel { text: root.nameLabel; required_: true }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 42
                        radius: 10
                        color: Colors.subtleFill
                        border.width: 1
                        border.color: titleField.activeFocus ? Colors.accentMuted : Colors.border
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8
                            TextField {
                                id: titleField
                                objectName: root.library + "CreateTitle"
                                Layout.fillWidth: true
                                focus: true
                                text: root.model.title
                                placeholderText: root.namePlaceholder
                                placeholderTextColor: Colors.textTertiaryReadable
                                color: Colors.textPrimary
                                background: null
                                leftPadding: 0
                                FontScaled.size: 14
                                Accessible.name: root.nameLabel
                                onTextEdited: root.model.title = text
                                onAccepted: if (root.model.canCreate) root.model.submit()
                            }
                            Text { objectName: root.library + "CreateTitleCounter"; text: root.model.titleCounter; color: Colors.textTertiaryReadable; FontScaled.size: 12 }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FieldLabel { text: qsTr("简介") }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 120
                        radius: 10
                        color: Colors.subtleFill
                        border.width: 1
                        border.color: descriptionArea.activeFocus ? Colors.accentMuted : Colors.border
                        TextArea {
                            id: descriptionArea
                            objectName: root.library + "CreateDescription"
                            anchors.fill: parent
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 12
                            bottomPadding: 26
                            wrapMode: TextEdit.Wrap
                            text: root.model.description
                            color: Colors.textPrimary
                            background: null
                            FontScaled.size: 14
                            Accessible.name: qsTr("简介")
                            onTextChanged: if (text !== root.model.description) root.model.description = text
                        }
                        Text {
                            x: 12
                            y: 12
                            visible: descriptionArea.text.length === 0
                            text: root.descriptionPlaceholder
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 14
                        }
                        Text {
                            objectName: root.library + "CreateDescriptionCounter"
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: 10
                            text: root.model.descriptionCounter
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                        }
                    }
                }

                Text {
                    objectName: root.library + "CreateError"
                    Layout.fillWidth: true
                    visible: root.model.errorMessage.length > 0
                    text: root.model.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Colors.dangerText
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { implicitHeight: 1 }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.sideMargin
            Layout.rightMargin: root.sideMargin
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            PCModalButton {
                objectName: root.library + "CreateCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: root.library + "CreateConfirm"
                title: "创建"
                primary: true
                enabled: root.model.canCreate
                opacity: enabled ? 1 : 0.5
                onClicked: root.model.submit()
            }
        }
    }
}
