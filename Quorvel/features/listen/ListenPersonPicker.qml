import Quorvel

// `ListenPersonPicker`: the audio library's person picker, made with a ListenPersonPickerViewModel.
MediaPersonPicker {
    objectName: "listenPersonPicker"
}
