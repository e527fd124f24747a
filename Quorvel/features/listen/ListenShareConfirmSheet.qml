import Quorvel

// `ListenShareConfirmSheet`: the audio library's share confirmation (see MediaShareConfirmSheet).
MediaShareConfirmSheet {
    library: "listen"
}
