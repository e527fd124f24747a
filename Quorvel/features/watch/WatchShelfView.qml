import QtQuick
import Quorvel

// `WatchShelfView`: the video library's home (我看) over the shared home (see MediaShelfView):
// its pages, its words and the create-collection sheet. What shows and every rule are
// WatchShelfScreen's.
MediaShelfView {
    id: root

    required property WatchShelfViewModel model

    library: "watch"
    screen: WatchShelfScreen {
        id: screen_
        model: root.model
        view: root
    }
    createTitle: qsTr("新建合集")
    searchPrompt: qsTr("搜索视频")
    emptyTitle: qsTr("还没有视频")
    emptyLine: qsTr("把网盘里的视频加入「我看」即可在此观看")

    // qmllint disable unqualified
    detailPage: WatchDetailView {
        required property WatchDetailViewModel modelData
        objectName: "watchDetailScreen"
        width: root.width
        height: root.height
        model: modelData
        onBack: screen_.closeDetail()
        onEntryChanged: screen_.reloadShelves()
        onOpenDetail: (index) => screen_.openChildOfDetail(index)
    }
    fullListPage: WatchFullListView {
        required property WatchFullListViewModel modelData
        objectName: "watchFullListScreen"
        width: root.width
        height: root.height
        model: modelData
        screen: screen_
    }
    searchPage: WatchSearchResultsView {
        required property WatchSearchViewModel modelData
        objectName: "watchSearchScreen"
        width: root.width
        height: root.height
        model: modelData
        onBack: screen_.closeSearch()
        onOpenDetail: (index) => screen_.openSearchResult(index)
    }
    browsePage: WatchFilterView {
        required property WatchFilterViewModel modelData
        objectName: "watchBrowsePage"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        model: modelData
        showCover: screen_.homeShowCover
        onOpenDetail: (index) => screen_.openFilterResult(index)
    }
    // qmllint enable unqualified

    // "新建合集" from the add menu or the collections' list: the create sheet over the window.
    WatchCreateCollectionFlow {
        objectName: "watchCreateFlow"
        screen: screen_
    }
}
