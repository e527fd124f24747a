import QtQuick
import Quorvel

// `WatchFilePickerView`: the video library's cloud-file picker, the shared picker over a model in
// its video mode (several video files: "添加视频文件" from the home and an entry's page) or its
// image mode (one cover). The opener makes the model, gives the title and closes the sheet on
// `answered` (the chosen files) or `cancelled`.
ListenFilePickerView {
    objectName: "watchFilePicker"
}
