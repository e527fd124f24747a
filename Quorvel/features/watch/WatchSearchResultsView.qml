import QtQuick
import Quorvel

// `WatchSearchResultsView`: the video library's entries matching one keyword (see
// MediaSearchResultsView); its model is a WatchSearchViewModel.
MediaSearchResultsView {
    library: "watch"
    emptyText: qsTr("没有符合条件的视频")
}
