import Quorvel

// `ListenTypeTagPicker`: the audio library's type tag picker, made with a ListenTypePickerViewModel.
MediaTypeTagPicker {
    objectName: "listenTypeTagPicker"
}
