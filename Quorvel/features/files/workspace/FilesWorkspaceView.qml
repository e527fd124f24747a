import QtQuick
import Quorvel

// `FilesWorkspaceView`: the all-files page as one to four panes in the stored arrangement,
// 2 points apart over the dividers' colour. A click anywhere in a pane makes it the active
// pane (without taking the click from the pane); with several panes the active one is outlined
// in the accent colour. Each pane shows `paneContent`, which is given `workspace`, `paneIndex`,
// `paneModel` (its FilesViewModel) and `handlesGlobalCommands` (whether it is the active pane).
// A layout chosen in a pane's layout popover (`chooseLayout`) makes the panes anew: the keys go
// to the active pane's layout button, as they go back to a menu's trigger. Tab that moves the
// active pane takes the keys to that pane's list.
Rectangle {
    id: root

    objectName: "filesWorkspaceView"
    required property FilesWorkspaceModel model
    property Component paneContent: null

    color: Colors.outline
    Component.onCompleted: root.model.start()

    function chooseLayout(raw, byKeys) {
        keysToLayoutButton.marked = byKeys;
        keysToLayoutButton.given = false;
        keysToLayoutButton.running = true;
        root.model.setLayout(raw);
        afterLayout.restart();
    }
    // A layout button of a pane says it shows (`button`), or null once the new layout is set: while
    // the keys are to be given, the active pane's shown button has them. Its pane's file screen
    // lays out its toolbar once it has its width: the button that shows first (the wide
    // toolbar's) may hide again for the compact one, which then takes the keys over.
    function takeKeysIfPending(button) {
        if (!keysToLayoutButton.running)
            return;
        const pane = panes.itemAt(root.model.activePane);
        const found = button ?? (pane ? root.layoutButtonIn(pane) : null);
        if (!found || !found.visible || !pane || !root.holds(pane, found))
            return;
        const now = root.Window.activeFocusItem;
        if (now === found)
            return;
        // Keys on another control were taken there: outside the pane, or anywhere once the
        // button had them (Tab went on from it). Only a button that went away with the keys
        // hands them on.
        if (now && now.visible && now.activeFocusOnTab && now.objectName !== "paneLayoutButton"
                && (keysToLayoutButton.given || !root.holds(pane, now))) {
            keysToLayoutButton.stop();
            return;
        }
        found.forceActiveFocus(keysToLayoutButton.marked ? Qt.TabFocusReason : Qt.OtherFocusReason);
        keysToLayoutButton.given = true;
    }
    function holds(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true;
        }
        return false;
    }
    // The shown layout button below `item`, if any.
    function layoutButtonIn(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (!child.visible)
                continue;
            if (child.objectName === "paneLayoutButton")
                return child;
            const found = root.layoutButtonIn(child);
            if (found)
                return found;
        }
        return null;
    }
    // Tab moved the active pane: the keys go with it, to its list (they stayed on the row of the
    // pane left behind). `content` is the pane's content as made (it may offer takeKeysToBody).
    function keysToBody(content) {
        keysToLayoutButton.stop();
        if (content && content.takeKeysToBody)
            content.takeKeysToBody();
    }
    // While it runs, the keys go to the active pane's layout button as it shows.
    Timer {
        id: keysToLayoutButton
        property bool marked: false
        // The keys reached a layout button of the new layout.
        property bool given: false
        interval: 2000
    }
    // The next turn after a layout is set: its panes stand then.
    Timer {
        id: afterLayout
        interval: 0
        onTriggered: root.takeKeysIfPending(null)
    }

    FilesPaneLayoutGrid {
        id: grid
        objectName: "paneGrid"
        anchors.fill: parent
        layout: root.model.layout
        spacing: 2

        // qmllint disable unqualified
        Repeater {
            id: panes
            model: root.model.paneCount

            Rectangle {
                id: pane
                required property int index
                objectName: "pane" + pane.index
                color: Colors.windowBackground
                clip: true

                Connections {
                    target: root.model
                    function onActivePaneCycled() {
                        if (pane.index === root.model.activePane)
                            root.keysToBody(content.item);
                    }
                }

                Loader {
                    id: content
                    anchors.fill: parent
                    sourceComponent: root.paneContent
                }
                Binding {
                    target: content.item
                    when: content.status === Loader.Ready
                    property: "workspace"
                    value: root.model
                }
                Binding {
                    target: content.item
                    when: content.status === Loader.Ready
                    property: "paneIndex"
                    value: pane.index
                }
                Binding {
                    target: content.item
                    when: content.status === Loader.Ready
                    property: "paneModel"
                    value: root.model.paneModel(pane.index)
                }
                Binding {
                    target: content.item
                    when: content.status === Loader.Ready
                    property: "handlesGlobalCommands"
                    value: pane.index === root.model.activePane
                }
                // A press anywhere in the pane makes it the active one. The catcher only
                // watches the window's presses: a handler on an item above the content kept
                // the pane's own buttons from getting theirs.
                MouseDownCatcher {
                    anchors.fill: parent
                    onMouseDown: root.model.activePane = pane.index
                }
                Rectangle {
                    objectName: "activeOutline" + pane.index
                    anchors.fill: parent
                    anchors.margins: 1
                    visible: !root.model.isSingle && pane.index === root.model.activePane
                    color: "transparent"
                    border.width: 2
                    border.color: Colors.accent
                }
            }
        }
    }
    // qmllint enable unqualified
}
