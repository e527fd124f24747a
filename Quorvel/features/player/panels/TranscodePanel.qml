import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TranscodePanel`: the card over the picture while the video cannot play yet: the membership
// prompt, a failed transcode, the first query, the queue (with the membership speed-up), the
// transcoding and its end (`card`). The backdrop takes no clicks; the texts are given.
Item {
    id: root

    property string card: ""
    property string queueText: ""
    property string etaLine: ""
    property bool showsEta: false
    property bool accelerated: false
    property bool supportsOriginFile: false
    property string originFailureText: ""

    signal playOrigin()
    signal accelerate()
    signal dismissUpgrade()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    UpgradeGuideView {
        objectName: "upgradeGuide"
        visible: root.card === "upgrade"
        anchors.centerIn: parent
        onDismissed: root.dismissUpgrade()
    }

    // qmllint disable unqualified
    component OriginButton: AbstractButton {
        id: origin
        objectName: "playOriginDirect"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.supportsOriginFile
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("直接播放原文件")
        onClicked: root.playOrigin()
        leftPadding: 14
        rightPadding: 14
        topPadding: 7
        bottomPadding: 7
        contentItem: Text {
            text: qsTr("直接播放原文件")
            color: Qt.rgba(1, 1, 1, 0.75)
            FontScaled.size: 12
        }
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, origin.visualFocus ? 0.8 : 0.2)
        }
    }
    // qmllint enable unqualified
    // A line of the card: centred, wrapping at words within the card's width.
    component Line: Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        objectName: "transcodeCard"
        visible: root.card !== "upgrade" && root.card !== ""
        anchors.centerIn: parent
        // As wide as the state's widest line or button, between 280 and 360; a longer line
        // (English, a larger text size) wraps.
        width: Math.max(280, Math.min(360, content.widest + 56))
        height: content.implicitHeight + 56
        radius: 16
        color: Qt.rgba(28 / 255, 35 / 255, 51 / 255, 0.96)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 56
            spacing: 16

            readonly property real widest: {
                switch (root.card) {
                case "failed":
                    return Math.max(failedLine.implicitWidth, playOrigin.implicitWidth, losslessLine.implicitWidth)
                case "querying":
                    return Math.max(queryingLine.implicitWidth, (root.supportsOriginFile ? queryingOrigin.implicitWidth : 0))
                case "queued":
                    return Math.max(queueLine.implicitWidth, queueEtaLine.implicitWidth, (root.accelerated ? 0 : speedUp.implicitWidth),
                                    (root.supportsOriginFile ? queuedOrigin.implicitWidth : 0))
                case "transcoding":
                    return Math.max(transcodingLine.implicitWidth, transcodingEtaLine.implicitWidth,
                                    (root.supportsOriginFile ? transcodingOrigin.implicitWidth : 0))
                case "done":
                    return doneLine.implicitWidth
                }
                return 0
            }

            // Failed.
            Column {
                visible: root.card === "failed"
                width: parent.width
                spacing: 16
                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "xmark.circle.fill"
                    size: AppFontScale.scaledSize(36, AppFontScale.level)
                    color: Qt.rgba(1, 0, 0, 0.8)
                }
                Column {
                    width: parent.width
                    spacing: 6
                    Line {
                        id: failedLine
                        objectName: "transcodeFailedText"
                        text: qsTr("转码失败，请稍后重试")
                        color: Qt.rgba(1, 1, 1, 0.85)
                        FontScaled.size: 14
                    }
                    Line {
                        objectName: "originFailureText"
                        visible: root.originFailureText.length > 0
                        text: root.originFailureText
                        color: "#FF6B6B"
                        FontScaled.size: 12
                    }
                }
                Column {
                    width: parent.width
                    spacing: 8
                    AbstractButton {
                        id: playOrigin
                        objectName: "playOriginAfterFailure"
                        anchors.horizontalCenter: parent.horizontalCenter
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("播放原文件")
                        onClicked: root.playOrigin()
                        leftPadding: 24
                        rightPadding: 24
                        topPadding: 9
                        bottomPadding: 9
                        contentItem: Text {
                            text: qsTr("播放原文件")
                            color: Colors.white
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                        background: Rectangle {
                            radius: 8
                            color: Colors.accentFill
                            border.width: playOrigin.visualFocus ? 1 : 0
                            border.color: Colors.white
                        }
                    }
                    Line {
                        id: losslessLine
                        text: qsTr("原文件为无损画质")
                        color: Qt.rgba(1, 1, 1, 0.5)
                        FontScaled.size: 11
                    }
                }
            }

            // Querying.
            Column {
                visible: root.card === "querying"
                width: parent.width
                spacing: 16
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                    palette.dark: Colors.white
                    Accessible.ignored: true
                }
                Line {
                    id: queryingLine
                    text: qsTr("正在查询转码状态…")
                    color: Qt.rgba(1, 1, 1, 0.85)
                    FontScaled.size: 14
                }
                OriginButton { id: queryingOrigin }
            }

            // Queued.
            Column {
                visible: root.card === "queued"
                width: parent.width
                spacing: 16
                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "clock.fill"
                    size: AppFontScale.scaledSize(32, AppFontScale.level)
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Column {
                    width: parent.width
                    spacing: 6
                    Line {
                        id: queueLine
                        objectName: "queueText"
                        text: root.queueText
                        color: Colors.white
                        font.weight: Font.Medium
                        FontScaled.size: 15
                    }
                    Line {
                        id: queueEtaLine
                        objectName: "queueEta"
                        text: root.etaLine
                        color: Qt.rgba(1, 1, 1, 0.65)
                        FontScaled.size: 13
                    }
                }
                AbstractButton {
                    id: speedUp
                    objectName: "accelerateButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !root.accelerated
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("VIP加速")
                    onClicked: root.accelerate()
                    leftPadding: 20
                    rightPadding: 20
                    topPadding: 9
                    bottomPadding: 9
                    contentItem: Row {
                        spacing: 4
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "bolt.fill"
                            size: AppFontScale.scaledSize(13, AppFontScale.level)
                            color: Qt.rgba(28 / 255, 35 / 255, 51 / 255, 1)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("VIP加速")
                            color: Qt.rgba(28 / 255, 35 / 255, 51 / 255, 1)
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                    }
                    background: Rectangle {
                        radius: 8
                        color: Colors.gold
                        border.width: speedUp.visualFocus ? 1 : 0
                        border.color: Colors.white
                    }
                }
                Row {
                    objectName: "acceleratedLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.accelerated
                    spacing: 4
                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "bolt.fill"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.gold
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("已VIP加速")
                        color: Colors.gold
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                OriginButton { id: queuedOrigin }
            }

            // Transcoding.
            Column {
                visible: root.card === "transcoding"
                width: parent.width
                spacing: 16
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                    palette.dark: Colors.accent
                    Accessible.ignored: true
                }
                Column {
                    width: parent.width
                    spacing: 6
                    Line {
                        id: transcodingLine
                        text: qsTr("正在转码中…")
                        color: Colors.white
                        font.weight: Font.Medium
                        FontScaled.size: 15
                    }
                    Line {
                        id: transcodingEtaLine
                        objectName: "transcodingEta"
                        visible: root.showsEta
                        text: root.etaLine
                        color: Qt.rgba(1, 1, 1, 0.65)
                        FontScaled.size: 13
                    }
                }
                OriginButton { id: transcodingOrigin }
            }

            // Done.
            Column {
                visible: root.card === "done"
                width: parent.width
                spacing: 16
                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "checkmark.circle.fill"
                    size: AppFontScale.scaledSize(36, AppFontScale.level)
                    color: Qt.rgba(0, 0.8, 0, 0.85)
                }
                Line {
                    id: doneLine
                    text: qsTr("转码完成，即将开始播放")
                    color: Qt.rgba(1, 1, 1, 0.85)
                    FontScaled.size: 14
                }
            }
        }
    }
}
