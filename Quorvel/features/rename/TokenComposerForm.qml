import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TokenComposerForm`: builds the new name of a token rule (`kind` music, image or addTime) at
// `index` from named parts: chosen chips (removed by their close button, reordered by dragging
// one onto another) above the tokens still offered (added by a click).
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config
    required property string kind
    // The chosen token being dragged, and the one under the pointer.
    property string dragging: ""
    property string hovered: ""

    readonly property var chosen: root.model.selectedTokens(root.config)

    spacing: 10

    Text {
        text: qsTr("新名称（拖动排序）")
        color: Colors.textPrimary
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        objectName: "chosenTokens"
        width: root.width
        height: Math.max(34, chosenFlow.implicitHeight) + 2 * 8
        radius: 8
        color: Colors.surface
        border.width: 1
        border.color: Colors.border

        Text {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: root.chosen.length === 0
            text: qsTr("点击下方参数组合新名称")
            color: Colors.textTertiaryReadable
            FontScaled.size: 10
        }
        Flow {
            id: chosenFlow
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 8

            Repeater {
                model: root.chosen
                // qmllint disable unqualified
                Item {
                    id: chosenChip
                    required property string modelData
                    // Shown while the chip or the button itself has the keys (Tab goes from the
                    // chip to its button).
                    readonly property bool showsClose: root.hovered === chosenChip.modelData || chosenChip.activeFocus
                                                       || removeToken.activeFocus
                    width: chip.width + 5
                    height: chip.height + 5
                    // Keyboard users take a token out with Delete.
                    activeFocusOnTab: true
                    Keys.onDeletePressed: root.model.removeToken(root.index, chosenChip.modelData)
                    Accessible.role: Accessible.ListItem
                    Accessible.name: qsTr(root.model.tokenLabel(root.kind, chosenChip.modelData))
                    Drag.active: dragHandler.active
                    Drag.mimeData: { "text/plain": chosenChip.modelData }
                    Drag.dragType: Drag.Automatic
                    Drag.supportedActions: Qt.MoveAction

                    TokenChip {
                        id: chip
                        y: 5
                        model: root.model
                        kind: root.kind
                        token: chosenChip.modelData
                    }
                    HoverHandler {
                        onHoveredChanged: root.hovered = hovered ? chosenChip.modelData
                                                                 : (root.hovered === chosenChip.modelData ? "" : root.hovered)
                    }
                    DragHandler {
                        id: dragHandler
                        target: null
                        onActiveChanged: if (active) root.dragging = chosenChip.modelData
                    }
                    DropArea {
                        anchors.fill: parent
                        keys: ["text/plain"]
                        onEntered: root.model.moveToken(root.index, root.dragging, chosenChip.modelData)
                        onDropped: (drop) => { root.dragging = ""; drop.accept(Qt.MoveAction) }
                    }
                    AbstractButton {
                        id: removeToken
                        objectName: "removeToken"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        visible: chosenChip.showsClose
                        implicitWidth: AppFontScale.scaledSize(15, AppFontScale.level)
                        implicitHeight: implicitWidth
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("删除") + " " + qsTr(root.model.tokenLabel(root.kind, chosenChip.modelData))
                        onClicked: root.model.removeToken(root.index, chosenChip.modelData)
                        background: FocusFrame {}
                        contentItem: SystemSymbol {
                            name: "xmark.circle.fill"
                            size: AppFontScale.scaledSize(15, AppFontScale.level)
                            color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.55)
                        }
                    }
                }
            }
        }
    }
    Text {
        visible: root.kind === "music" || root.kind === "image"
        text: root.kind === "music" ? qsTr("注：当文件不为音频或参数无法获取时，添加不生效。")
                                    : qsTr("注：当文件不为图片或参数无法获取时，添加不生效。")
        width: root.width
        wrapMode: Text.Wrap
        color: Colors.dangerText
        FontScaled.size: 10
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        topPadding: 2
        text: root.kind === "music" ? qsTr("音频参数（点击添加）")
            : root.kind === "image" ? qsTr("图像参数（点击添加）") : qsTr("日期&时间（点击添加）")
        color: Colors.textPrimary
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Flow {
        width: root.width
        spacing: 8
        Repeater {
            model: root.model.availableTokens(root.kind, root.config)
            AbstractButton {
                id: offered
                required property string modelData
                implicitWidth: offered.implicitContentWidth
                implicitHeight: offered.implicitContentHeight
                Accessible.role: Accessible.Button
                Accessible.name: qsTr(root.model.tokenLabel(root.kind, offered.modelData))
                onClicked: root.model.addToken(root.index, offered.modelData)
                // Over the chip, which fills the button.
                FocusFrame {
                    radius: 8
                    z: 1
                }
                contentItem: TokenChip {
                    model: root.model
                    kind: root.kind
                    // qmllint enable unqualified
                    token: offered.modelData
                }
            }
        }
    }
}
