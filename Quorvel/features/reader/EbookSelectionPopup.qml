import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The dark panel beside a selection: the three highlight styles and the colours offered, then
// highlight (or remove the highlight), note, copy, web search and read aloud. It stands above
// the selection when there is room, else below, with its pointer at the selection's middle.
// It fills its container, whose size it tells its model.
Item {
    id: root

    required property EbookSelectionPopupModel popup

    onWidthChanged: root.popup.setContainerSize(width, height)
    onHeightChanged: root.popup.setContainerSize(width, height)
    Component.onCompleted: root.popup.setContainerSize(width, height)

    Item {
        id: body

        objectName: "selectionPopup"
        x: root.popup.x
        y: root.popup.y
        width: 274
        height: 107
        visible: root.popup.shown
        opacity: root.popup.shown ? 1 : 0
        Accessible.role: Accessible.ToolBar
        Accessible.name: qsTr("划线")

        Behavior on opacity {
            NumberAnimation {
                duration: 120
                easing.type: Easing.InOutQuad
            }
        }
        // The pointer over or under the panel, aimed at the selection.
        ArrowCursorRect {
            anchors.fill: parent
        }
        EbookPopupShape {
            objectName: "selectionPopupPointer"
            x: (body.width - width) / 2 + root.popup.pointerShift
            y: root.popup.above ? panel.height : 0
            width: 14
            height: 8
            kind: root.popup.above ? "pointerDown" : "pointerUp"
            color: panel.color
        }
        // A soft shadow of stacked translucent rectangles.
        Repeater {
            model: 4

            // qmllint disable unqualified
            Rectangle {
                required property int index

                x: panel.x - index * 2
                y: panel.y + 5 - index * 2 + 2
                width: panel.width + index * 4
                height: panel.height + index * 4
                radius: panel.radius + index * 2
                color: Qt.rgba(0, 0, 0, 0.35 / 4 / (index + 1))
            }
            // qmllint enable unqualified
        }
        Rectangle {
            id: panel

            objectName: "selectionPopupPanel"
            y: root.popup.above ? 0 : 8
            width: 274
            height: 99
            radius: 13
            color: Qt.rgba(0.106, 0.106, 0.118, 1)

            Row {
                id: styleRow

                anchors.horizontalCenter: parent.horizontalCenter
                height: 44
                spacing: 3

                Repeater {
                    model: root.popup.styles

                    // qmllint disable unqualified
                    AbstractButton {
                        id: styleButton

                        required property var modelData

                        objectName: "selectionStyle-" + styleButton.modelData.raw
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        height: 32
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr(styleButton.modelData.title)
                        Accessible.checked: styleButton.modelData.selected
                        onClicked: root.popup.chooseStyle(styleButton.modelData.raw)

                        background: Rectangle {
                            radius: 8
                            color: styleButton.modelData.selected
                                   ? Qt.rgba(root.popup.currentColor.r, root.popup.currentColor.g, root.popup.currentColor.b, 0.2)
                                   : "transparent"
                            border.width: styleButton.visualFocus ? 1 : 0
                            border.color: Colors.white
                        }
                        contentItem: Item {
                            EbookStyleGlyph {
                                anchors.centerIn: parent
                                style: styleButton.modelData.raw
                                glyphColor: root.popup.currentColor
                            }
                        }
                        AppHelp {
                            text: qsTr(styleButton.modelData.title)
                        }
                    }
                    // qmllint enable unqualified
                }
                Item {
                    width: 19
                    height: 44

                    Rectangle {
                        anchors.centerIn: parent
                        width: 1
                        height: 24
                        color: Qt.rgba(1, 1, 1, 0.12)
                    }
                }
                Repeater {
                    model: root.popup.colors

                    // qmllint disable unqualified
                    AbstractButton {
                        id: colorButton

                        required property var modelData

                        objectName: "selectionColor-" + colorButton.modelData.raw
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr(colorButton.modelData.title)
                        Accessible.checked: colorButton.modelData.selected
                        onClicked: root.popup.chooseColor(colorButton.modelData.raw)

                        // The keyboard's mark outside the selected colour's ring.
                        background: FocusFrame {
                            anchors.margins: -3
                            radius: width / 2
                        }
                        contentItem: Item {
                            Rectangle {
                                anchors.centerIn: parent
                                width: 18
                                height: 18
                                radius: 9
                                color: colorButton.modelData.color
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                visible: colorButton.modelData.selected
                                width: 24.5
                                height: 24.5
                                radius: width / 2
                                color: "transparent"
                                border.width: 1.5
                                border.color: colorButton.modelData.color
                            }
                            SystemSymbol {
                                anchors.centerIn: parent
                                visible: colorButton.modelData.selected
                                name: "checkmark"
                                size: AppFontScale.scaledSize(8.5, AppFontScale.level)
                                color: Colors.white
                            }
                        }
                        AppHelp {
                            text: qsTr(colorButton.modelData.title)
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Rectangle {
                y: 44
                width: parent.width
                height: 1
                color: Qt.rgba(1, 1, 1, 0.12)
            }
            Row {
                x: 4
                y: 45
                width: parent.width - 8
                height: 54

                EbookPopupAction {
                    objectName: "selectionHighlight"
                    width: parent.width / 5
                    title: root.popup.highlightTitle
                    asset: "client_pen_underline"
                    tint: root.popup.currentColor
                    onClicked: root.popup.highlightAction()
                }
                EbookPopupAction {
                    objectName: "selectionNote"
                    width: parent.width / 5
                    title: "记事"
                    asset: "client_note"
                    onClicked: root.popup.noteAction()
                }
                EbookPopupAction {
                    objectName: "selectionCopy"
                    width: parent.width / 5
                    title: "复制"
                    asset: "client_copy"
                    onClicked: root.popup.copyAction()
                }
                EbookPopupAction {
                    objectName: "selectionSearch"
                    width: parent.width / 5
                    title: "搜索"
                    asset: "client_search"
                    onClicked: root.popup.searchAction()
                }
                EbookPopupAction {
                    objectName: "selectionReadAloud"
                    width: parent.width / 5
                    title: "听当前"
                    asset: "client_woting"
                    onClicked: root.popup.readAloudAction()
                }
            }
        }
    }
}
