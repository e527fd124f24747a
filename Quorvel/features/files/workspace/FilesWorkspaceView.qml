import QtQuick
import Quorvel

// `FilesWorkspaceView`: the all-files page as one to four panes in the stored arrangement,
// 2 points apart over the dividers' colour. A click anywhere in a pane makes it the active
// pane (without taking the click from the pane); with several panes the active one is outlined
// in the accent colour. Each pane shows `paneContent`, which is given `workspace`, `paneIndex`,
// `paneModel` (its FilesViewModel) and `handlesGlobalCommands` (whether it is the active pane).
Rectangle {
    id: root

    required property FilesWorkspaceModel model
    property Component paneContent: null

    color: Colors.outline
    Component.onCompleted: root.model.start()

    FilesPaneLayoutGrid {
        id: grid
        objectName: "paneGrid"
        anchors.fill: parent
        layout: root.model.layout
        spacing: 2

        // qmllint disable unqualified
        Repeater {
            model: root.model.paneCount

            Rectangle {
                id: pane
                required property int index
                objectName: "pane" + pane.index
                color: Colors.windowBackground
                clip: true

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
