import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ListenDetailView`: the page of one entry of the audio library over the Listen home (see
// MediaDetailView): the playlist's words, its covers, its more panel, its tabs, grid cells,
// related entries and action bar. Its rules and its confirmations live in ListenDetailPage.
MediaDetailView {
    id: root

    // A related entry's page is to replace this one.
    signal openChild(int index)

    onOpenRelated: (index) => root.openChild(index)

    page: ListenDetailPage {
        model: root.model
        view: root
    }
    kind: MediaDetailKind {
        library: "listen"
        removeFileText: qsTr("移出听单")
        // The pieces are made for the view, as delegates are: they reach it by its id.
        // qmllint disable unqualified
        cover: Component {
            MediaCardCover { library: "listen"; fixedWidth: 200; coverUrl: root.page.coverUrl }
        }
        morePanel: Component { ListenDetailMorePanel { view: root } }
        tab: Component { ListenDetailTab {} }
        fileGridCell: Component { ListenDetailGridCell { view: root } }
        relatedEntries: Component { ListenDetailRelated { view: root } }
        actionBar: Component { ListenDetailActionBar { page: root.page } }
        // qmllint enable unqualified
    }
}
