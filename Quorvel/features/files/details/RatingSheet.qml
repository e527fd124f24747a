import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `RatingSheet`: the stars for the chosen files, 360 wide. It opens at the score the files share;
// every star click rates them all at once and the sheet stays open until "完成", the close
// button or Esc, each of which clears the screen's rating targets.
Popup {
    id: root

    required property FilesHostedSheets view
    // The open sheet's state (none while closed).
    readonly property RatingSheetModel model_: root.view.rating
    readonly property int score: root.model_ !== null ? root.model_.score : 0

    objectName: "ratingSheet"
    anchors.centerIn: parent
    width: 360
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.view.showsRatingSheet
    onClosed: root.view.closeRatingSheet()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    // The content's ids make the assignment immediate, which a sheet made once per screen can take.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 0
        // Return is the sheet's default action, "完成".
        focus: true
        Keys.onReturnPressed: root.close()
        Keys.onEnterPressed: root.close()

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 8

            Text {
                objectName: "ratingTitle"
                Layout.fillWidth: true
                text: root.model_ !== null ? root.model_.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: close
                objectName: "ratingClose"
                implicitWidth: 20
                implicitHeight: 20
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.close()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: close.visualFocus ? 1 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        // Target row
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 14
            spacing: 8

            FileTypeIcon {
                visible: root.model_ !== null && root.model_.hasTargets
                assetName: root.model_ !== null ? root.model_.firstAssetName : ""
                size: 22
            }
            Text {
                objectName: "ratingTargets"
                Layout.fillWidth: true
                text: root.model_ !== null ? root.model_.targetText : ""
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        StarRatingControl {
            objectName: "ratingStars"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 28
            Layout.bottomMargin: 28
            score: root.score
            starSize: 28
            onRated: (value) => { if (root.model_ !== null) root.model_.rate(value) }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        // Footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12

            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "ratingDone"
                title: "完成"
                primary: true
                activeFocusOnTab: true
                onClicked: root.close()
            }
        }
    }
    // qmllint enable deferred-property-id
}
