import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesPaneLayoutButton`: the toolbar button that chooses the workspace's arrangement. Its
// popover shows the twelve arrangements as small drawings; choosing one writes it through the
// workspace (which keeps the active pane in range) and closes the popover. A new layout makes its
// panes anew, this button with them: the workspace view that holds it gives the keys to the
// active pane's layout button then (with its mark when the keyboard opened the popover).
AbstractButton {
    id: root

    objectName: "paneLayoutButton"
    required property FilesWorkspaceModel workspace
    property bool show: false
    // Whether the popover was opened from the keyboard (the button showed its mark).
    property bool openedByKeys: false

    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    hoverEnabled: true

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("窗格布局")

    onClicked: root.show = !root.show
    // A key that presses the button opens the popover from the keyboard too (the button may have
    // the keys without its mark, given back after a click).
    property bool pressedByKey: false
    Keys.onPressed: (event) => {
        root.pressedByKey = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
        event.accepted = false;
    }
    onShowChanged: {
        if (root.show)
            root.openedByKeys = root.visualFocus || root.pressedByKey;
        root.pressedByKey = false;
        root.show ? popover.open() : popover.close();
    }

    // The workspace view this button stands in, if any (it has `chooseLayout`).
    function workspaceView() {
        for (let item = root.parent; item; item = item.parent) {
            if (item.objectName === "filesWorkspaceView")
                return item;
        }
        return null;
    }
    // Made anew with the panes of a chosen layout, it may be the one to have the keys.
    onVisibleChanged: {
        const view = root.visible ? root.workspaceView() : null;
        if (view)
            view.takeKeysIfPending(root);
    }
    function choose(raw) {
        const byKeys = root.openedByKeys;
        const view = root.workspaceView();
        root.show = false;
        if (view)
            view.chooseLayout(raw, byKeys);
        else
            root.workspace.setLayout(raw);
    }

    background: Rectangle {
        radius: 8
        color: root.hovered || root.show ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: "client_double_column"
            size: 18
            color: Colors.iconSecondary
        }
    }
    AppHelp {
        text: qsTr("窗格布局")
    }

    // A choice of the popover: the keys move between them as in a menu (PlainMenuItem), and the
    // layout in use is the one marked (and the one the keys start at).
    component LayoutChoice: PlainMenuItem {
        id: choice
        property var layout
        property bool current: false
        objectName: "layoutChoice_" + choice.layout.raw
        currentChoice: choice.current
        implicitWidth: 52
        implicitHeight: 40
        padding: 4
        hoverEnabled: true
        Accessible.role: Accessible.MenuItem
        Accessible.name: qsTr(choice.layout.title)
        Accessible.checkable: true
        Accessible.checked: choice.current
        // The button's own state says the same: once a screen reader is on, a button sets its
        // accessible state from it over what is declared. A press toggles it, and the binding is
        // made again at once: only the layout in use is checked.
        checkable: true
        checked: choice.current
        onToggled: choice.checked = Qt.binding(() => choice.current)

        background: Rectangle {
            radius: 6
            color: choice.current ? Colors.accentTint : (choice.hovered ? Colors.hoverFill : "transparent")
            border.width: choice.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item {
            // qmllint disable unqualified
            Repeater {
                model: choice.layout.frames

                Rectangle {
                    required property rect modelData
                    x: modelData.x * parent.width + 1
                    y: modelData.y * parent.height + 1
                    width: modelData.width * parent.width - 2
                    height: modelData.height * parent.height - 2
                    radius: 2
                    color: "transparent"
                    border.width: 1.5
                    border.color: choice.current ? Colors.accent : Colors.iconSecondary
                }
            }
            // qmllint enable unqualified
        }
        AppHelp {
            text: qsTr(choice.layout.title)
        }
    }

    Popup {
        id: popover
        objectName: "paneLayoutPopover"
        // Its name on the bus (it draws no heading).
        readonly property string dialogName: qsTr("窗格布局")
        focus: true
        // Centred under the button, and kept inside the window near its edges.
        x: Math.round((root.width - popover.width) / 2)
        y: root.height + 4
        margins: 8
        padding: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.show = false

        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        contentItem: Grid {
            columns: 4
            spacing: 6

            // qmllint disable unqualified
            Repeater {
                model: root.workspace.layouts

                LayoutChoice {
                    required property var modelData
                    layout: modelData
                    current: modelData.raw === root.workspace.layout
                    onClicked: root.choose(modelData.raw)
                }
            }
            // qmllint enable unqualified
        }
    }
}
