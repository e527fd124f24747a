import Quorvel

// `WatchTypeTagPicker`: the video library's type tag picker, made with a WatchTypePickerViewModel.
MediaTypeTagPicker {
    objectName: "watchTypeTagPicker"
}
