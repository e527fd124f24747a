import QtQuick
import Quorvel

// The photo viewer's window (PhotoViewerWindowController): black, at least 1000 × 640, the
// viewer's root view filling it. The controller pins it dark and hears its keys.
Window {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState

    width: 1000
    height: 640
    minimumWidth: 1000
    minimumHeight: 640
    color: PhotoViewerColors.black

    PhotoViewerView {
        anchors.fill: parent
        model: root.model
        viewState: root.viewState
    }
}
