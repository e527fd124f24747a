import QtQuick
import Quorvel

// `ListenSearchResultsView`: the audio library's entries matching one keyword (see
// MediaSearchResultsView); its model is a ListenSearchViewModel.
MediaSearchResultsView {
    library: "listen"
    emptyText: qsTr("没有符合条件的音频")
}
