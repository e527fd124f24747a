import QtQuick
import QtQuick.Layouts
import Quorvel

// Delegates reach the container through `root`.
// qmllint disable unqualified

// `ShareDetailView`: the contents of an opened shared folder: back (at the folder's own level
// it closes the folder), the name of the folder on view, "管理", the page's entries (a double
// click or Return enters a folder) and the pager.
Item {
    id: root

    required property ShareDetailContainer container
    readonly property FamilyShareDetailViewModel model: root.container.model

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10

            IconButton {
                objectName: "detailBack"
                asset: "client_arrow_left"
                accessibleName: qsTr("返回")
                onClicked: root.container.back()
            }
            Text {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: root.container.title
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PCModalButton {
                objectName: "detailManage"
                title: "管理"
                onClicked: root.container.manage()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        ListView {
            objectName: "detailEntries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.container.entries
            Accessible.role: Accessible.List
            Accessible.name: root.container.title
            delegate: FocusScope {
                id: entry
                required property var modelData
                width: ListView.view.width
                height: 44
                activeFocusOnTab: true
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.modelData.name
                Keys.onReturnPressed: root.container.enter(entry.modelData.fid)
                TapHandler {
                    onDoubleTapped: root.container.enter(entry.modelData.fid)
                    onTapped: entry.forceActiveFocus()
                }
                Rectangle {
                    anchors.fill: parent
                    color: entry.activeFocus ? Colors.accentTintSubtle : "transparent"
                }
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    FileTypeIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        assetName: FileTypeIcons.assetName(entry.modelData.isFolder, "")
                        size: 26
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.name
                        textFormat: Text.PlainText
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                }
            }
        }
        SharePagerBar {
            Layout.fillWidth: true
            currentPage: root.model.currentPage
            totalPages: root.model.totalPages
            pageSize: root.model.pageSize
            unit: qsTr("个文件")
            showCount: false
            trailing: root.model.summaryText
            pageSizeOptions: [20, 50, 100]
            onPageChosen: (page) => root.container.choosePage(page)
            onPageSizeChosen: (size) => root.container.choosePageSize(size)
        }
    }
}
