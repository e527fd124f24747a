import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The file picker's folder or hits as a grid (columns of at least 104) or a list (rows of 52),
// the paging row under the hits, and the searching, empty and first-load states. With several
// files every row and cell carries its selection toggle, folders too; otherwise a chosen file
// shows its check. A row or cell made is "in view": one of the last eight hits pages on.
Item {
    id: root

    required property ListenFilePickerViewModel model
    required property ListenFilePickerState pickerState
    property bool marking: false

    // qmllint disable unqualified
    component PagingRow: Item {
        width: parent ? parent.width : 0
        height: root.model.loadingMoreSearch ? 48 : 0
        visible: root.model.loadingMoreSearch
        Row {
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; running: parent.visible }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("加载中…"); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
        }
    }
    component Toggle: PlainCheckRow {
        id: toggle
        required property string itemId
        property real size: 18
        readonly property bool on: root.pickerState.selectionRevision >= 0 && root.pickerState.isSelected(toggle.itemId)
        implicitWidth: toggle.size
        implicitHeight: toggle.size
        Accessible.role: Accessible.CheckBox
        Accessible.name: toggle.on ? qsTr("取消选择") : qsTr("选择")
        Accessible.checkable: true
        checked: toggle.on
        Accessible.checked: toggle.on
        onClicked: root.pickerState.toggleSelection(toggle.itemId)
        AppHelp { text: toggle.on ? qsTr("取消选择") : qsTr("选择") }
        background: FocusFrame { anchors.margins: -2; radius: toggle.size / 2 + 2 }
        contentItem: SystemSymbol {
            name: toggle.on ? "checkmark.circle.fill" : "circle"
            size: AppFontScale.scaledSize(toggle.size, AppFontScale.level)
            color: toggle.on ? Colors.accent : Colors.borderStrong
        }
    }
    // qmllint enable unqualified

    GridView {
        id: grid
        objectName: "listenPickerGrid"
        anchors.fill: parent
        anchors.margins: 16
        visible: root.pickerState.grid
        clip: true
        readonly property int columns: Math.max(1, Math.floor((width + 12) / (104 + 12)))
        cellWidth: width / columns
        cellHeight: 84 + 6 + 32 + 16 + 12
        model: root.pickerState.grid ? root.model.rows : null
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        footer: PagingRow {}
        // qmllint disable unqualified
        delegate: Item {
            id: cell
            required property string itemId
            required property string name
            required property string plainName
            required property bool isFolder
            required property var gridThumb
            readonly property bool selected: root.pickerState.selectionRevision >= 0 && root.pickerState.isSelected(cell.itemId)
            objectName: "listenPickerCell_" + cell.plainName
            width: grid.cellWidth
            height: grid.cellHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: cell.name
            Accessible.onPressAction: root.pickerState.handleTap(cell.itemId)
            Keys.onSpacePressed: root.pickerState.handleTap(cell.itemId)
            Component.onCompleted: root.model.rowDidAppear(cell.itemId)
            GridView.onPooled: cell.visible = false
            GridView.onReused: { cell.visible = true; root.model.rowDidAppear(cell.itemId) }

            MouseArea { anchors.fill: parent; onClicked: root.pickerState.handleTap(cell.itemId) }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                visible: cell.activeFocus
                color: "transparent"
                radius: 8
                border.width: 2
                border.color: Colors.accentMuted
            }
            Item {
                id: thumbArea
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 84
                height: 84
                FileThumbIcon { anchors.fill: parent; thumb: cell.gridThumb }
                Rectangle {
                    anchors.fill: parent
                    visible: cell.selected
                    radius: 8
                    color: "transparent"
                    border.width: 2.5
                    border.color: Colors.accent
                }
                Item {
                    visible: root.model.multiple
                    x: 14 - 9
                    y: 12 - 9
                    width: 18
                    height: 18
                    Rectangle { anchors.fill: parent; anchors.margins: 1; radius: width / 2; color: Colors.white }
                    Toggle { anchors.fill: parent; itemId: cell.itemId; objectName: "listenPickerToggle" }
                }
                SystemSymbol {
                    visible: !root.model.multiple && cell.selected
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 6
                    name: "checkmark.circle.fill"
                    size: 18
                    color: Colors.accent
                }
            }
            Text {
                anchors.top: thumbArea.bottom
                anchors.topMargin: 6
                x: 4
                width: parent.width - 8
                text: root.marking ? root.model.nameHtml(cell.name, Colors.accentText) : cell.plainName
                textFormat: root.marking ? Text.StyledText : Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Colors.textPrimary
                FontScaled.size: 11
            }
        }
        // qmllint enable unqualified
    }

    ListView {
        id: list
        objectName: "listenPickerList"
        anchors.fill: parent
        topMargin: 4
        bottomMargin: 4
        visible: !root.pickerState.grid
        clip: true
        model: root.pickerState.grid ? null : root.model.rows
        ScrollBar.vertical: ScrollBar {}
        footer: PagingRow {}
        // qmllint disable deferred-property-id unqualified
        delegate: AbstractButton {
            id: row
            required property string itemId
            required property string name
            required property string plainName
            required property bool isFolder
            required property var listThumb
            readonly property bool selected: root.pickerState.selectionRevision >= 0 && root.pickerState.isSelected(row.itemId)
            objectName: "listenPickerRow_" + row.plainName
            width: ListView.view.width
            height: 52
            Accessible.role: Accessible.Button
            Accessible.name: row.name
            Component.onCompleted: root.model.rowDidAppear(row.itemId)
            onClicked: root.pickerState.handleTap(row.itemId)
            background: Rectangle {
                color: row.selected ? Colors.accentTint : "transparent"
                border.width: row.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Item {
                Toggle {
                    id: rowToggle
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.multiple
                    width: visible ? 18 : 0
                    itemId: row.itemId
                }
                FileThumbIcon {
                    id: rowThumb
                    anchors.left: rowToggle.right
                    anchors.leftMargin: root.model.multiple ? 10 : 20
                    anchors.verticalCenter: parent.verticalCenter
                    thumb: row.listThumb
                }
                Text {
                    anchors.left: rowThumb.right
                    anchors.leftMargin: 10
                    anchors.right: trailing.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.marking ? root.model.nameHtml(row.name, Colors.accentText) : row.plainName
                    textFormat: root.marking ? Text.StyledText : Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    ClientIcon { visible: row.isFolder; anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_right"; size: 11; color: Colors.borderStrong }
                    Text {
                        visible: !row.isFolder
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.isFolder ? "" : root.model.sizeText(row.itemId)
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                    }
                    SystemSymbol {
                        visible: !row.isFolder && !root.model.multiple && row.selected
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark.circle.fill"
                        size: 16
                        color: Colors.accent
                    }
                }
            }
        }
        // qmllint enable deferred-property-id unqualified
    }

    Column {
        objectName: "listenPickerState"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        spacing: 12
        visible: root.pickerState.emptyState !== "none"
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.pickerState.emptyState === "searching"
            running: visible
            width: 20
            height: 20
        }
        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.pickerState.emptyState === "empty"
            name: root.pickerState.emptySymbol
            size: AppFontScale.scaledSize(34, AppFontScale.level)
            color: Colors.textQuaternary
        }
        Text {
            objectName: "listenPickerStateText"
            anchors.horizontalCenter: parent.horizontalCenter
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            textFormat: Text.PlainText
            text: root.pickerState.emptyState === "searching" ? qsTr("正在搜索中…") : root.pickerState.emptyText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    BusyIndicator {
        objectName: "listenPickerLoading"
        anchors.centerIn: parent
        running: visible
        visible: root.pickerState.showsSpinner
    }
}
