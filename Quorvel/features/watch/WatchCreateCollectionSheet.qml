import QtQuick
import Quorvel

// `WatchCreateCollectionSheet`: the sheet that creates a collection of the video library (see
// MediaCreateCollectionSheet): 500 × 620, a 3:4 cover tile of its own colours, "合集名称" and
// "简介". It answers the new entry's id; "取消" and Esc cancel.
MediaCreateCollectionSheet {
    objectName: "watchCreateCollection"
    library: "watch"
    heading: qsTr("新建合集")
    nameLabel: qsTr("合集名称")
    namePlaceholder: qsTr("请输入合集名称")
    descriptionPlaceholder: qsTr("写点介绍，方便自己整理这个合集")
    tileTop: Colors.watchCoverTileTop
    tileBottom: Colors.watchCoverTileBottom
    tileDisc: Colors.watchCoverTileDisc
    sideMargin: 16
}
