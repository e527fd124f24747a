import Quorvel

// `WatchDatePickerPanel`: the video library's release-date panel (see MediaDatePickerPanel).
MediaDatePickerPanel {
}
