import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.searchField`: the search icon, the field bound to the pane's `searchText` and,
// while there is text, the clear button, in a capsule of the field colour 130 to 210 points
// wide and 32 high. Presses in and around it go to the screen's rules (a press in the field
// may open the history panel, one elsewhere closes it); the history panel hangs 38 points
// below the field's top edge.
Item {
    id: root

    required property FilesScreen view
    required property FilesViewModel model

    objectName: "searchField"
    implicitWidth: 210
    implicitHeight: 32

    WeakViewBox {
        id: panelBox
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Colors.cardBackground
    }
    MouseDownCatcher {
        anchors.fill: parent
        ignoreBox: panelBox
        onMouseDown: root.view.searchField.searchFieldMouseDown()
        onMouseDownOutside: root.view.searchField.searchFieldMouseDownOutside()
    }
    ClientIcon {
        id: icon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        asset: "client_search"
        size: 16
        color: Colors.textTertiary
    }
    TextField {
        id: field
        objectName: "searchInput"
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 8 : 12
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        background: null
        color: Colors.textPrimary
        placeholderTextColor: Colors.textTertiaryReadable
        placeholderText: root.model.search.isSearchResult ? qsTr("搜索结果") : qsTr("搜索文件")
        text: root.model.search.searchText
        FontScaled.size: 13
        Accessible.role: Accessible.EditableText
        Accessible.name: field.placeholderText
        onTextEdited: root.model.search.searchText = field.text
        onAccepted: root.view.searchField.submitSearchFromField()
        onActiveFocusChanged: if (field.activeFocus !== root.view.searchField.searchFocused) root.view.searchField.searchFocused = field.activeFocus
    }
    AbstractButton {
        id: clear
        objectName: "searchClear"
        visible: root.model.search.searchText.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: AppFontScale.scaledSize(13, AppFontScale.level)
        implicitHeight: AppFontScale.scaledSize(13, AppFontScale.level)
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("清空")
        onClicked: root.view.searchField.clearSearchField()
        contentItem: SystemSymbol {
            name: "xmark.circle.fill"
            size: AppFontScale.scaledSize(13, AppFontScale.level)
            color: Colors.textTertiary
        }
        AppHelp {
            text: qsTr("清空")
        }
    }
    Connections {
        target: root.model.search
        function onSearchTextChanged() { root.view.searchField.searchTextDidChange(root.model.search.searchText) }
    }
    Connections {
        target: root.view.searchField
        function onChanged() {
            if (root.view.searchField.searchFocused && !field.activeFocus)
                field.forceActiveFocus();
            else if (!root.view.searchField.searchFocused && field.activeFocus)
                field.focus = false;
        }
    }

    // `FilesView.searchHistoryOverlay`: the history card, centred under the field.
    Popup {
        id: historyPopup
        objectName: "searchHistoryPopup"
        x: Math.round((root.width - historyPopup.width) / 2)
        y: 38
        padding: 0
        focus: false
        closePolicy: Popup.NoAutoClose
        visible: root.view.searchField.showSearchHistory && root.visible && root.view.searchHistoryModel !== null

        background: Item {
            ViewBoundsReporter {
                anchors.fill: parent
                box: panelBox
            }
            // The shadow: black at 18 %, radius 14, 6 points down.
            // qmllint disable unqualified
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    anchors.fill: parent
                    anchors.margins: -(index + 1) * 3
                    anchors.topMargin: 6 - (index + 1) * 3
                    radius: 12 + (index + 1) * 3
                    color: Colors.black
                    opacity: 0.045
                }
            }
            // qmllint enable unqualified
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Colors.surface
                border.width: 1
                border.color: Colors.outline
            }
        }
        // qmllint disable unqualified
        contentItem: Loader {
            active: root.view.searchHistoryModel !== null
            sourceComponent: SearchHistoryPanel {
                model: root.view.searchHistoryModel
            }
        }
        // qmllint enable unqualified
        Connections {
            target: root.view.searchHistoryModel
            function onPicked() { root.view.searchField.hideSearchHistory() }
        }
    }
}
