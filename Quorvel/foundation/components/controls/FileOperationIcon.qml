import QtQuick
import Quorvel

// `FileOperationIcon`: the icon of a row or selection-bar button by name. An asset's raw value
// ("client_delete") draws the asset in `size` points, a template in `color` (the two coloured
// assets in their own colours); any other name is a system symbol at the text size of `size`.
Item {
    id: root

    required property string name
    property real size: 14
    property color color: Colors.textPrimary

    readonly property bool isSymbol: FilesControls.iconKind(root.name) === FilesControls.SystemSymbolIcon
    readonly property real drawnSize: root.isSymbol ? AppFontScale.scaledSize(root.size, AppFontScale.level) : root.size

    implicitWidth: root.drawnSize
    implicitHeight: root.drawnSize
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: FilesControls.operationIconSource(root.name, root.color)
        sourceSize.width: root.drawnSize
        sourceSize.height: root.drawnSize
        fillMode: Image.PreserveAspectFit
    }
}
