import QtQuick
import Quorvel

// `PreviewRowView`: one file of the preview: its name, and the name it will get with the
// changed part in bold red. While `hovered` it offers leaving the row out (or taking it back)
// and typing a name. A row left out of the rules is dimmed unless its name was typed: its icons
// at half opacity and its texts in the lighter reading grey, which still reads at 4.5 : 1 where
// half the opacity of the whole row would not.
// The row's fields come from BatchRenameRowsModel.
Rectangle {
    id: root

    required property string name
    required property string newName
    required property string highlighted
    required property string iconAsset
    required property bool ignored
    required property bool manuallyEdited
    // Why the new name cannot be sent, in the interface language; empty when it can.
    required property string problem
    property bool hovered: false

    // The file-type icons are bundled and always there: Qt Quick's pixmap cache may keep them,
    // so a row scrolled into view draws them without rendering them again.
    readonly property url iconSource: Icons.bundleImage(root.iconAsset, "svg", undefined)

    signal hoverChanged(bool inside)
    signal toggleIgnore()
    signal edit()

    implicitHeight: lines.implicitHeight + 2 * 14
    radius: 10
    color: Colors.surface
    border.width: 1
    border.color: root.problem.length > 0 ? Colors.red
                  : root.showsButtons ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.4) : Colors.outline
    readonly property bool dimmed: root.ignored && !root.manuallyEdited
    // Keyboard users reach the row's buttons through the row.
    readonly property bool showsButtons: root.hovered || root.activeFocus || buttons.activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: root.name

    HoverHandler {
        onHoveredChanged: root.hoverChanged(hovered)
    }

    Column {
        id: lines
        x: 16
        y: 14
        width: parent.width - 32 - (buttons.active ? buttons.width + 12 : 0)
        spacing: 10

        Row {
            width: parent.width
            spacing: 10
            RenameTag {
                anchors.verticalCenter: parent.verticalCenter
                label: "原"
                dimmed: root.dimmed
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                source: root.iconSource
                sourceSize.width: 22
                sourceSize.height: 22
                fillMode: Image.PreserveAspectFit
                opacity: root.dimmed ? 0.5 : 1
                Accessible.ignored: true
            }
            Text {
                objectName: "oldName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: root.dimmed ? Colors.textTertiaryReadable : Colors.textPrimary
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Row {
            width: parent.width
            spacing: 10
            RenameTag {
                anchors.verticalCenter: parent.verticalCenter
                label: "新"
                textColor: Colors.accent
                fill: Colors.accentTint
                dimmed: root.dimmed
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                source: root.iconSource
                sourceSize.width: 22
                sourceSize.height: 22
                fillMode: Image.PreserveAspectFit
                opacity: root.dimmed ? 0.5 : 1
                Accessible.ignored: true
            }
            Text {
                objectName: "newName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: root.highlighted
                textFormat: Text.StyledText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.dimmed ? Colors.textTertiaryReadable : Colors.textPrimary
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: root.newName
            }
        }
        Text {
            objectName: "problem"
            width: parent.width
            visible: root.problem.length > 0
            text: root.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Colors.dangerText
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    // The buttons are made only for the row that shows them: scrolling makes no buttons.
    Loader {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        active: root.showsButtons
        visible: active
        // qmllint disable unqualified
        sourceComponent: Row {
            spacing: 8

            RenameButton {
                objectName: "ignoreButton"
                title: root.ignored ? "取消忽略" : "忽略此项"
                onClicked: root.toggleIgnore()
            }
            RenameButton {
                objectName: "editButton"
                title: "修改"
                onClicked: root.edit()
            }
        }
        // qmllint enable unqualified
    }
}
