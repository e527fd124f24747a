import QtQuick
import Quorvel

// `DecoTitle`: a benefit block's heading between two ornaments, the right one mirrored; an icon
// before the title when one is named.
Row {
    id: root

    required property string title
    property string leadingIcon: ""
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    spacing: 15

    // The ornament keeps its 69-point square, centred on a slot 6 high.
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 69
        height: 6
        BundleImage { anchors.centerIn: parent; name: "compare_title_deco"; size: 69 }
    }
    BundleImage {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.leadingIcon.length > 0
        name: root.leadingIcon
        size: 24
    }
    Text {
        objectName: "decoTitle"
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(root.title)
        color: root.colors.textPrimary
        font.bold: true
        FontScaled.size: 20
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 69
        height: 6
        BundleImage {
            anchors.centerIn: parent
            name: "compare_title_deco"
            size: 69
            transform: Scale { origin.x: 34.5; xScale: -1 }
        }
    }
}
