import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `VideoTitlebarButtons`: the row at the top trailing corner of the regular player window: the
// stream's load speed and the toggles of the three side panels. It shows and fades with the
// controls, and stays while a panel is open; hidden, it takes no clicks.
Item {
    id: root

    required property VideoPlayerModel model
    required property VideoPlayerWindowState viewState
    readonly property bool shown: root.model.panels.controlsVisible || root.model.panels.activePanel !== ""

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    opacity: root.shown ? 1 : 0
    enabled: root.shown
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "loadSpeed"
            anchors.verticalCenter: parent.verticalCenter
            width: 76
            rightPadding: 2
            horizontalAlignment: Text.AlignRight
            text: root.viewState.revision >= 0 ? root.viewState.texts.speedText() : ""
            color: Qt.rgba(1, 1, 1, 0.85)
            font.weight: Font.Medium
            FontScaled.size: 12
            FontScaled.scaled: false
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            AppHelp { text: qsTr("加载速度") }
        }
        Repeater {
            model: [
                { panel: "subtitle", asset: "client_video_captions", size: 11, help: "字幕" },
                { panel: "playlist", asset: "client_video_play_list", size: 13, help: "选集" },
                { panel: "more", asset: "client_more", size: 15, help: "更多" }
            ]
            // qmllint disable unqualified
            AbstractButton {
                id: toggle
                required property var modelData
                readonly property bool lit: root.model.panels.activePanel === toggle.modelData.panel
                                            || (toggle.modelData.panel === "subtitle" && root.viewState.revision >= 0
                                                && root.viewState.subtitleSelected())
                objectName: "titlebar_" + toggle.modelData.panel
                implicitWidth: 30
                implicitHeight: 24
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr(toggle.modelData.help)
                onClicked: root.model.panels.activePanel = root.model.panels.activePanel === toggle.modelData.panel ? "" : toggle.modelData.panel
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: toggle.visualFocus ? 1 : 0
                    border.color: Colors.white
                }
                contentItem: Item {
                    ClientIcon {
                        anchors.centerIn: parent
                        asset: toggle.modelData.asset
                        size: toggle.modelData.size
                        color: toggle.lit ? Colors.accent : Qt.rgba(1, 1, 1, 0.85)
                    }
                }
                AppHelp { text: qsTr(toggle.modelData.help) }
            }
            // qmllint enable unqualified
        }
    }
}
