import QtQuick
import Quorvel

// `FileThumbIcon`: an entry's picture in a square of `thumb.side`: its cover with the definition
// and duration badges, a folder cover set into the folder icon, or the type icon; the pin mark
// over the top-leading corner. `thumb` is a FileThumb (FileThumbIcon::describe). The covers,
// the duration strip and the pin are made only while shown.
Item {
    id: root

    required property fileThumb thumb
    property int reloadToken: 0

    readonly property real side: root.thumb.side

    implicitWidth: side
    implicitHeight: side
    Accessible.ignored: true

    // A folder with a cover: the cover set into the folder icon, framed in white.
    // The parts made only while shown read `root` from their own components, which the linter
    // does not follow.
    // qmllint disable unqualified
    Loader {
        anchors.fill: parent
        active: root.thumb.isFolderCover
        sourceComponent: folderCoverComponent
    }

    Component {
        id: folderCoverComponent

        Item {
            FileTypeIcon {
                anchors.centerIn: parent
                assetName: root.thumb.assetName
                size: root.side
            }
            Rectangle {
                id: folderCoverFrame
                objectName: "thumbFolderCover"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: root.thumb.folderCoverDrop
                width: root.thumb.folderCoverWidth
                height: root.thumb.folderCoverHeight
                radius: root.thumb.folderCoverRadius
                color: "transparent"
                clip: true
                visible: folderCover.hasImage

                CachedThumbImage {
                    id: folderCover
                    anchors.fill: parent
                    url: root.thumb.isFolderCover ? root.thumb.coverUrl : ""
                    reloadToken: root.reloadToken
                }
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "transparent"
                    border.color: Colors.white
                    border.width: root.thumb.folderCoverStroke
                }
            }
        }
    }

    // A file's cover, the type icon until it is there; badges over it, all within the rounding.
    Loader {
        anchors.fill: parent
        active: root.thumb.isFileCover
        sourceComponent: fileCoverComponent
    }

    Component {
        id: fileCoverComponent

        Rectangle {
            id: fileCoverClip
            radius: root.thumb.coverRadius
            color: "transparent"
            clip: true

            CachedThumbImage {
                id: fileCover
                objectName: "thumbFileCover"
                anchors.fill: parent
                url: root.thumb.isFileCover ? root.thumb.coverUrl : ""
                reloadToken: root.reloadToken

                FileTypeIcon {
                    anchors.fill: parent
                    visible: !fileCover.hasImage
                    // Asks for its image only while no cover is there.
                    assetName: !fileCover.hasImage ? root.thumb.assetName : ""
                    size: root.side
                }
            }
            Rectangle {
                objectName: "thumbResolutionBadge"
                visible: root.thumb.resolutionLabel.length > 0
                width: resolutionText.implicitWidth + 2 * root.thumb.resolutionHPadding
                height: resolutionText.implicitHeight + 2 * root.thumb.resolutionVPadding
                radius: root.thumb.resolutionRadius
                color: root.thumb.resolutionColor

                Text {
                    id: resolutionText
                    anchors.centerIn: parent
                    text: root.thumb.resolutionLabel
                    color: Colors.textOn(root.thumb.resolutionColor)
                    font.bold: true
                    FontScaled.scaled: false
                    FontScaled.size: root.thumb.resolutionFontSize
                }
            }
        }
    }

    FileTypeIcon {
        anchors.fill: parent
        visible: root.thumb.isTypeIcon
        // Asks for its image only while it is the icon shown.
        assetName: root.thumb.isTypeIcon ? root.thumb.assetName : ""
        size: root.side
    }

    // The duration strip along the bottom of the cover or the icon.
    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: root.thumb.durationText.length > 0 && !root.thumb.isFolderCover
        sourceComponent: durationStripComponent
    }

    Component {
        id: durationStripComponent

        Rectangle {
            objectName: "thumbDurationStrip"
            height: durationText.implicitHeight + 2 * root.thumb.durationVPadding
            color: Qt.rgba(0, 0, 0, 0.6)
            // Within the cover's rounding: the strip's lower corners follow it.
            radius: root.thumb.isFileCover ? Math.min(root.thumb.coverRadius, height / 2) : 0

            Text {
                id: durationText
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.thumb.durationText
                color: Colors.white
                font.weight: Font.Medium
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 3
                elide: Text.ElideRight
                FontScaled.scaled: false
                FontScaled.size: root.thumb.durationFontSize
            }
        }
    }

    Loader {
        x: root.thumb.pinned ? root.thumb.pinOffset : 0
        y: root.thumb.pinned ? root.thumb.pinOffset : 0
        active: root.thumb.pinned
        sourceComponent: BundleImage {
            objectName: "thumbPin"
            name: "icon_file_settop"
            size: root.thumb.pinSide
        }
    }
    // qmllint enable unqualified
}
