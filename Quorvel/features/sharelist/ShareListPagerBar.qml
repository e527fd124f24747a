import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareListPagerBar`: the share-link list's footer in paged mode, the shared pager row over
// the page's model: the page, the count of links ("共 N 个" with the valid and invalid
// counts), the page sizes of the file lists, and at the end "已选 N 项" and a spinner while
// the list loads. A page goes to the model, a page size to the file lists' setting.
SharePagerBar {
    id: root

    required property ShareListScreen screen

    objectName: "shareListPager"
    currentPage: root.screen.model.page
    totalPages: root.screen.model.totalPages
    pageSize: root.screen.pageSize
    totalCount: root.screen.pagerTotalCount
    unit: "个"
    showCount: true
    trailing: root.screen.pagerTrailing
    pageSizeOptions: root.screen.pageSizeOptions
    onPageChosen: (page) => root.screen.choosePage(page)
    onPageSizeChosen: (size) => root.screen.choosePageSize(size)
    // qmllint disable unqualified
    trailingContent: Component {
        Row {
            spacing: 10

            Text {
                objectName: "pagerSelectedText"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                text: root.screen.selectedText
                color: Colors.textSecondaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.screen.model.isLoading
                running: visible
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
                Accessible.name: qsTr("正在加载")
            }
        }
    }
    // qmllint enable unqualified
}
