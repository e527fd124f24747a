import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `OnboardingView`: two pages of introduction, the page dots and one button, in a fixed frame
// of 400 by 520.
Rectangle {
    id: root

    required property OnboardingViewModel model

    readonly property bool onLastPage: root.model.step === root.model.lastStep

    implicitWidth: 400
    implicitHeight: 520
    color: Colors.windowBackground

    component PageTitle: Text {
        anchors.horizontalCenter: parent.horizontalCenter
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 22
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    component PageText: Text {
        id: pageText

        width: parent.width - 2 * 8
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: metrics.height + 4
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        FontMetrics {
            id: metrics

            font: pageText.font
        }
    }

    component Page: Item {
        required property int pageIndex
        required property int step
        default property alias contents: column.data

        anchors.fill: parent
        opacity: step === pageIndex ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        Column {
            id: column

            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 18
        }
    }

    Column {
        x: 40
        width: parent.width - 2 * 40
        height: parent.height

        Item {
            id: pages

            width: parent.width
            height: parent.height - dots.height - 18 - button.height - 26

            Page {
                objectName: "welcomePage"
                pageIndex: 0
                step: root.model.step

                BundleImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "zarnlogo"
                    size: 72
                }
                PageTitle {
                    text: qsTr("欢迎使用 Quorvel")
                }
                PageText {
                    text: qsTr("你的 Zarn 网盘 Mac 客户端：文件管理、上传下载、在线视频播放，一站搞定。")
                }
                Text {
                    objectName: "versionLine"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.versionLine
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Page {
                objectName: "readyPage"
                pageIndex: 1
                step: root.model.step

                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "checkmark.circle.fill"
                    size: AppFontScale.scaledSize(64, AppFontScale.level)
                    color: Colors.success
                }
                PageTitle {
                    text: qsTr("准备就绪")
                }
                PageText {
                    text: qsTr("登录你的 Zarn 账号即可开始使用。下载的文件默认保存到「下载」文件夹。")
                }
            }
        }

        Row {
            id: dots

            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Accessible.ignored: true

            // Qt 6.4's qmllint reads the ids of this file inside a delegate with required
            // properties as unqualified; they resolve, and the screen tests fail on any that
            // does not.
            // qmllint disable unqualified
            Repeater {
                model: root.model.lastStep + 1

                Rectangle {
                    id: dot

                    required property int index
                    // 1 on the page shown; a change of page fades it, a change of scheme
                    // recolours at once.
                    property real highlight: root.model.step === index ? 1 : 0

                    objectName: "pageDot" + index
                    width: 7
                    height: 7
                    radius: 3.5
                    color: Qt.tint(Colors.textQuaternary, Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, dot.highlight))

                    Behavior on highlight {
                        NumberAnimation {
                            duration: 200
                            easing.type: Easing.InOutQuad
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }

        Item {
            width: 1
            height: 18
        }

        AbstractButton {
            id: button

            readonly property string title: root.onLastPage ? qsTr("开始使用") : qsTr("下一步")

            objectName: "onboardingButton"
            width: parent.width
            height: 44
            focus: true
            Accessible.role: Accessible.Button
            Accessible.name: button.title
            onClicked: root.model.advance()
            // The page's one action: Return and Enter press it too, focused by a click, by Tab
            // or by the window's opening alike.
            Keys.onReturnPressed: root.model.advance()
            Keys.onEnterPressed: root.model.advance()

            // The page's one control holds the keys from the window's opening, when Tab has
            // nowhere else to take them: its ring shows while it has them, outside its fill so
            // that it reads against the window.
            background: Rectangle {
                radius: 10
                color: Colors.accentFill
                Rectangle {
                    objectName: "onboardingButtonFocus"
                    anchors.fill: parent
                    anchors.margins: -3
                    visible: button.activeFocus
                    radius: 13
                    color: "transparent"
                    border.width: 2
                    border.color: Colors.accent
                }
            }
            contentItem: Text {
                text: button.title
                color: Colors.white
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 15
            }
        }
    }
}
