import QtQuick
import Quorvel

// `WatchAddModeSheet`: after videos were picked, whether they become one detail page or one
// each (see MediaAddModeSheet).
MediaAddModeSheet {
    library: "watch"
    intro: qsTr("将文件添加到「我看」，可以更清晰地整理和展示视频内容。添加后会额外占用一份全部文件存储空间。")
}
