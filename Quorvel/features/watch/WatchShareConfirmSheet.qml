import Quorvel

// `WatchShareConfirmSheet`: the video library's share confirmation (see MediaShareConfirmSheet).
MediaShareConfirmSheet {
    library: "watch"
}
