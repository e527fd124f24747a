import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AcknowledgementsView`: the open-source acknowledgements sheet (640 × 560): FFmpeg as linked,
// where its source is, the playback engine's libraries and the full licence text, which cannot
// be edited. The close button dismisses it.
Rectangle {
    id: root

    required property AcknowledgementsModel model

    signal answered(var answer)
    signal cancelled

    implicitWidth: 640
    implicitHeight: 560
    width: 640
    height: 560
    color: Colors.surface
    radius: 10

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            width: parent.width
            height: header.implicitHeight + 28

            Text {
                id: header

                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("开源软件致谢")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: header.text
            }
            AbstractButton {
                id: closeButton

                objectName: "acknowledgementsClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: AppFontScale.scaledSize(13, AppFontScale.level) + 8
                height: width
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.cancelled()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: closeButton.visualFocus ? 2 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(13, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
        }
        ScrollView {
            id: scroll

            objectName: "acknowledgementsScroll"
            width: parent.width
            height: parent.height - y
            contentWidth: availableWidth
            clip: true

            Column {
                x: 20
                y: 20
                width: scroll.availableWidth - 40
                spacing: 20

                AckGroupBox {
                    width: parent.width

                    Column {
                        width: parent.width
                        spacing: 10

                        Item {
                            width: parent.width
                            height: Math.max(ffmpegName.implicitHeight, ffmpegVersion.implicitHeight)

                            Text {
                                id: ffmpegName

                                text: "FFmpeg"
                                color: Colors.textPrimary
                                font.weight: Font.Medium
                                FontScaled.size: 14
                                Accessible.role: Accessible.StaticText
                                Accessible.name: ffmpegName.text
                            }
                            Text {
                                id: ffmpegVersion

                                objectName: "ffmpegVersion"
                                anchors.right: parent.right
                                text: "v" + root.model.ffmpegVersion
                                color: Colors.textSecondaryReadable
                                FontScaled.size: 12
                                Accessible.role: Accessible.StaticText
                                Accessible.name: ffmpegVersion.text
                            }
                        }
                        AckText {
                            width: parent.width
                            text: qsTr("版权归 FFmpeg 开发者所有。本产品使用了 FFmpeg 项目的代码（libavformat / libavcodec / libavutil / libswresample / libswscale）。")
                            color: Colors.textSecondaryReadable
                        }
                        Row {
                            spacing: 4

                            AckText {
                                text: qsTr("许可证：")
                            }
                            AckText {
                                objectName: "ffmpegLicense"
                                text: root.model.ffmpegLicense
                                color: Colors.textSecondaryReadable
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Colors.divider
                        }
                        Column {
                            width: parent.width
                            spacing: 6

                            AckText {
                                text: qsTr("获取源码")
                                font.weight: Font.Medium
                            }
                            Row {
                                width: parent.width
                                spacing: 4

                                AckText {
                                    id: officialLabel

                                    text: qsTr("FFmpeg 官方：")
                                    color: Colors.textSecondaryReadable
                                }
                                AckLink {
                                    objectName: "ffmpegSourceLink"
                                    width: Math.min(implicitWidth, parent.width - officialLabel.width - 4)
                                    address: root.model.ffmpegSourceUrl
                                }
                            }
                            AckText {
                                objectName: "ffmpegConfiguration"
                                width: parent.width
                                text: root.model.configurationLine
                                color: Colors.textTertiaryReadable
                                FontScaled.size: 11
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Colors.divider
                        }
                        Column {
                            width: parent.width
                            spacing: 6

                            AckText {
                                text: qsTr("播放引擎依赖库")
                                font.weight: Font.Medium
                            }
                            // qmllint disable unqualified
                            Repeater {
                                model: root.model.dependencyLibraries

                                Row {
                                    id: library

                                    required property var modelData
                                    required property int index

                                    objectName: "dependency" + library.index
                                    spacing: 0

                                    AckText {
                                        width: 180
                                        text: "• " + library.modelData.name
                                        elide: Text.ElideRight
                                        wrapMode: Text.NoWrap
                                        font.weight: Font.Medium
                                        FontScaled.size: 11
                                    }
                                    Column {
                                        spacing: 1

                                        AckText {
                                            text: qsTr(library.modelData.holder)
                                            color: Colors.textSecondaryReadable
                                            FontScaled.size: 11
                                        }
                                        AckText {
                                            text: library.modelData.license
                                            color: Colors.textTertiaryReadable
                                            FontScaled.size: 11
                                        }
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                AckGroupBox {
                    width: parent.width

                    Column {
                        width: parent.width
                        spacing: 6

                        AckText {
                            objectName: "licenseHeading"
                            text: root.model.licenseHeading
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Colors.divider
                        }
                        Rectangle {
                            width: parent.width
                            height: Math.max(300, licenseArea.implicitHeight)
                            radius: 4
                            color: Qt.rgba(Colors.surface.r, Colors.surface.g, Colors.surface.b, 0.5)
                            clip: true

                            TextArea {
                                id: licenseArea

                                objectName: "licenseText"
                                anchors.fill: parent
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                text: root.model.licenseText
                                color: Colors.textPrimary
                                // Monospaced: FontScaled would set the interface font.
                                font.family: "DejaVu Sans Mono"
                                font.pixelSize: Math.round(AppFontScale.scaledSize(11, AppFontScale.level))
                                background: null
                                Accessible.name: root.model.licenseHeading
                            }
                        }
                    }
                }
            }
        }
    }
}
