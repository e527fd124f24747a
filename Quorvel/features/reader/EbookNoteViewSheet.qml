import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The note viewer: "记事" and a close button, the passage the note belongs to, the note as
// formatted text (a spinner while it is read), the time of its last change, and "删除",
// "定位原文" and "编辑".
Popup {
    id: root

    required property EbookNoteSheetsModel sheets
    required property size sheetSize

    objectName: "noteViewSheet"
    anchors.centerIn: parent
    width: root.sheetSize.width
    height: root.sheetSize.height
    padding: 0
    modal: true
    dim: true
    visible: root.sheets.viewerShown
    closePolicy: Popup.CloseOnEscape
    focus: true
    onClosed: root.sheets.closeViewer()

    background: Rectangle {
        radius: 10
        color: Colors.windowBackground
    }
    // The content's ids make the assignment immediate, which a sheet made once per reader can take.
    // qmllint disable deferred-property-id
    contentItem: Item {
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("记事")

        ArrowCursorRect {
            anchors.fill: parent
        }
        Item {
            id: header

            width: parent.width
            height: 24 + 32

            Row {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_note"
                    size: 17
                    color: Colors.textPrimary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("记事")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            AbstractButton {
                id: close

                objectName: "noteViewClose"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.sheets.closeViewer()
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
                        size: 15
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Rectangle {
            id: quote

            objectName: "noteViewExcerpt"
            x: 16
            y: header.height
            width: parent.width - 32
            height: visible ? quoteText.implicitHeight + 20 : 0
            visible: root.sheets.viewerExcerpt.length > 0
            radius: 6
            color: Colors.cardBackground

            Text {
                id: quoteText

                x: 10
                y: 10
                width: parent.width - 20
                text: root.sheets.viewerExcerpt
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item {
            id: noteArea

            anchors.top: quote.bottom
            anchors.bottom: date.top
            anchors.left: parent.left
            anchors.right: parent.right

            BusyIndicator {
                objectName: "noteViewLoading"
                anchors.centerIn: parent
                visible: root.sheets.viewerLoading
                running: visible
                Accessible.role: Accessible.Animation
                Accessible.name: qsTr("加载中")
            }
            Flickable {
                id: flick

                x: 16
                y: 12
                width: parent.width - 32
                height: parent.height - 24
                visible: !root.sheets.viewerLoading
                clip: true
                contentWidth: width
                contentHeight: noteText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                RichTextDisplay {
                    id: noteText

                    objectName: "noteViewContent"
                    width: flick.width
                    height: implicitHeight
                    html: root.sheets.viewerContent
                    replacesFonts: true
                    selectable: true
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    FontScaled.scaled: false
                    Accessible.role: Accessible.StaticText
                    Accessible.name: noteText.plainText
                }
            }
            // The note's keyboard mark, round what shows of it (Tab brings the focus there to
            // select and copy).
            Item {
                anchors.fill: flick
                anchors.margins: -3
                FocusFrame { shown: noteText.visualFocus }
            }
        }
        Text {
            id: date

            objectName: "noteViewDate"
            x: 16
            anchors.bottom: divider.top
            anchors.bottomMargin: 8
            width: parent.width - 32
            text: root.sheets.viewerDate
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            id: divider

            anchors.bottom: actions.top
            width: parent.width
            height: 1
            color: Colors.divider
        }
        Item {
            id: actions

            anchors.bottom: parent.bottom
            width: parent.width
            height: 64

            EbookNoteAction {
                objectName: "noteViewDelete"
                x: 22
                anchors.verticalCenter: parent.verticalCenter
                title: "删除"
                asset: "client_delete"
                textColor: Colors.dangerText
                fill: Colors.surface
                outline: Qt.rgba(0.941, 0.267, 0.220, 0.35)
                onClicked: root.sheets.deleteViewed()
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 22
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                EbookNoteAction {
                    objectName: "noteViewLocate"
                    title: "定位原文"
                    symbol: "scope"
                    textColor: Colors.textPrimary
                    fill: Colors.surface
                    outline: Colors.border
                    onClicked: root.sheets.locateViewed()
                }
                EbookNoteAction {
                    objectName: "noteViewEdit"
                    title: "编辑"
                    asset: "client_pencil"
                    textColor: Colors.white
                    fill: Colors.accentFill
                    outline: "transparent"
                    onClicked: root.sheets.editViewed()
                }
            }
        }
    }
    // qmllint enable deferred-property-id
}
