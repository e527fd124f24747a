import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One entry of a library grid or shelf: the portrait cover over the title (two lines at most,
// the full title as tooltip) and, when there is one, the second line. The whole card takes
// clicks; the menu key and a right click ask for the entry's menu. The cover, its badges, the
// texts and the focus ring are one painted face (MediaCardFace): a grid scrolls through
// thousands of cards, and a card that scrolls in only paints its face anew.
AbstractButton {
    id: root

    // "listen" or "watch": the badge, the placeholder artwork and the names of the parts.
    required property string library
    property real cardWidth: 150
    property url coverSource: ""
    property bool isCollection: false
    property string duration: ""
    property string heading: ""
    // The title as rich text (a highlighted keyword), or empty for the plain title.
    property string headingHtml: ""
    property string caption: ""

    signal menuRequested()

    // The highlighted title (made when first given, kept) and the parts shown while the pointer
    // is over the card (made as it comes, let go as it leaves), over the face: a grid makes a row
    // of cards at every step it scrolls, and a Loader for each part of every card cost more than
    // the rest of the card.
    property Item markedTitle: null
    property Item hoverParts: null
    onHeadingHtmlChanged: {
        if (root.headingHtml.length > 0 && !root.markedTitle)
            root.markedTitle = Qt.createComponent(Qt.resolvedUrl("MediaCardMarkedTitle.qml")).createObject(face, {card: root})
    }
    onHoveredChanged: {
        if (root.hovered && !root.hoverParts) {
            root.hoverParts = Qt.createComponent(Qt.resolvedUrl("MediaCardHoverParts.qml")).createObject(face, {card: root})
        } else if (!root.hovered && root.hoverParts) {
            root.hoverParts.destroy()
            root.hoverParts = null
        }
    }

    implicitWidth: root.cardWidth
    implicitHeight: face.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: root.heading
    Keys.onMenuPressed: root.menuRequested()

    contentItem: MediaCardFace { // qmllint disable deferred-property-id
        id: face
        objectName: root.library + "CardImage"
        implicitWidth: root.cardWidth
        url: root.coverSource
        artwork: root.library === "watch" ? "my_watch_default_thumbnail_vertical_3_4" : "my_listen_default_thumbnail_vertical_9_16"
        badgeText: !root.isCollection ? "" : root.library === "watch" ? qsTr("合集") : qsTr("听单")
        durationText: root.duration
        title: root.heading
        titleRoom: root.markedTitle && root.markedTitle.visible ? root.markedTitle.implicitHeight : -1
        caption: root.caption
        focusRing: root.visualFocus
        Accessible.ignored: true
        onMenuClicked: root.menuRequested()
    }
}
