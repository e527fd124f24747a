import QtQuick
import Quorvel

// `FileTypeIcon`: the square type icon of an entry, by its asset name (FileTypeIcon::assetName),
// in the icon's own colours.
BundleImage {
    required property string assetName

    name: assetName
    ext: "svg"
}
