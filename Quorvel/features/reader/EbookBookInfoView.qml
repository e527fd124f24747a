import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The book information sheet: the book's name and a close button over rows of what is known of
// it; every value can be selected and copied.
Popup {
    id: root

    required property EbookReaderViewModel view

    objectName: "bookInfoSheet"
    anchors.centerIn: parent
    width: 440
    padding: 0
    modal: true
    dim: true
    visible: root.view.bookInfo.shown
    closePolicy: Popup.CloseOnEscape
    focus: true
    onClosed: root.view.bookInfo.shown = false

    background: Rectangle {
        radius: 10
        color: Colors.windowBackground
    }
    // The content's ids make the assignment immediate, which a sheet made once per reader can take.
    contentItem: Column { // qmllint disable deferred-property-id
        Accessible.role: Accessible.Dialog
        Accessible.name: root.view.bookInfo.title

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, 24) + 32

            Text {
                id: title

                objectName: "bookInfoTitle"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - 24 - 12
                text: root.view.bookInfo.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 14
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: close

                objectName: "bookInfoClose"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                focus: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                background: Rectangle {
                    radius: 6
                    color: close.hovered ? Colors.hoverFill : "transparent"
                    border.width: close.visualFocus ? 2 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    ClientIcon {
                        anchors.centerIn: parent
                        asset: "client_close"
                        size: 14
                        color: Colors.textSecondary
                    }
                }
                onClicked: root.view.bookInfo.shown = false
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
        }
        Item {
            width: parent.width
            height: 6
        }
        Column {
            id: infoRows

            width: parent.width
            // The labels' frame: 66 wide, or as wide as the longest label where a language or the
            // text size needs more, so the values still start at one edge.
            readonly property real labelWidth: {
                let widest = 66
                for (let i = 0; i < labelMeasure.count; ++i) {
                    const label = labelMeasure.itemAt(i)
                    if (label)
                        widest = Math.max(widest, Math.ceil(label.implicitWidth))
                }
                return widest
            }

            Item {
                visible: false
                Repeater {
                    id: labelMeasure
                    model: root.view.bookInfo.rows
                    Text {
                        required property var modelData
                        text: modelData.label
                        FontScaled.size: 12
                    }
                }
            }
            Repeater {
                objectName: "bookInfoRows"
                model: root.view.bookInfo.rows

                // Qt 6.4's qmllint reads the ids of this file inside a delegate with required
                // properties as unqualified; they resolve, and the screen tests fail on any that
                // does not.
                // qmllint disable unqualified
                delegate: Item {
                    id: row

                    required property var modelData

                    width: 440
                    height: Math.max(label.implicitHeight, value.implicitHeight) + 12

                    Text {
                        id: label

                        x: 16
                        y: 6
                        width: infoRows.labelWidth
                        text: row.modelData.label
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TextEdit {
                        id: value

                        objectName: "bookInfoValue"
                        x: 16 + infoRows.labelWidth + 12
                        y: 6
                        width: row.width - x - 16
                        text: row.modelData.value
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Colors.textPrimary
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                // qmllint enable unqualified
            }
        }
        Item {
            width: parent.width
            height: 6
        }
    }
}
