import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `StarRatingControl`: five stars, a separator and the clear button, with the rating's label
// below. The star under the pointer previews its rating; a click rates (the current star
// clears). `rated` carries the chosen score, 0 to clear. Arrow keys move between the stars.
Column {
    id: root

    property int score: 0
    property real starSize: 18
    // The star under the pointer; 0 for none.
    property int hover: 0
    readonly property int shownValue: StarRating.shown(root.hover, root.score)

    signal rated(int score)

    spacing: 6

    Row {
        spacing: 6

        // qmllint disable unqualified
        Repeater {
            model: 5

            AbstractButton {
                id: star
                required property int index
                readonly property int number: star.index + 1
                objectName: "ratingStar" + star.number
                implicitWidth: root.starSize
                implicitHeight: root.starSize
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("%lld 星评分").replace("%lld", star.number)
                hoverEnabled: true
                onHoveredChanged: {
                    if (star.hovered)
                        root.hover = star.number
                    else if (root.hover === star.number)
                        root.hover = 0
                }
                onClicked: root.rated(StarRating.chosen(star.number, root.score))
                Keys.onRightPressed: star.nextItemInFocusChain(true).forceActiveFocus()
                Keys.onLeftPressed: star.nextItemInFocusChain(false).forceActiveFocus()
                background: Rectangle {
                    radius: 3
                    color: "transparent"
                    border.width: star.visualFocus ? 1 : 0
                    border.color: Colors.accent
                }
                contentItem: ClientIcon {
                    asset: "client_star_cancel"
                    size: root.starSize
                    color: star.number <= root.shownValue ? Colors.warning : Colors.borderStrong
                    scale: root.hover === star.number ? 1.18 : 1.0
                    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                    Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
                }
            }
        }
        // qmllint enable unqualified
        Item {
            width: 1 + 2 * 2
            height: root.starSize

            Rectangle {
                anchors.centerIn: parent
                width: 1
                height: 0.85 * root.starSize
                color: Colors.borderStrong
            }
        }
        AbstractButton {
            id: clear
            objectName: "ratingClear"
            implicitWidth: root.starSize
            implicitHeight: root.starSize
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清除评分")
            onClicked: root.rated(0)
            background: Rectangle {
                radius: 3
                color: "transparent"
                border.width: clear.visualFocus ? 1 : 0
                border.color: Colors.accent
            }
            contentItem: ClientIcon {
                asset: "client_star_off"
                size: root.starSize
                color: Colors.borderStrong
            }
            AppHelp {
                text: qsTr("清除评分")
            }
        }
    }
    Text {
        objectName: "ratingLabel"
        text: root.shownValue > 0 ? qsTr("%lld 星评分").replace("%lld", root.shownValue) : qsTr("暂无评分")
        color: root.hover > 0 ? Colors.warningText : Colors.textSecondaryReadable
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
