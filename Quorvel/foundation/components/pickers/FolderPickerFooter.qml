import QtQuick
import Quorvel

// The folder picker's footer line: the results found (and whether more can be loaded) while
// searching, else the folders of the folder shown and the filter in force.
Item {
    id: root

    required property FolderPickerViewModel picker
    readonly property bool searchText: root.picker.search.length > 0
    readonly property var filterLabels: ["", qsTr("快捷入口"), qsTr("星标文件夹")]

    implicitHeight: line.implicitHeight + 2 * 10

    objectName: "folderPickerFooter"

    Row {
        id: line
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        // Searching: 找到 N 个文件夹，滚动加载更多
        Row {
            visible: root.searchText
            anchors.verticalCenter: parent.verticalCenter
            Text { text: qsTr("找到 "); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
            Text { objectName: "folderPickerResultCount"; text: String(root.picker.searchResultCount); color: Colors.accentText; FontScaled.size: 12 }
            Text { text: qsTr(" 个文件夹"); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
            Text { visible: root.picker.searchHasMore; text: qsTr("，滚动加载更多"); color: Colors.textTertiaryReadable; FontScaled.size: 12 }
        }
        // Browsing: 当前目录下有：[folder] N 个文件夹 筛选：…
        Text { visible: !root.searchText; anchors.verticalCenter: parent.verticalCenter; text: qsTr("当前目录下有："); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
        BundleImage { visible: !root.searchText; anchors.verticalCenter: parent.verticalCenter; name: "folder"; size: 16 }
        Text {
            visible: !root.searchText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("%lld 个文件夹").replace("%lld", root.picker.folderCount)
            color: Colors.textPrimary
            FontScaled.size: 12
        }
        Text {
            objectName: "folderPickerFilterNote"
            visible: !root.searchText && root.picker.filterIndex !== FolderPickerViewModel.FilterAll
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("筛选：%@").replace("%@", root.filterLabels[root.picker.filterIndex] || "")
            // The filter note's own amber, not one of the palette's.
            color: root.Colors.scheme === Colors.Dark ? "#E0A94D" : "#B97A00"
            FontScaled.size: 12
        }
    }
    // The line as one text.
    readonly property string lineText: root.searchText
        ? qsTr("找到 ") + root.picker.searchResultCount + qsTr(" 个文件夹") + (root.picker.searchHasMore ? qsTr("，滚动加载更多") : "")
        : qsTr("当前目录下有：") + qsTr("%lld 个文件夹").replace("%lld", root.picker.folderCount)
          + (root.picker.filterIndex !== FolderPickerViewModel.FilterAll ? " " + qsTr("筛选：%@").replace("%@", root.filterLabels[root.picker.filterIndex] || "") : "")
    Accessible.role: Accessible.StaticText
    Accessible.name: root.lineText
}
