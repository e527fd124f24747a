import QtQuick
import Quorvel

// `WatchFilterView`: a browse tab of the video library (by type, by person, by date) over the
// matching entries as a grid of cards (see MediaFilterView).
MediaFilterView {
    id: root

    required property WatchFilterViewModel model

    library: "watch"
    filter: root.model
    rows: root.model.rows
    styleTitle: "类型"
    emptyText: "没有符合条件的视频"
}
