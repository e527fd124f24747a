import QtQuick
import Quorvel

// `CloudTaskRow`: one task of the table: type icon, name, size and age; the status label or the
// progress; the action buttons its state offers. A click beside the buttons selects or
// deselects the task; "删除" asks the screen through `deleteRequested`.
Item {
    id: root

    required property CloudTaskRows rows
    required property int index
    required property string infoHash
    required property string name
    required property string detail
    required property string icon
    required property bool showsProgress
    required property real barValue
    required property string percentText
    required property string statusIcon
    required property string statusText
    required property int statusTone
    required property var actionKeys
    required property bool selected

    // The action column's width, the same in every row and the header (the table's).
    property real actionsWidth: 168

    signal deleteRequested(string infoHash)

    readonly property color statusColor: root.statusTone === CloudTaskRows.ToneSuccess ? Colors.success
                                       : root.statusTone === CloudTaskRows.ToneDanger ? Colors.red : Colors.textSecondary

    objectName: "taskRow"
    implicitWidth: 800
    implicitHeight: 52
    // Reached by Tab like its buttons; Space selects or deselects it.
    activeFocusOnTab: true
    Keys.onSpacePressed: root.rows.toggleSelected(root.index)
    Accessible.role: Accessible.Row
    Accessible.name: root.name
    Accessible.selected: root.selected

    Component.onCompleted: root.rows.rowShown(root.index)
    // A list that reuses its rows hands this one another task.
    ListView.onReused: root.rows.rowShown(root.index)

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: root.rows.toggleSelected(root.index)
    }

    // Opaque, the tints laid over the table's background beforehand: the software renderer
    // scrolls rows with an opaque fill several times faster than see-through ones. The row's
    // texts are painted with the fill, in one picture.
    RowCanvas {
        id: canvas
        anchors.fill: parent
        fill: root.selected ? Qt.tint(Colors.windowBackground, Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.08))
                            : hover.hovered ? Qt.tint(Colors.windowBackground, Qt.rgba(0.5, 0.5, 0.5, 0.05))
                            : Colors.windowBackground

        Rectangle {
            anchors.fill: parent
            visible: root.activeFocus
            color: "transparent"
            border.width: 2
            border.color: Colors.accentMuted
        }

        Row {
            x: 16
            width: parent.width - 32
            height: parent.height

            // Icon, name, size and age: all the width the other two columns leave.
            Row {
                id: nameCell
                width: parent.width - statusCell.width - actions.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                // The type icons are few and always there: taken from the image cache, not drawn
                // anew for every row that scrolls in.
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    source: Icons.bundleImage(root.icon, "svg", undefined)
                    sourceSize.width: 36
                    sourceSize.height: 36
                    fillMode: Image.PreserveAspectFit
                    Accessible.ignored: true
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: nameCell.width - 46
                    spacing: 2

                    RowText {
                        objectName: "taskName"
                        width: parent.width
                        text: root.name
                        elide: Text.ElideMiddle
                        color: Colors.textPrimary
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        // qmllint disable unqualified
                        Loader {
                            anchors.fill: parent
                            active: hover.hovered
                            sourceComponent: AppHelp {
                                text: root.name
                            }
                        }
                        // qmllint enable unqualified
                    }
                    RowText {
                        width: parent.width
                        text: root.detail
                        elide: Text.ElideRight
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            // Status label or progress.
            Item {
                id: statusCell
                width: 128
                height: parent.height

                Row {
                    objectName: "taskProgress"
                    visible: root.showsProgress
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    // A plain bar, not a control: every row that scrolls in makes one.
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        height: 4
                        radius: 2
                        color: Colors.subtleFill
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: root.percentText

                        Rectangle {
                            width: parent.width * root.barValue / 100
                            height: parent.height
                            radius: 2
                            color: Colors.accent
                        }
                    }
                    RowText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.percentText
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Row {
                    visible: !root.showsProgress
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 3

                    ClientIcon {
                        visible: root.statusIcon.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        asset: root.statusIcon.length > 0 ? root.statusIcon : "client_info"
                        size: 12
                        color: root.statusColor
                    }
                    RowText {
                        objectName: "taskStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 15
                        text: root.statusText
                        elide: Text.ElideRight
                        color: Colors.readableText(root.statusColor, Colors.scheme)
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            // The actions the task's state offers, at the trailing edge.
            Item {
                id: actions
                width: root.actionsWidth
                height: parent.height

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    // qmllint disable unqualified
                    // One slot per possible key, bound by position: a row reused for another task
                    // rebinds its buttons instead of making new ones.
                    Repeater {
                        model: 6

                        CloudActionButton {
                            required property int index
                            readonly property string key: index < root.actionKeys.length ? root.actionKeys[index] : ""
                            objectName: key.length > 0 ? "action_" + key : ""
                            visible: key.length > 0
                            title: key === "pause" ? qsTr("暂停") : key === "resume" ? qsTr("继续")
                                 : key === "retry" ? qsTr("重试") : key === "view" ? qsTr("查看")
                                 : key === "copy" ? qsTr("复制") : qsTr("删除")
                            iconAsset: key === "pause" ? "client_pause" : key === "resume" ? "client_play"
                                     : key === "retry" ? "client_refresh" : key === "view" ? "client_open_file"
                                     : key === "copy" ? "client_copy" : "client_delete"
                            isPrimary: key === "resume" || key === "retry" || key === "view"
                            onClicked: key === "delete" ? root.deleteRequested(root.infoHash)
                                                        : root.rows.runAction(root.index, key)
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
