import QtQuick
import Quorvel

// `ListenFullListView`: every entry of one shelf section of the audio library, as a grid of cards
// or a list of rows (see MediaFullListView). What a click, a menu entry or a header button does
// is the screen's.
MediaFullListView {
    id: root

    required property ListenFullListViewModel model
    required property ListenShelfScreen screen

    library: "listen"
    list: root.model
    rows: root.model.rows
    sectionRaw: root.model.sectionRaw
    title: root.model.title
    createText: "新建听单"
    uncollectText: "取消听单"
    listShowsCover: root.screen.homeShowCover

    onBack: root.screen.closeFullList()
    onActivate: (index) => root.screen.activateInFullList(index)
    onOpenEntry: (index) => root.screen.openFromFullList(index)
    onRemoveFromRecent: (index) => root.screen.removeFromRecent(index)
    onRemoveFromCollection: (index) => root.screen.removeFromCollection(index)
    onClearRecent: root.screen.confirmClearRecent()
    onCreate: root.screen.showCreate = true
}
