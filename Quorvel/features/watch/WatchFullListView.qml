import QtQuick
import Quorvel

// `WatchFullListView`: every entry of one section of the video library's home, as a grid of
// cards or a list of rows (see MediaFullListView); the recent list's rows carry the last-watched
// time and open each day with "今天", "昨天" or the date and weekday. What a click, a menu entry
// or a header button does is the screen's.
MediaFullListView {
    id: root

    required property WatchFullListViewModel model
    required property WatchShelfScreen screen

    library: "watch"
    list: root.model
    rows: root.model.rows
    sectionRaw: root.model.sectionRaw
    title: root.model.title
    createText: "新建合集"
    uncollectText: "取消合集"

    onBack: root.screen.closeFullList()
    onActivate: (index) => root.screen.activateInFullList(index)
    onOpenEntry: (index) => root.screen.openFromFullList(index)
    onRemoveFromRecent: (index) => root.screen.removeFromRecent(index)
    onRemoveFromCollection: (index) => root.screen.removeFromCollection(index)
    onClearRecent: root.screen.confirmClearRecent()
    onCreate: root.screen.showCreate = true
}
