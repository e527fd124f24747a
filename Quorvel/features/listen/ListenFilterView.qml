import QtQuick
import Quorvel

// `ListenFilterView`: a browse page of the audio library (by style, by person, by release year)
// over the matching entries as a grid of cards (see MediaFilterView).
MediaFilterView {
    id: root

    required property ListenFilterViewModel model

    library: "listen"
    filter: root.model
    rows: root.model.rows
    styleTitle: "风格"
    emptyText: "没有符合条件的音频"
}
