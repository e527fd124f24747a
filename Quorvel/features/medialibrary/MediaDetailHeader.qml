import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The information of an entry's page (see MediaDetailView): the library's 3:4 cover, which plays
// everything, beside the title, the facts, the types, the description (five lines until
// expanded), the people (three rows of chips until expanded), the ratings and the extra
// information.
RowLayout {
    id: root

    required property MediaDetailPage page
    required property MediaDetailKind kind

    property bool descExpanded: false
    property bool peopleExpanded: false

    readonly property string prefix: root.kind.library + "Detail"

    spacing: 20

    AbstractButton {
        id: coverButton
        objectName: root.prefix + "Cover"
        Layout.alignment: Qt.AlignTop
        implicitWidth: 200
        implicitHeight: 800 / 3
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("播放全部")
        onClicked: root.page.playAll()
        background: Rectangle {
            radius: 12
            color: root.kind.coverFill
            z: root.kind.coverFrameOnTop ? 1 : 0
            border.width: coverButton.visualFocus ? 2 : 0
            border.color: Colors.accent
        }
        contentItem: Item {
            Loader { anchors.fill: parent; sourceComponent: root.kind.cover }
            Rectangle {
                visible: root.page.fileCount > 0
                anchors.centerIn: parent
                width: 54
                height: 54
                radius: 27
                color: Qt.rgba(0, 0, 0, 0.45)
                ClientIcon {
                    anchors.centerIn: parent
                    asset: "client_play"
                    size: root.kind.scalesIcons ? AppFontScale.scaledSize(22, AppFontScale.level) : 22
                    color: Colors.white
                }
            }
        }
        AppHelp { text: qsTr("播放全部") }
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 14
        Text {
            objectName: root.prefix + "Title"
            Layout.fillWidth: true
            text: root.page.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Colors.textPrimary
            font.weight: Font.Bold
            FontScaled.size: 22
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Flow {
            objectName: root.prefix + root.kind.factsName
            Layout.fillWidth: true
            visible: root.page.metaRows.length > 0
            spacing: 22
            Repeater {
                model: root.page.metaRows
                // qmllint disable unqualified
                delegate: Row {
                    id: fact
                    required property var modelData
                    readonly property string label: modelData.label + (root.kind.factLabelColon ? qsTr("：") : "")
                    spacing: 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: label + (root.kind.factLabelColon ? "" : " ") + modelData.value
                    Text { text: fact.label; color: Colors.textTertiaryReadable; FontScaled.size: root.kind.factLabelSize }
                    Text { text: modelData.value; textFormat: Text.PlainText; color: Colors.textPrimary; FontScaled.size: 13 }
                }
                // qmllint enable unqualified
            }
        }
        Flow {
            Layout.fillWidth: true
            visible: root.page.typeNames.length > 0
            spacing: 8
            Repeater {
                model: root.page.typeNames
                delegate: Rectangle {
                    required property string modelData
                    width: typeText.implicitWidth + 24
                    height: typeText.implicitHeight + 12
                    radius: 6
                    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData
                    Text { id: typeText; anchors.centerIn: parent; text: parent.modelData; textFormat: Text.PlainText; color: Colors.accentText; FontScaled.size: 13 }
                }
            }
        }
        MediaDetailDescription {
            Layout.fillWidth: true
            visible: root.page.description.length > 0
            text: root.page.description
            textName: root.prefix + "Description"
            moreText: root.kind.descriptionMore
            toggleSize: root.kind.descriptionToggleSize
            lineSpacing: root.kind.descriptionLineSpacing
            spacing: root.kind.descriptionSpacing
            expanded: root.descExpanded
            onToggled: root.descExpanded = !root.descExpanded
        }
        MediaDetailPeople {
            Layout.fillWidth: true
            visible: root.page.people.length > 0
            people: root.page.people
            heading: root.kind.peopleHeading
            flowName: root.prefix + "People"
            toggleName: root.prefix + "PeopleToggle"
            chipRadius: root.kind.peopleChipRadius
            chipFill: root.kind.peopleChipFill
            roleInParentheses: root.kind.peopleRoleInParentheses
            roleSize: root.kind.peopleRoleSize
            roleColor: root.kind.peopleRoleColor
            nameRoleSpacing: root.kind.peopleNameRoleSpacing
            expanded: root.peopleExpanded
            onToggled: root.peopleExpanded = !root.peopleExpanded
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: root.page.ratingColumns.length > 0
            spacing: 12
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border; visible: root.kind.ratingsDivided }
            // The platforms side by side, going on to another line when the width does not hold
            // them (English, a larger text size).
            Flow {
                objectName: root.prefix + "Ratings"
                Layout.fillWidth: true
                spacing: 30
                Repeater {
                    model: root.page.ratingColumns
                    // qmllint disable unqualified
                    delegate: Column {
                        required property var modelData
                        spacing: 3
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.label + " " + modelData.score
                        Text { text: modelData.label; textFormat: Text.PlainText; color: Colors.textSecondaryReadable; FontScaled.size: 12 }
                        Text { text: modelData.score; color: Colors.orange; font.weight: Font.Bold; FontScaled.size: 22 }
                    }
                    // qmllint enable unqualified
                }
            }
        }
        Row {
            visible: root.page.extraTexts.length > 0
            spacing: 14
            Repeater {
                model: root.page.extraTexts
                delegate: Text {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
