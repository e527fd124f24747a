import QtQuick
import Quorvel

// `ListenShelfView`: the audio library's home (我听) over the shared home (see MediaShelfView):
// its pages and its words. What shows and every rule are ListenShelfScreen's.
MediaShelfView {
    id: root

    required property ListenShelfViewModel model

    library: "listen"
    screen: ListenShelfScreen {
        id: screen_
        model: root.model
        view: root
    }
    createTitle: qsTr("新建听单")
    searchPrompt: qsTr("搜索音频")
    emptyTitle: qsTr("还没有音频")
    emptyLine: qsTr("把网盘里的音频加入「我听」即可在此收听")

    // qmllint disable unqualified
    detailPage: ListenDetailView {
        required property ListenDetailViewModel modelData
        objectName: "listenDetailScreen"
        width: root.width
        height: root.height
        model: modelData
        onBack: screen_.closeDetail()
        onEntryChanged: screen_.reloadShelves()
        onOpenChild: (index) => screen_.openChildOfDetail(index)
    }
    fullListPage: ListenFullListView {
        required property ListenFullListViewModel modelData
        objectName: "listenFullListScreen"
        width: root.width
        height: root.height
        model: modelData
        screen: screen_
    }
    searchPage: ListenSearchResultsView {
        required property ListenSearchViewModel modelData
        objectName: "listenSearchScreen"
        width: root.width
        height: root.height
        model: modelData
        onBack: screen_.closeSearch()
        onOpenDetail: (index) => screen_.openSearchResult(index)
    }
    browsePage: ListenFilterView {
        required property ListenFilterViewModel modelData
        objectName: "listenBrowsePage"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        model: modelData
        showCover: screen_.homeShowCover
        onOpenDetail: (index) => screen_.openFilterResult(index)
    }
    // qmllint enable unqualified
}
