import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaSearchResultsView`: the entries of one library matching one keyword as a grid of cards,
// the keyword marked in each title, paged as the last card comes into view. Its first search
// starts when it shows. The library's view names it and says what an empty search reads.
Item {
    id: root

    required property MediaSearchModel model
    // "listen" or "watch": the cards' look and the names of the view's parts.
    required property string library
    // What shows when nothing matches.
    required property string emptyText

    signal back()
    signal openDetail(int index)

    readonly property real cardWidth: MediaLayout.cardWidth(root.width)

    Component.onCompleted: root.model.start()

    Rectangle { anchors.fill: parent; color: Colors.surface }

    RowLayout {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 44
        spacing: 10
        AbstractButton {
            id: backButton
            objectName: root.library + "SearchBack"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("返回")
            onClicked: root.back()
            background: Rectangle { color: "transparent"; radius: 4; border.width: backButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 14; color: Colors.textPrimary } }
        }
        Text {
            objectName: root.library + "SearchHeading"
            text: root.model.heading
            textFormat: Text.PlainText
            elide: Text.ElideRight
            Layout.maximumWidth: root.width / 2
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: root.library + "SearchCount"
            text: root.model.countText
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
        }
        BusyIndicator { visible: root.model.isLoading; running: visible; implicitWidth: 20; implicitHeight: 20 }
        Item { Layout.fillWidth: true }
    }
    Rectangle { id: divider; anchors.top: header.bottom; width: parent.width; height: 1; color: Colors.divider }

    Item {
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ListenErrorState {
            objectName: root.library + "SearchError"
            anchors.fill: parent
            visible: root.model.errorMessage.length > 0 && root.model.rows.count === 0
            message: root.model.errorMessage
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: root.model.isLoading && root.model.rows.count === 0 && root.model.errorMessage.length === 0
            running: visible
        }
        Text {
            objectName: root.library + "SearchEmpty"
            anchors.centerIn: parent
            visible: !root.model.isLoading && root.model.rows.count === 0 && root.model.errorMessage.length === 0
            text: root.emptyText
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        GridView {
            id: grid
            objectName: root.library + "SearchGrid"
            anchors.fill: parent
            visible: root.model.rows.count > 0
            leftMargin: 20
            rightMargin: 20
            topMargin: 20
            bottomMargin: 20
            clip: true
            cellWidth: root.cardWidth + 16
            cellHeight: root.cardWidth * 4 / 3 + 4 + AppFontScale.scaledSize(13, AppFontScale.level) * 2.9
                        + AppFontScale.scaledSize(12, AppFontScale.level) * 1.5 + 2 + 18
            model: root.model.rows
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            footer: Item {
                // qmllint disable unqualified
                width: grid.width - 40
                height: root.model.loadingMore ? 44 : 0
                BusyIndicator { anchors.centerIn: parent; visible: root.model.loadingMore; running: visible; width: 20; height: 20 }
            }
            delegate: MediaGridCard {
                id: cell
                library: root.library
                required property int index
                required property string title
                required property string artistHint
                required property string durationText
                required property url coverUrl
                objectName: root.library + "SearchCell_" + index
                cardWidth: root.cardWidth
                coverSource: cell.coverUrl
                duration: cell.durationText
                heading: cell.title
                headingHtml: root.model.highlightedTitle(cell.title, Colors.accentText)
                caption: cell.artistHint
                onClicked: root.openDetail(cell.index)
                Component.onCompleted: root.model.loadMoreIfNeeded(cell.index)
                GridView.onPooled: cell.visible = false
                GridView.onReused: { cell.visible = true; root.model.loadMoreIfNeeded(cell.index) }
            }
                // qmllint enable unqualified
        }
    }
}
