import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One shelf's cards in a row that scrolls sideways, with the paging arrows while the pointer is
// over a row wider than its place. An arrow brings the card `perPage` away to the leading edge
// (the shelves' paging rule), animated over 0.25 s; scrolling by hand leaves the arrows' place,
// and so does a card the keyboard's focus brings into the row's place.
Item {
    id: root

    // "listen" or "watch": the covers, the arrows' grey and the names of the parts.
    required property string library
    required property MediaItemRows rows
    required property string sectionRaw
    property real cardWidth: 150
    property int perPage: 5
    property real rowWidth: 800
    property bool showCover: true
    // The card brought to the leading edge by the last arrow click.
    property int firstIndex: 0
    // Over a card, the row and the card both count as hovered; the arrows stand outside the
    // row's edges and keep themselves shown while the pointer is on them.
    readonly property bool arrowsShown: (hover.hovered || back.hovered || forward.hovered)
                                        && MediaLayout.overflows(root.rows.count, root.cardWidth, root.rowWidth)

    signal tapped(int index)

    implicitWidth: root.rowWidth
    implicitHeight: list.contentItem.childrenRect.height > 0 ? list.contentItem.childrenRect.height + 4 : root.cardWidth * 4 / 3 + 60

    function scrollToCard(target) {
        if (target < 0 || target >= root.rows.count)
            return
        root.firstIndex = target
        scroll.to = Math.max(0, Math.min(target * (root.cardWidth + 16), list.contentWidth - list.width))
        scroll.restart()
    }

    HoverHandler { id: hover }

    // qmllint disable unqualified
    component Arrow: AbstractButton {
        id: arrow
        required property string symbol
        implicitWidth: 16
        implicitHeight: 40
        hoverEnabled: true
        Accessible.role: Accessible.Button
        contentItem: Item {
            SystemSymbol { anchors.centerIn: parent; name: arrow.symbol; size: AppFontScale.scaledSize(13, AppFontScale.level); color: root.library === "watch" ? Colors.watchRowArrow : Colors.listenRowArrow }
        }
        background: Rectangle { color: "transparent"; border.width: arrow.visualFocus ? 1 : 0; border.color: Colors.accentMuted }
    }
    // qmllint enable unqualified
    Arrow {
        id: back
        // Before the cards in the keyboard's order, as it stands before them; drawn over them.
        z: 1
        objectName: root.library + "RowBack_" + root.sectionRaw
        visible: root.arrowsShown
        symbol: "chevron.left"
        Accessible.name: qsTr("上一页")
        x: -16
        y: root.height / 2 - 20 - 28
        onClicked: root.scrollToCard(MediaLayout.previousPage(root.firstIndex, root.perPage))
    }
    ListView {
        id: list
        objectName: root.library + "CardRow_" + root.sectionRaw
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 16
        topMargin: 2
        bottomMargin: 2
        clip: true
        interactive: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        // qmllint disable unqualified
        delegate: MediaGridCard {
            required property int index
            required property string cardId
            required property string title
            required property string subtitle
            required property string durationText
            required property url coverUrl
            objectName: root.library + "Card_" + cardId
            library: root.library
            cardWidth: root.cardWidth
            coverSource: root.showCover ? coverUrl : ""
            isCollection: root.sectionRaw === "collection"
            duration: durationText
            heading: title
            caption: subtitle
            onClicked: root.tapped(index)
            // A card the keyboard reaches outside the row's place scrolls in.
            onActiveFocusChanged: {
                if (activeFocus) {
                    scroll.stop()
                    list.positionViewAtIndex(index, ListView.Contain)
                }
            }
        }
        // qmllint enable unqualified
        NumberAnimation on contentX {
            id: scroll
            running: false
            duration: 250
            easing.type: Easing.InOutQuad
        }
    }

    Arrow {
        id: forward
        objectName: root.library + "RowForward_" + root.sectionRaw
        visible: root.arrowsShown
        symbol: "chevron.right"
        Accessible.name: qsTr("下一页")
        x: root.width
        y: root.height / 2 - 20 - 28
        onClicked: root.scrollToCard(MediaLayout.nextPage(root.firstIndex, root.perPage, root.rows.count))
    }
}
