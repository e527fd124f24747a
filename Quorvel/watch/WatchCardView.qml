import QtQuick
import Quorvel

// `WatchCardView`: one video entry as a card, the cover over its title (two lines at most, the
// title as tooltip) and its second line; the whole card takes clicks.
MediaGridCard {
    library: "watch"
}
