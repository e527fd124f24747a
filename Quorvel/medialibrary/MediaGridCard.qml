import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Controls whose parts have ids.
// qmllint disable deferred-property-id unqualified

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

    implicitWidth: root.cardWidth
    implicitHeight: face.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: root.heading
    Keys.onMenuPressed: root.menuRequested()

    contentItem: MediaCardFace {
        id: face
        objectName: root.library + "CardImage"
        implicitWidth: root.cardWidth
        url: root.coverSource
        artwork: root.library === "watch" ? "my_watch_default_thumbnail_vertical_3_4" : "my_listen_default_thumbnail_vertical_9_16"
        badgeText: !root.isCollection ? "" : root.library === "watch" ? qsTr("合集") : qsTr("听单")
        durationText: root.duration
        title: root.heading
        titleRoom: markedTitle.item ? markedTitle.implicitHeight : -1
        caption: root.caption
        focusRing: root.visualFocus
        Accessible.ignored: true
        onMenuClicked: root.menuRequested()

        // A highlighted keyword: the title as rich text over the face.
        Loader {
            id: markedTitle
            y: face.titleTop
            width: face.width
            active: root.headingHtml.length > 0
            sourceComponent: Text {
                objectName: root.library + "CardTitle"
                width: face.width
                text: root.headingHtml
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 13
            }
        }
        // While the pointer is over the card: the play button's picture on the cover and the
        // title's tooltip.
        Loader {
            anchors.fill: parent
            active: root.hovered
            sourceComponent: Item {
                Item {
                    objectName: root.library + "HoverPlay"
                    width: face.width
                    height: face.coverHeight
                    Rectangle { anchors.fill: parent; radius: 8; color: Qt.rgba(0, 0, 0, 0.4) }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 40
                        height: 40
                        radius: 20
                        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.92)
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: "play.fill"
                            size: AppFontScale.scaledSize(15, AppFontScale.level)
                            color: Colors.white
                        }
                    }
                }
                Item {
                    y: face.titleTop
                    width: face.width
                    height: face.titleHeight
                    AppHelp { text: root.heading }
                }
            }
        }
    }
}
