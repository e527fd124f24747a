import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilePropertiesView`: the properties sheet of one entry, 460 by 600: the title bar with
// "属性" and the close button over the scrolling content. It shows while the screen's
// properties are open (or, without a screen, while it is given `content`); every way of closing
// it closes them (or tells `dismissed`).
Popup {
    id: root

    // The file list screen's sheets; none when the presenter gives `content` itself.
    property FilesHostedSheets view: null
    property FilePropertiesModel content: root.view !== null ? root.view.properties : null

    signal dismissed()

    objectName: "propertiesSheet"
    anchors.centerIn: parent
    width: 460
    height: 600
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.view !== null ? root.view.showsPropertiesSheet : root.content !== null
    onClosed: root.view !== null ? root.view.closePropertiesSheet() : root.dismissed()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    // The content's ids make the assignment immediate, which a sheet made once per screen can take.
    // qmllint disable deferred-property-id
    contentItem: Column {
        Item {
            width: root.width
            height: title.implicitHeight + 2 * 14

            Text {
                id: title
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("属性")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: close
                objectName: "propertiesClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 20
                implicitHeight: 20
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.close()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: close.visualFocus ? 1 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Rectangle {
            width: root.width
            height: 1
            color: Colors.divider
        }
        ScrollView {
            id: scroll
            width: root.width
            height: root.height - y
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            Column {
                width: scroll.availableWidth

                // qmllint disable unqualified
                Repeater {
                    model: root.content !== null ? [root.content] : []

                    FilePropertiesContent {
                        required property FilePropertiesModel modelData
                        width: scroll.availableWidth
                        model: modelData
                        horizontalPadding: 20
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
    // qmllint enable deferred-property-id
}
