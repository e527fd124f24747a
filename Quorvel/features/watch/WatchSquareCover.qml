import QtQuick
import Quorvel

// `WatchSquareCover`: the video library's square cover of `size`, over the square placeholder
// artwork.
MediaSquareCover {
    library: "watch"
}
