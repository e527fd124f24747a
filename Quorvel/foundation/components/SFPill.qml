import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SFPill`: the selectable pill of every sort and filter grid. `label` is a string-table key
// (a text without an entry, such as a suffix, shows as it is); `iconName` names a bundle SVG
// (the Part's `icon`; Qt's buttons have an `icon` of their own).
// The owner sizes it to its grid cell and acts on `clicked`; a grid whose pills are to read
// alike gives them all one `labelScale`, the smallest of their `fitScale`s (as SortFilterPanel does).
AbstractButton {
    id: root

    required property string label
    required property string iconName
    property bool active: false
    // The share of its full size the label is drawn at; 0 (unset): the label fits itself.
    property real labelScale: 0
    // The share of its full size at which the label fits its cell (1 where it fits whole), down
    // to about seven tenths; a label that does not fit even so ends in an ellipsis, and the pill's
    // tooltip then holds it whole. Text is laid out at whole pixels: the share is that of the
    // whole pixel size it fits at.
    readonly property real fullPixels: AppFontScale.scaledSize(12, AppFontScale.level)
    readonly property real fitScale: fullLabel.implicitWidth <= root.width - 24 - 16 - 6 ? 1
        : Math.max(Math.floor(root.fullPixels * 0.7),
                   Math.floor(root.fullPixels * (root.width - 24 - 16 - 6) / (fullLabel.implicitWidth * 1.01))) / root.fullPixels

    implicitWidth: 16 + 6 + label.implicitWidth + 24
    implicitHeight: 32
    // The row is centred in the pill, whatever the pill's width.
    leftPadding: Math.max(0, (width - (16 + 6 + label.width)) / 2)
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.label)
    Accessible.checkable: true
    Accessible.checked: root.active

    background: Rectangle {
        radius: 8
        color: root.active ? Colors.accentFill : (root.hovered ? Colors.hoverFill : Colors.surface)
        border.width: root.visualFocus ? 2 : (root.active ? 0 : 1)
        border.color: root.visualFocus ? Colors.accentMuted : Colors.border
    }

    contentItem: Row { // qmllint disable deferred-property-id
        spacing: 6

        BundleImage {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 16
            tint: root.active ? Colors.white : Colors.iconSecondary
        }
        // A label longer than its cell leaves room for (a longer language, a larger text size)
        // is drawn smaller: at the share its grid gives, or fitted by itself.
        Text {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - 24 - 16 - 6))
            // Without a share from its grid, the label fits itself, down to seven tenths.
            fontSizeMode: root.labelScale > 0 ? Text.FixedSize : Text.HorizontalFit
            minimumPointSize: font.pointSize * 0.7
            elide: Text.ElideRight
            text: qsTr(root.label)
            color: root.active ? Colors.white : Colors.textPrimary
            // A share of the size drawn at the text-size level (which does not scale the base
            // sizes in proportion).
            FontScaled.scaled: false
            FontScaled.size: root.fullPixels * (root.labelScale > 0 ? root.labelScale : 1)
        }
    }
    // The label at its full size, never shown: what fitScale measures.
    Text {
        id: fullLabel
        visible: false
        text: label.text
        FontScaled.size: 12
    }

    AppHelp {
        text: label.truncated ? label.text : ""
    }
}
