import QtQuick
import Quorvel

// `WatchIcon`: a picture of the program's images (resources/images/<name>.svg) drawn as a
// square icon in `color`, its shape kept and fitted: the action bar's icons of an entry's page.
BundleImage {
    property color color: Colors.textPrimary

    tint: color
}
