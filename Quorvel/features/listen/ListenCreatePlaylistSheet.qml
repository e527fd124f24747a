import QtQuick
import Quorvel

// `ListenCreatePlaylistSheet`: the sheet that creates a playlist (see MediaCreateCollectionSheet)
// in the audio library's words. It answers the new entry's id; "取消" and Esc cancel.
MediaCreateCollectionSheet {
    objectName: "listenCreatePlaylist"
    library: "listen"
    heading: qsTr("新建听单")
    nameLabel: qsTr("听单名称")
    namePlaceholder: qsTr("请输入听单名称")
    descriptionPlaceholder: qsTr("写点介绍，方便自己整理这个听单")
}
