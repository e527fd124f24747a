import QtQuick
import Quorvel

// `BundleImage`: a loose image of the program (resources/images/<name>.<ext>) fitted into a
// square of `size`; with a `tint` colour its shape is drawn in it, without (the default) in
// the file's own colours. A missing file leaves the square empty, so the layout keeps its
// place, and is looked for again whenever the image is asked for anew. An empty name shows
// nothing and asks for nothing.
Item {
    id: root

    required property string name
    property string ext: "svg"
    property real size: 16
    property var tint: undefined

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: root.name.length > 0 ? Icons.bundleImage(root.name, root.ext, root.tint) : ""
        sourceSize.width: root.size
        sourceSize.height: root.size
        fillMode: Image.PreserveAspectFit
        // Not from Qt Quick's pixmap cache, which would keep the empty square of a missing file.
        cache: false
    }
}
