import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BreadcrumbView`: the pane's path bar, 38 points high: crumbs from the root to the shown
// folder (the current one semibold in the accent colour), the levels after the root collapsed
// into "..." when they do not fit, and between two elements a chevron that opens the sub-folders
// of the crumb before it. Crumbs other than the current one take internal move drops.
Item {
    id: root

    required property BreadcrumbViewModel model

    implicitWidth: 600
    implicitHeight: 38
    Binding {
        target: root.model
        property: "availableWidth"
        value: root.width
    }

    Row {
        objectName: "crumbRow"
        height: parent.height

        Repeater {
            model: root.model.elements
            // qmllint disable unqualified
            delegate: Row {
                id: element
                required property var modelData
                required property int index
                height: root.height

                CrumbSeparator {
                    id: separator
                    visible: element.index >= 1
                    anchors.verticalCenter: parent.verticalCenter
                    bar: root.model
                    parentId: element.modelData.parentId ?? ""
                    highlightId: element.modelData.highlightId ?? ""
                    help: element.modelData.separatorHelp ?? ""
                }
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: element.modelData.kind === "node" ? crumbComponent : ellipsisComponent
                }
                Component {
                    id: crumbComponent
                    CrumbItem {
                        bar: root.model
                        // The crumbs are shown even where two do not fit (a narrow pane, a
                        // larger text size): the last one ends cut at the bar's end.
                        room: element.index === root.model.elements.length - 1
                              ? root.width - element.x - (separator.visible ? separator.width : 0) : Infinity
                        nodeId: element.modelData.id
                        name: element.modelData.name ?? ""
                        isCurrent: element.modelData.isCurrent === true
                    }
                }
                Component {
                    id: ellipsisComponent
                    EllipsisCrumb {
                        bar: root.model
                        hidden: element.modelData.hidden ?? []
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    // ---- one crumb
    component CrumbItem: AbstractButton {
        id: crumb
        required property var bar
        property string nodeId
        property string name
        property bool isCurrent: false
        property bool dropTargeted: false
        // The width the bar leaves the crumb.
        property real room: Infinity
        readonly property bool hoveringCrumb: crumb.hovered && !crumb.isCurrent

        objectName: "crumb-" + crumb.nodeId
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
        bottomPadding: 3
        // The name at its own width, at most 150 and what the bar leaves it, but never less than
        // about one character (its ellipsis).
        implicitWidth: Math.min(contentItem.implicitWidth, 150,
                                Math.max(crumb.room - leftPadding - rightPadding, AppFontScale.scaledSize(13, AppFontScale.level)))
                       + leftPadding + rightPadding
        Accessible.role: Accessible.Button
        Accessible.name: crumb.name
        onClicked: crumb.bar.navigate(crumb.nodeId)

        contentItem: Text {
            objectName: "crumbName"
            text: crumb.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.weight: crumb.isCurrent ? Font.DemiBold : Font.Normal
            color: crumb.isCurrent || crumb.dropTargeted || crumb.hoveringCrumb ? Colors.accentText : Colors.textSecondaryReadable
            FontScaled.size: 13
        }
        background: Rectangle {
            radius: crumb.dropTargeted ? 4 : 6
            color: crumb.dropTargeted ? Colors.accentTintStrong : crumb.hoveringCrumb ? Colors.hoverFill : "transparent"
            border.width: crumb.dropTargeted ? 1 : 0
            border.color: Colors.accent
            FocusFrame {
                radius: 6
                shown: crumb.visualFocus && !crumb.dropTargeted
            }
            Behavior on color {
                ColorAnimation {
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }
        }
        AppHelp {
            text: crumb.name
        }

        // The move badge above a crumb under a drag from this pane.
        Rectangle {
            objectName: "crumbMoveBadge"
            readonly property string text: crumb.dropTargeted ? crumb.bar.moveBadgeText(crumb.name) : ""
            visible: text.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: -26
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.75)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: parent.text
                color: Colors.white
                FontScaled.size: 11
            }
        }

        DropArea {
            anchors.fill: parent
            enabled: !crumb.isCurrent
            keys: ["application/x-quorvel-internal-file-move"]
            onEntered: function (drag) {
                drag.accepted = crumb.bar.acceptsDrag(drag.formats, drag.source !== null);
                crumb.dropTargeted = drag.accepted;
            }
            onExited: crumb.dropTargeted = false
            onDropped: function (drop) {
                crumb.dropTargeted = false;
                const payload = drop.getDataAsString("application/x-quorvel-internal-file-move");
                drop.accepted = crumb.bar.dropOnCrumb(crumb.nodeId, crumb.name, drop.formats, payload,
                                                      drop.source !== null);
            }
        }
    }

    // ---- the ellipsis with the hidden levels
    component EllipsisCrumb: AbstractButton {
        id: ellipsis
        required property var bar
        property var hidden: []

        objectName: "crumbEllipsis"
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
        bottomPadding: 3
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: qsTr("显示被折叠的层级")
        onClicked: hiddenMenu.open()
        background: FocusFrame {}
        contentItem: Text {
            text: qsTr("...")
            color: Colors.textSecondaryReadable
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 13
        }
        AppHelp {
            text: qsTr("显示被折叠的层级")
        }

        Menu {
            id: hiddenMenu
            title: qsTr("折叠层级菜单")
            objectName: "crumbEllipsisMenu"
            y: ellipsis.height
            Instantiator {
                model: ellipsis.hidden
                // qmllint disable unqualified
                delegate: MenuItem {
                    required property var modelData
                    objectName: "crumbHidden-" + modelData.id
                    text: modelData.name
                    onTriggered: ellipsis.bar.navigate(modelData.id)
                }
                // qmllint enable unqualified
                onObjectAdded: function (index, object) { hiddenMenu.insertItem(index, object); }
                onObjectRemoved: function (index, object) { hiddenMenu.removeItem(object); }
            }
        }
    }
}
