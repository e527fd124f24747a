import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RatingSheet`: one to five stars for the chosen files, starting at none.
FileSheet {
    id: root

    required property FilesHostedSheets view
    property int score: 0

    objectName: "ratingSheet"
    title: qsTr("评分")
    open_: root.view.showsRatingSheet
    primaryEnabled: root.score > 0
    onOpen_Changed: if (root.open_) root.score = 0
    onAccepted: root.view.applyRating(root.score)
    onClosed_: root.view.closeRatingSheet()

    Text {
        width: parent.width
        text: root.view.sheetItemNames
        maximumLineCount: 3
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        color: Colors.textSecondary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        spacing: 6

        // qmllint disable unqualified
        Repeater {
            model: 5

            AbstractButton {
                id: star
                required property int index
                objectName: "ratingStar" + (star.index + 1)
                implicitWidth: 32
                implicitHeight: 32
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("%1 星").arg(star.index + 1)
                onClicked: root.score = star.index + 1
                contentItem: Text {
                    text: star.index < root.score ? "★" : "☆"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: star.index < root.score ? Colors.gold : Colors.textTertiary
                    FontScaled.size: 22
                }
                background: Rectangle {
                    radius: 6
                    color: star.visualFocus ? Colors.accentTint : "transparent"
                }
            }
        }
        // qmllint enable unqualified
    }
}
