import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The more drawer: the three switches (remember position, skip all silence, skip leading
// silence) and the rows that open the equaliser, the sleep picker and the file card.
AudioDrawer {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState

    objectName: "audioMoreDrawer"
    open: root.viewState.showMore
    title: qsTr("更多")
    onCloseRequested: root.viewState.showMore = false

    // qmllint disable deferred-property-id
    component MoreRow: Button {
        id: moreRow

        property string asset
        property string subtitle
        property var switchOn: undefined
        property string trailingText: ""

        width: parent.width
        height: column.implicitHeight + 28
        leftPadding: 20
        rightPadding: 20
        Accessible.name: text
        Accessible.description: subtitle
        background: Rectangle { color: moreRow.activeFocus ? Qt.rgba(1, 1, 1, 0.06) : "transparent" }
        contentItem: Item {
            ClientIcon {
                id: icon
                width: 36
                anchors.verticalCenter: parent.verticalCenter
                asset: moreRow.asset
                size: 20
                color: Qt.rgba(1, 1, 1, 0.8)
            }
            // The texts end 12 points before what the row ends with (its switch, countdown or
            // chevron) and wrap onto more lines there.
            Column {
                id: column
                anchors { left: icon.right; leftMargin: 14; right: parent.right; verticalCenter: parent.verticalCenter }
                anchors.rightMargin: 12 + (toggle.visible ? toggle.width : trailing.visible ? trailing.width : chevron.width)
                spacing: 2
                Text { objectName: "audioMoreRowTitle"; width: parent.width; wrapMode: Text.WordWrap; text: moreRow.text; color: "white"; FontScaled.size: 14 }
                Text { objectName: "audioMoreRowSubtitle"; width: parent.width; wrapMode: Text.WordWrap; text: moreRow.subtitle; color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 12 }
            }
            Rectangle {
                id: toggle
                objectName: "audioMoreRowSwitch"
                visible: moreRow.switchOn !== undefined
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: 40; height: 22; radius: 11
                color: moreRow.switchOn ? Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1) : Qt.rgba(1, 1, 1, 0.15)
                Rectangle {
                    width: 16; height: 16; radius: 8; color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                    x: moreRow.switchOn ? 21 : 3
                    Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                }
            }
            Text {
                id: trailing
                visible: moreRow.switchOn === undefined && moreRow.trailingText.length > 0
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: moreRow.trailingText
                color: Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1)
                font.family: "monospace"
                FontScaled.size: 13
            }
            ClientIcon {
                id: chevron
                visible: moreRow.switchOn === undefined && moreRow.trailingText.length === 0
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                asset: "client_arrow_right"
                size: 12
                color: Qt.rgba(1, 1, 1, 0.3)
            }
        }
    }
    // qmllint enable deferred-property-id

    Column {
        anchors.fill: parent

        MoreRow {
            objectName: "audioRememberRow"
            asset: "client_recently"; text: qsTr("记住播放位置"); subtitle: qsTr("下次打开从上次进度继续")
            switchOn: root.model.rememberPosition
            onClicked: root.model.toggleRememberPosition()
        }
        MoreRow {
            objectName: "audioSkipSilenceRow"
            asset: "client_skip_silence"; text: qsTr("跳过所有静音"); subtitle: qsTr("自动跳过全部静音片段")
            switchOn: root.model.skipSilence
            onClicked: root.model.toggleSkipSilence()
        }
        MoreRow {
            objectName: "audioSkipIntroRow"
            asset: "client_skip_intro"; text: qsTr("跳过片头静音"); subtitle: qsTr("自动跳过开头静音")
            switchOn: root.model.skipIntroSilence
            onClicked: root.model.toggleSkipIntroSilence()
        }
        MoreRow {
            objectName: "audioEqualizerRow"
            asset: "client_manage"; text: qsTr("均衡器")
            subtitle: (root.viewState.revision >= 0 ? root.viewState.equalizer.subtitle() : "")
            onClicked: root.viewState.openMoreEqualizer()
        }
        MoreRow {
            objectName: "audioSleepRow"
            asset: "client_time"; text: qsTr("定时关闭")
            subtitle: (root.viewState.revision >= 0 ? root.viewState.sleep.subtitle() : "")
            trailingText: (root.viewState.revision >= 0 ? root.viewState.sleep.remainingText() : "")
            onClicked: root.viewState.sleep.open()
        }
        MoreRow {
            objectName: "audioFilePropsRow"
            asset: "client_info"; text: qsTr("文件属性"); subtitle: qsTr("查看当前音频文件信息")
            onClicked: root.viewState.openMoreFileProps()
        }
    }
}
