import Quorvel

// `ListenRelateDetailPicker`: the audio library's sheet of entries to relate to the open one
// (see MediaRelateDetailPicker), given a ListenRelateDetailPickerModel.
MediaRelateDetailPicker {
    required model
}
