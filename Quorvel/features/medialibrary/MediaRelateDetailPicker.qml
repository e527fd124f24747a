import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaRelateDetailPicker`: the sheet in which other entries of a library are ticked to be
// related to the open one. Header with the count ticked, the search field (Return and the clear
// button search), the entries 40 at a time, and "取消" beside "确认关联", which answers the
// multimedia ids of the ticked entries still listed; the close button, "取消" and Esc cancel.
// The model's library gives the covers of the rows and the names of the parts
// ("listenRelatePicker", "watchRelateConfirm", ...).
Rectangle {
    id: root

    required property MediaRelateDetailPickerModel model
    readonly property string names: root.model.library + "Relate"

    signal answered(var answer)
    signal cancelled()

    objectName: root.names + "Picker"
    implicitWidth: 540
    implicitHeight: 560
    radius: 12
    color: Colors.surface

    Component.onCompleted: root.model.search()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 14
            spacing: 8
            Text {
                text: qsTr("关联详情")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: root.names + "Count"
                visible: root.model.selectedCount > 0
                text: root.model.countText
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: closeButton
                implicitWidth: 26
                implicitHeight: 26
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: AppFontScale.scaledSize(12, AppFontScale.level); color: Colors.textSecondary } }
                background: Rectangle { color: "transparent"; radius: 4; border.width: closeButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                onClicked: root.cancelled()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        PickerSearchField {
            id: searchField
            objectName: root.names + "Search"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            text: root.model.keyword
            placeholder: qsTr("搜索详情")
            onEdited: (text) => root.model.keyword = text
            onCleared: root.model.search()
            Component.onCompleted: searchField.field.forceActiveFocus()
            Connections {
                target: searchField.field
                function onAccepted() { root.model.search() }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            BusyIndicator {
                objectName: root.names + "Loading"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 60
                visible: root.model.face === "loading"
                running: visible
            }
            Column {
                objectName: root.names + "Empty"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 60
                width: parent.width - 40
                spacing: 10
                visible: root.model.face === "empty"
                SystemSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "music.note.list"; size: AppFontScale.scaledSize(34, AppFontScale.level); color: Colors.iconTertiary }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.model.emptyText
                    textFormat: Text.PlainText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            ListView {
                id: list
                objectName: root.names + "List"
                anchors.fill: parent
                topMargin: 4
                bottomMargin: 4
                visible: root.model.face === "results"
                model: root.model.rows
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                ScrollBar.vertical: ScrollBar {}
                footer: Item {
                    // qmllint disable unqualified
                    width: list.width
                    height: root.model.loadingMore ? 48 : 0
                    BusyIndicator { anchors.centerIn: parent; width: 20; height: 20; visible: root.model.loadingMore; running: visible }
                }
                delegate: PlainCheckRow {
                    id: row
                    required property int index
                    required property int itemId
                    required property string title
                    required property string artistHint
                    required property url coverUrl
                    readonly property bool ticked: root.model.selectedIds.indexOf(row.itemId) >= 0
                    width: list.width
                    height: 64
                    hoverEnabled: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    checked: row.ticked
                    Accessible.checked: row.ticked
                    Accessible.name: row.title
                    Component.onCompleted: root.model.rowShown(row.index)
                    onClicked: root.model.toggle(row.itemId)
                    background: Rectangle {
                        color: row.ticked ? Colors.accentTint : (row.hovered ? Colors.hoverFill : "transparent")
                        border.width: row.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Item { implicitWidth: 10 }
                        SystemSymbol {
                            name: row.ticked ? "checkmark.circle.fill" : "circle"
                            size: AppFontScale.scaledSize(18, AppFontScale.level)
                            color: row.ticked ? Colors.accent : Colors.textQuaternary
                        }
                        MediaCardCover { library: root.model.library; fixedWidth: 40; coverUrl: row.coverUrl }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                objectName: root.names + "RowTitle"
                                // The keyword read here, so that the marks follow the field.
                                text: root.model.markedTitle(row.title, root.model.keyword, Colors.accentText)
                                textFormat: Text.StyledText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Colors.textPrimary
                                FontScaled.size: 13
                                AppHelp { text: row.title }
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: row.artistHint.length > 0
                                text: row.artistHint
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Colors.textSecondaryReadable
                                FontScaled.size: 11
                            }
                        }
                        Item { implicitWidth: 10 }
                    }
                }
                    // qmllint enable unqualified
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 10
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: root.names + "Cancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: root.names + "Confirm"
                title: root.model.confirmTitle
                primary: true
                enabled: root.model.selectedCount > 0
                opacity: enabled ? 1 : 0.5
                onClicked: root.answered(root.model.confirmedIds())
            }
        }
    }
}
