import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The About page: the logo (five taps show the hidden section), the version, the update check,
// the version page, the acknowledgements, the site's pages and the diagnostics section.
Column {
    id: root

    required property SettingsAbout model

    SettingsPageTitle { text: "关于" }
    SettingsCard {
        width: root.width
        Item {
            width: parent.width
            implicitHeight: content.implicitHeight + 56

        Column {
            id: content
            x: 16
            y: 28
            width: parent.width - 32
            spacing: 12

            AbstractButton {
                objectName: "aboutLogo"
                x: (parent.width - width) / 2
                implicitWidth: 72
                implicitHeight: 72
                Accessible.role: Accessible.Graphic
                Accessible.name: "Quorvel"
                onClicked: root.model.registerLogoTap()
                contentItem: BundleImage {
                    name: "zarnlogo_square"
                    size: 72
                }
                FocusFrame {
                    anchors.margins: -3
                    radius: 16
                }
            }
            Text {
                x: (parent.width - width) / 2
                text: qsTr("Quorvel")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "versionLine"
                x: (parent.width - width) / 2
                text: root.model.versionLine
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                x: (parent.width - width) / 2
                spacing: 10
                topPadding: 2
                PCModalButton {
                    title: "检查更新"
                    primary: true
                    onClicked: root.model.checkForUpdate()
                }
                PCModalButton {
                    objectName: "versionAboutButton"
                    title: "版本介绍"
                    enabled: !root.model.loadingVersionAbout
                    opacity: enabled ? 1 : 0.5
                    onClicked: root.model.showVersionAbout()
                }
                PCModalButton {
                    title: "开源软件致谢"
                    onClicked: root.model.showAcknowledgements()
                }
            }
            Row {
                x: (parent.width - width) / 2
                spacing: 16
                // qmllint disable unqualified
                Repeater {
                    model: [{ "title": "用户服务协议", "path": "/agreement.html" },
                            { "title": "隐私政策", "path": "/privacy.html" }, { "title": "帮助中心", "path": "/life/help" }]
                    AbstractButton {
                        id: link
                        required property var modelData
                        Accessible.role: Accessible.Link
                        Accessible.name: qsTr(link.modelData.title)
                        focusPolicy: Qt.StrongFocus
                        onClicked: root.model.openSitePage(link.modelData.path, link.modelData.title)
                        contentItem: Text {
                            text: qsTr(link.modelData.title)
                            color: Colors.accentText
                            font.underline: link.hovered || link.visualFocus
                            FontScaled.size: 12
                        }
                    }
                }
                // qmllint enable unqualified
            }
            Text {
                x: (parent.width - width) / 2
                text: qsTr("Copyright © 2026 Zarn Software. All rights reserved.")
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                objectName: "diagnosticsSection"
                width: parent.width
                visible: root.model.showEnvSwitch
                spacing: 10
                Rectangle {
                    width: parent.width
                    height: 9
                    color: "transparent"
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Colors.divider
                    }
                }
                // qmllint disable unqualified
                Repeater {
                    model: root.model.diagnosticRows
                    Item {
                        id: diagnostic
                        required property var modelData
                        objectName: "diagnostic-" + diagnostic.modelData.id
                        width: parent.width
                        implicitHeight: Math.max(texts.implicitHeight, 24)

                        SystemSymbol {
                            id: symbol
                            anchors.verticalCenter: parent.verticalCenter
                            name: diagnostic.modelData.symbol
                            size: 20
                            color: diagnostic.modelData.tone === "success" ? Colors.success
                                 : diagnostic.modelData.tone === "orange" ? Colors.orange : Colors.textTertiary
                        }
                        Column {
                            id: texts
                            anchors.left: symbol.right
                            anchors.leftMargin: 10
                            anchors.right: controls.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                text: qsTr(diagnostic.modelData.title)
                                color: Colors.textPrimary
                                FontScaled.size: 13
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                objectName: "diagnosticSubtitle"
                                width: parent.width
                                elide: Text.ElideRight
                                text: qsTr(diagnostic.modelData.subtitle)
                                color: Colors.textSecondaryReadable
                                FontScaled.size: 11
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Row {
                            id: controls
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            SettingsCapsuleButton {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: diagnostic.modelData.reveals
                                title: "打开"
                                onClicked: root.model.revealLog(diagnostic.modelData.id)
                                AppHelp { text: qsTr("在访达中显示日志") }
                            }
                            SettingsSwitch {
                                objectName: "diagnosticSwitch-" + diagnostic.modelData.id
                                anchors.verticalCenter: parent.verticalCenter
                                name: qsTr(diagnostic.modelData.title)
                                on: diagnostic.modelData.on
                                onFlipped: (on) => root.model.setDiagnosticSwitch(diagnostic.modelData.id, on)
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
    }
}
