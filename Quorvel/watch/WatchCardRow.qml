import QtQuick
import Quorvel

// `WatchCardRow`: one home section's cards in a row that pages sideways with its arrows (see
// MediaCardRow).
MediaCardRow {
    library: "watch"
}
