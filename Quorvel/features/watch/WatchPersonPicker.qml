import Quorvel

// `WatchPersonPicker`: the video library's person picker, made with a WatchPersonPickerViewModel.
MediaPersonPicker {
    objectName: "watchPersonPicker"
}
