import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FileDetailSidebar`: the details panel beside a file list, 280 wide: the header with
// "文件属性" and the collapse toggle over the selected entry's compact properties, or the
// placeholder. Another entry brings new content.
Rectangle {
    id: root

    required property FileDetailSidebarModel model

    signal collapse()

    implicitWidth: 280
    color: Colors.windowBackground

    Column {
        anchors.fill: parent

        Item {
            width: root.width
            height: 34

            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("文件属性")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 14
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            FileDetailSidebarToggle {
                objectName: "detailSidebarCollapse"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                expanded: true
                onClicked: root.collapse()
            }
        }
        Rectangle {
            width: root.width
            height: 1
            color: Colors.divider
        }
        Item {
            width: root.width
            height: root.height - 35

            ScrollView {
                id: scroll
                objectName: "detailSidebarContent"
                anchors.fill: parent
                visible: root.model.content !== null
                contentWidth: availableWidth

                Column {
                    width: scroll.availableWidth

                    // A new model for every entry: a new content, which starts afresh.
                    // qmllint disable unqualified
                    Repeater {
                        model: root.model.content !== null ? [root.model.content] : []

                        FilePropertiesContent {
                            required property FilePropertiesModel modelData
                            width: scroll.availableWidth
                            model: modelData
                            horizontalPadding: 16
                            compact: true
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            EmptyStateView {
                objectName: "detailSidebarPlaceholder"
                anchors.fill: parent
                visible: root.model.content === null
                title: root.model.placeholderTitle
                desc: root.model.placeholderDescription
                iconWidth: 130
            }
        }
    }
}
