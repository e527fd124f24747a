import QtQuick
import Quorvel

// `WatchCardCover`: the video library's portrait cover (3:4) with the "合集" badge, the duration
// label and the play veil on hover, over the 3:4 placeholder artwork (see MediaCardCover).
MediaCardCover {
    library: "watch"
}
