import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Controls whose parts have ids.
// qmllint disable deferred-property-id unqualified

// One entry of a library grid or shelf: the portrait cover over the title (two lines at most,
// the full title as tooltip) and, when there is one, the second line. The whole card takes
// clicks; the menu key and a right click ask for the entry's menu.
AbstractButton {
    id: root

    // "listen" or "watch" (see MediaCardCover).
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
    implicitHeight: column.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: root.heading
    Keys.onMenuPressed: root.menuRequested()

    background: Rectangle {
        color: "transparent"
        radius: 8
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Column {
        id: column
        spacing: 4

        MediaCardCover {
            library: root.library
            fixedWidth: root.cardWidth
            coverUrl: root.coverSource
            isCollection: root.isCollection
            durationText: root.duration
            hovering: root.hovered
        }
        Column {
            width: root.cardWidth
            spacing: 2
            Text {
                objectName: root.library + "CardTitle"
                width: parent.width
                text: root.headingHtml.length > 0 ? root.headingHtml : root.heading
                textFormat: root.headingHtml.length > 0 ? Text.RichText : Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 13
                // The tooltip only while the pointer is over the card.
                Loader {
                    anchors.fill: parent
                    active: root.hovered
                    sourceComponent: AppHelp { text: root.heading }
                }
            }
            Text {
                width: parent.width
                visible: root.caption.length > 0
                text: root.caption
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Colors.textSecondary
                FontScaled.size: 12
            }
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.menuRequested()
    }
}
