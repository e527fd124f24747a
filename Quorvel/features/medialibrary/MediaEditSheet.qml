import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaEditSheet`: the sheet (760 × 660) that edits one entry of a media library over its
// MediaEditSheetState (the library's own) and form model: the header, the card "基本信息" (cover, name, types,
// country or region, release date with its panel, language with its suggestions, people,
// ratings with their value lists, the four extra-information fields with their common values),
// the card "内容详情" (the growing description with its count), the red line of a failed save
// and the footer. Answers true once saved; the close button and "取消" cancel, Esc asks first
// when the form has edits.
Rectangle {
    id: root

    required property MediaEditSheetState sheet
    readonly property MediaEditModel model: root.sheet.model
    // The gradient of the empty cover, top to bottom: the library's own.
    property color coverTop: Colors.listenEditCoverTop
    property color coverBottom: Colors.listenEditCoverBottom

    signal answered(var answer)
    signal cancelled()

    objectName: "mediaEditSheet"
    implicitWidth: 760
    implicitHeight: 660
    width: 760
    height: 660
    color: Colors.surface

    Component.onCompleted: {
        root.sheet.shown()
        titleField.forceActiveFocus()
    }
    Connections {
        target: root.sheet
        function onSaved() { root.answered(true) }
        function onLeft() { root.cancelled() }
    }
    // Esc asks before it drops what was typed (the close button and "取消" leave at once); a
    // popover open in the form takes its own Esc first.
    Keys.onEscapePressed: (event) => {
        event.accepted = true
        root.sheet.escape()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10

            Text {
                text: qsTr("编辑详情")
                color: Colors.textPrimary
                font.weight: Font.Bold
                FontScaled.size: 17
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: qsTr("完善信息，方便管理与展示")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "mediaEditSaving"
                visible: root.model.isSaving
                running: visible
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: qsTr("保存中")
            }
            AbstractButton {
                id: closeButton
                objectName: "mediaEditClose"
                implicitWidth: 28
                implicitHeight: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.cancelled()
                background: Rectangle { radius: 14; color: Colors.hoverFill; border.width: closeButton.visualFocus ? 2 : 0; border.color: Colors.accent }
                contentItem: Item {
                    SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: AppFontScale.scaledSize(12, AppFontScale.level); color: Colors.textSecondary }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        // ---- the form
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Colors.windowBackground

            // The form runs past the sheet's foot: Tab scrolls to the field it reaches, and what
            // the form scrolls out of sight is off the accessibility bus.
            FocusReveal { flickable: scroller }
            ScrollClipAccessibility { flickable: scroller }
            Flickable {
                id: scroller
                objectName: "mediaEditScroll"
                anchors.fill: parent
                clip: true
                contentHeight: form.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                ColumnLayout {
                    id: form
                    x: 20
                    y: 20
                    width: scroller.width - 40
                    spacing: 16

                    MediaEditCard {
                        Layout.fillWidth: true
                        MediaEditCardHeader { symbol: "square.grid.2x2.fill"; title: "基本信息" }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 20

                            // cover
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                spacing: 6

                                AbstractButton {
                                    id: coverButton
                                    objectName: "mediaEditCover"
                                    implicitWidth: 150
                                    implicitHeight: 200
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTr("从网盘选择封面")
                                    onClicked: root.sheet.pickCover()
                                    background: Rectangle { // qmllint disable deferred-property-id
                                        radius: 12
                                        clip: true
                                        gradient: Gradient {
                                            GradientStop { position: 0; color: root.coverTop }
                                            GradientStop { position: 1; color: root.coverBottom }
                                        }
                                        border.width: coverButton.visualFocus ? 2 : 1
                                        border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, coverButton.visualFocus ? 1 : 0.35)
                                        Column {
                                            anchors.centerIn: parent
                                            spacing: 10
                                            visible: !coverImage.hasImage
                                            SystemSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "photo"; size: 30; color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.5) }
                                            Rectangle {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                width: 34; height: 34; radius: 17
                                                color: Colors.accent
                                                ClientIcon { anchors.centerIn: parent; asset: "client_arrow_up"; size: 14; color: Colors.white }
                                            }
                                            // Wraps inside the cover when the language or the text size make it wider.
                                            Text {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                width: Math.min(implicitWidth, coverButton.width - 16)
                                                horizontalAlignment: Text.AlignHCenter
                                                wrapMode: Text.Wrap
                                                text: qsTr("从网盘选择封面")
                                                color: Colors.accentText
                                                font.weight: Font.Medium
                                                FontScaled.size: 12
                                            }
                                        }
                                        CachedThumbImage {
                                            id: coverImage
                                            anchors.fill: parent
                                            anchors.margins: 1
                                            cornerRadius: 12
                                            animates: false
                                            url: root.model.coverThumbURL
                                        }
                                    }
                                    contentItem: Item {}

                                    AbstractButton {
                                        id: coverRemove
                                        objectName: "mediaEditCoverRemove"
                                        visible: root.model.hasCover
                                        anchors.top: parent.top
                                        anchors.right: parent.right
                                        anchors.margins: 6
                                        implicitWidth: 20
                                        implicitHeight: 20
                                        Accessible.role: Accessible.Button
                                        Accessible.name: qsTr("移除封面")
                                        onClicked: root.sheet.removeCover()
                                        background: Rectangle {
                                            radius: 10
                                            color: Qt.rgba(0, 0, 0, 0.5)
                                            FocusFrame { shown: coverRemove.visualFocus; anchors.margins: -2; radius: 12 }
                                        }
                                        contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: 10; color: Colors.white } }
                                    }
                                }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: qsTr("建议 3:4 海报")
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }

                            // fields
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 14

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    MediaEditFieldLabel { title: "名称"; required_: true }
                                    MediaEditFieldBox {
                                        Layout.fillWidth: true
                                        TextField {
                                            id: titleField
                                            objectName: "mediaEditTitle"
                                            anchors.fill: parent
                                            leftPadding: 10
                                            rightPadding: 10
                                            text: root.model.title
                                            placeholderText: qsTr("请输入名称")
                                            placeholderTextColor: Colors.textTertiaryReadable
                                            color: Colors.textPrimary
                                            background: Item {}
                                            FontScaled.size: 14
                                            Accessible.name: qsTr("名称")
                                            onTextEdited: root.model.title = text
                                        }
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    MediaEditFieldLabel { title: "类型"; required_: true }
                                    Flow {
                                        objectName: "mediaEditTypes"
                                        Layout.fillWidth: true
                                        spacing: 8
                                        MediaEditSelectButton { objectName: "mediaEditPickTypes"; title: qsTr("选择类型标签"); onClicked: root.sheet.pickTypes() }
                                        Repeater {
                                            model: root.sheet.typeChips
                                            // qmllint disable unqualified
                                            MediaEditTagChip {
                                                required property var modelData
                                                title: modelData.name
                                                onRemoved: root.sheet.removeTypeTag(modelData.id)
                                            }
                                            // qmllint enable unqualified
                                        }
                                    }
                                }

                                MediaEditOriginFields { sheet: root.sheet }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    MediaEditFieldLabel { title: "相关人" }
                                    Flow {
                                        objectName: "mediaEditPeople"
                                        Layout.fillWidth: true
                                        spacing: 8
                                        MediaEditSelectButton { objectName: "mediaEditPickPeople"; title: qsTr("选择相关人"); onClicked: root.sheet.pickPeople() }
                                        Repeater {
                                            model: root.sheet.personChips
                                            // qmllint disable unqualified
                                            MediaEditTagChip {
                                                required property var modelData
                                                title: modelData.text
                                                onRemoved: root.sheet.removePerson(modelData.uid)
                                            }
                                            // qmllint enable unqualified
                                        }
                                    }
                                }

                                MediaEditRatings { sheet: root.sheet }

                                MediaEditExtraFields { sheet: root.sheet }
                            }
                        }
                    }

                    MediaEditCard {
                        Layout.fillWidth: true
                        MediaEditCardHeader { symbol: "doc.text.fill"; title: "内容详情" }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            MediaEditFieldLabel { title: "简介"; required_: true }
                            MediaEditFieldBox {
                                Layout.fillWidth: true
                                implicitHeight: descEditor.wantedHeight
                                AutoGrowTextEditor {
                                    id: descEditor
                                    objectName: "mediaEditDescription"
                                    anchors.fill: parent
                                    text: root.model.description
                                    accessibleName: qsTr("简介")
                                    onEdited: (text) => root.sheet.setDescriptionText(text)
                                }
                                Text {
                                    visible: root.model.description.length === 0
                                    x: 12
                                    y: 12
                                    text: qsTr("简单描述一下这个详情")
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 14
                                    Accessible.ignored: true
                                }
                                Text {
                                    objectName: "mediaEditDescriptionCount"
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    anchors.margins: 10
                                    text: root.sheet.descriptionCount
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "mediaEditError"
                        Layout.fillWidth: true
                        visible: root.model.errorMessage.length > 0
                        leftPadding: 4
                        rightPadding: 4
                        wrapMode: Text.Wrap
                        text: root.model.errorMessage
                        color: Colors.dangerText
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        // ---- footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 12
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "mediaEditCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "mediaEditSave"
                title: "保存修改"
                primary: true
                enabled: !root.model.isSaving
                opacity: enabled ? 1 : 0.5
                onClicked: root.sheet.save()
            }
        }
    }
    Keys.onReturnPressed: (event) => { if (!root.model.isSaving) root.sheet.save(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (!root.model.isSaving) root.sheet.save(); event.accepted = true }
}
