import QtQuick
import Quorvel

// `ListenAddModeSheet`: after files were picked, whether they become one detail page or one
// each (see MediaAddModeSheet).
MediaAddModeSheet {
    library: "listen"
    intro: qsTr("将文件添加到「我听」，可以更清晰地整理和展示音频内容。添加后会额外占用一份全部文件存储空间。")
}
