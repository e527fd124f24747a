import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `VideoSidePanelHost`: the side panel along the trailing edge over a scrim: 380 points wide,
// on a dark backdrop (black at 60 % under the tint; there is no blur to be had here) with a
// shadow towards the picture, holding the subtitle, playlist or more panel. A click on the
// scrim closes it, as does each panel's own way out.
Item {
    id: root

    required property VideoPlayerModel model
    required property VideoPlayerWindowState viewState
    readonly property string panel: root.model.panels.activePanel

    MouseArea {
        objectName: "sidePanelScrim"
        anchors.fill: parent
        onClicked: root.model.panels.activePanel = ""
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.25)
        }
    }

    Item {
        id: column
        objectName: "sidePanel"
        width: 380
        height: parent.height
        x: parent.width - width
        Component.onCompleted: entering.start()
        NumberAnimation {
            id: entering
            target: column
            property: "x"
            from: root.width
            to: root.width - column.width
            duration: 300
            easing.type: Easing.InOutQuad
        }
        // Clicks on the panel stay on it.
        MouseArea { anchors.fill: parent }

        // The shadow towards the picture.
        Repeater {
            model: 6
            Rectangle {
                required property int index
                x: -(index + 1) * 3 - 6
                width: 3
                height: parent.height
                color: Qt.rgba(0, 0, 0, 0.45 * (6 - index) / 14)
            }
        }
        // The frosted backdrop, dark as the heads-up material is: what of the picture shows
        // through is too little to carry the panel's faint texts under 4.5 : 1 even over a white
        // frame (white at 50 % reads at 4.8 : 1 there).
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.75)
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(28 / 255, 35 / 255, 51 / 255, 0.55)
        }

        Loader {
            objectName: "subtitlePanelSlot"
            active: root.panel === "subtitle"
            anchors { top: parent.top; bottom: parent.bottom; topMargin: 40; bottomMargin: 8; horizontalCenter: parent.horizontalCenter }
            // qmllint disable unqualified
            sourceComponent: SubtitlePanel {
                objectName: "subtitlePanel"
                model: root.model
            }
            // qmllint enable unqualified
        }
        Loader {
            objectName: "playlistPanelSlot"
            active: root.panel === "playlist"
            anchors { top: parent.top; bottom: parent.bottom; topMargin: 40; bottomMargin: 8; horizontalCenter: parent.horizontalCenter }
            // qmllint disable unqualified
            sourceComponent: PlaylistPanel {
                objectName: "playlistPanel"
                model: root.model
            }
            // qmllint enable unqualified
        }
        ScrollView {
            id: moreScroll
            objectName: "morePanelScroll"
            visible: root.panel === "more"
            anchors { top: parent.top; bottom: parent.bottom; topMargin: 40; left: parent.left; right: parent.right }
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            Loader {
                active: root.panel === "more"
                x: (moreScroll.availableWidth - width) / 2
                y: Math.max(0, (moreScroll.availableHeight - height) / 2)
                // qmllint disable unqualified
                sourceComponent: PlayerMorePanel {
                    objectName: "morePanel"
                    model: root.model
                    onCloseWindow: root.viewState.requestClose()
                }
                // qmllint enable unqualified
            }
        }
    }
}
