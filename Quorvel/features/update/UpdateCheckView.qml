import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The update window: a 380 × 300 sheet over the main window. It checks when it opens and shows
// checking, up to date, a newer version (notes, urgency badge, download with progress) or a
// failure. Every change follows the model; `closeRequested` asks the owner to close it.
Popup {
    id: root

    property UpdateCheckModel model: null
    signal closeRequested()

    readonly property bool available: root.model !== null && root.model.available
    // Named on the bus as its heading shows it: the check's state, then its answer.
    readonly property string dialogName: root.model === null ? ""
        : root.model.checking ? qsTr("正在检查更新…")
        : root.model.upToDate ? qsTr("已是最新版本")
        : root.model.checkFailed ? qsTr("检查失败")
        : root.available ? qsTr("发现新版本 %@").replace("%@", root.model.latestVersion) : ""
    // Escape closes the window only where a closing button shows.
    readonly property bool closable: root.model !== null && !root.model.checking
                                     && !(root.available && root.model.downloading)

    objectName: "updateWindow"
    anchors.centerIn: parent
    width: 380
    height: 300
    modal: true
    // The keys are the window's: Tab walks its buttons, Return presses the one marked primary.
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    onOpened: if (root.model) root.model.check()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    Shortcut {
        sequence: "Esc"
        enabled: root.opened && root.closable
        onActivated: root.closeRequested()
    }

    // The button label of the action area: 40 high, radius 8, the width it is given.
    component ActionButton: AbstractButton {
        id: button
        required property string title
        property bool primary: false
        // Buttons of a row share its width equally.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 40
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : 0.5
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(button.title)
        background: Rectangle {
            radius: 8
            color: button.primary ? (button.hovered ? Colors.accentFillHover : Colors.accentFill) : Colors.hoverFill
            border.width: button.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: qsTr(button.title)
            color: button.primary ? Colors.white : Colors.textSecondaryReadable
            font.weight: button.primary ? Font.Medium : Font.Normal
            FontScaled.size: 14
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Keys.onReturnPressed: button.clicked()
        Keys.onEnterPressed: button.clicked()
        // The check ends after the window took the keys: the primary button of its answer takes
        // them then, unless a control of the window holds them. A window that is not active
        // (the menu the check was asked from still closing) holds none: the button takes them
        // for when it is active again.
        onVisibleChanged: if (button.visible && button.primary && (button.Window.activeFocusItem === null || button.Window.activeFocusItem === root.contentItem.parent)) button.forceActiveFocus(Qt.PopupFocusReason) // qmllint disable unqualified
    }

    // A plain text button (skip, cancel).
    component TextButton: AbstractButton {
        id: textButton
        required property string title
        property real size: 12
        property color tint: Colors.textTertiary
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight + 4
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(textButton.title)
        contentItem: Text {
            text: qsTr(textButton.title)
            color: Colors.readableText(textButton.tint, Colors.scheme)
            font.underline: textButton.visualFocus
            FontScaled.size: textButton.size
        }
        Keys.onReturnPressed: textButton.clicked()
        Keys.onEnterPressed: textButton.clicked()
    }

    // The status of a finished check: symbol, title and message.
    // A status: centred in the content area; a message longer than the area holds (a larger
    // text size, English) scrolls.
    component StatusView: Flickable {
        id: status
        required property string symbol
        required property color tint
        required property string title
        required property string message
        contentWidth: width
        contentHeight: Math.max(height, statusColumn.implicitHeight)
        interactive: statusColumn.implicitHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: status.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
        ColumnLayout {
            id: statusColumn
            width: status.width
            y: Math.max(0, (status.height - implicitHeight) / 2)
            spacing: 14
            SystemSymbol {
                Layout.alignment: Qt.AlignHCenter
                name: status.symbol
                color: status.tint
                size: AppFontScale.scaledSize(48, AppFontScale.level)
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: status.width
                text: status.title
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                FontScaled.size: 17
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: status.message
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The content area: 28 from the sides and the top.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 28

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width
                spacing: 16
                visible: root.model !== null && root.model.checking
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: parent.visible
                    Accessible.ignored: true
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("正在检查更新…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            StatusView {
                anchors.fill: parent
                visible: root.model !== null && root.model.upToDate
                symbol: "checkmark.circle.fill"
                tint: Colors.success
                title: qsTr("已是最新版本")
                message: qsTr("当前版本 %@").replace("%@", root.model ? root.model.currentVersion : "-")
            }

            StatusView {
                anchors.fill: parent
                visible: root.model !== null && root.model.checkFailed
                symbol: "exclamationmark.triangle.fill"
                tint: Colors.warning
                title: qsTr("检查失败")
                message: root.model ? root.model.failureText : ""
            }

            // A newer version: header, notes, the done line.
            ColumnLayout {
                id: availableContent
                readonly property bool hasNotes: root.available && root.model.notes.length > 0
                anchors.fill: parent
                spacing: 12
                visible: root.available

                // Without notes the header sits in the middle.
                Item { Layout.fillHeight: true; visible: !availableContent.hasNotes }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SystemSymbol {
                        name: "arrow.down.circle.fill"
                        color: Colors.accent
                        size: AppFontScale.scaledSize(22, AppFontScale.level)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: qsTr("发现新版本 %@").replace("%@", root.model ? root.model.latestVersion : "")
                            color: Colors.textPrimary
                            font.weight: Font.DemiBold
                            FontScaled.size: 15
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            text: qsTr("当前 %@").replace("%@", root.model ? root.model.currentVersion : "-")
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Rectangle {
                        visible: root.available && root.model.urgent
                        implicitWidth: badge.implicitWidth + 12
                        implicitHeight: badge.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(Colors.warning.r, Colors.warning.g, Colors.warning.b, 0.15)
                        Text {
                            id: badge
                            anchors.centerIn: parent
                            text: qsTr("建议尽快更新")
                            color: Colors.warningText
                            FontScaled.size: 10
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                ScrollView {
                    id: notesView
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: availableContent.hasNotes
                    clip: true
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    contentWidth: availableWidth
                    Text {
                        width: notesView.availableWidth
                        text: root.model ? root.model.notes : ""
                        textFormat: Text.PlainText
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: root.available && root.model.downloadDone
                    spacing: 4
                    readonly property bool rejected: root.model !== null && root.model.packageRejected
                    SystemSymbol {
                        name: parent.rejected ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                        color: parent.rejected ? Colors.warning : Colors.success
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                    }
                    Text {
                        // Wraps where the window's width cannot hold it (English, a larger
                        // text size).
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: parent.rejected ? qsTr("安装包未通过签名校验，已删除") : qsTr("下载完成，正在打开安装…")
                        color: parent.rejected ? Colors.warningText : Colors.successText
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Item { Layout.fillHeight: true; visible: !availableContent.hasNotes }
            }
        }

        // At least 16 between the content and the actions.
        Item { implicitHeight: 16 }

        // The action area: 28 from the sides, 22 from the bottom.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.bottomMargin: 22
            spacing: 8

            ActionButton {
                visible: root.model !== null && root.model.upToDate
                title: "好"
                primary: true
                onClicked: root.closeRequested()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: root.model !== null && root.model.checkFailed
                ActionButton { title: "关闭"; onClicked: root.closeRequested() }
                ActionButton { title: "重试"; primary: true; onClicked: root.model.check() }
            }

            // Available, nothing downloading.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: root.available && root.model.downloadIdle
                ActionButton { title: "稍后"; onClicked: root.closeRequested() }
                ActionButton {
                    title: "下载更新"
                    primary: true
                    enabled: root.available && root.model.canDownload
                    onClicked: root.model.startDownload()
                }
            }
            TextButton {
                Layout.alignment: Qt.AlignHCenter
                visible: root.available && root.model.downloadIdle
                title: "跳过此版本"
                onClicked: {
                    root.model.skipShownVersion()
                    root.closeRequested()
                }
            }

            // Downloading.
            ProgressBar {
                Layout.fillWidth: true
                visible: root.available && root.model.downloading
                from: 0
                to: 1
                value: root.model ? root.model.downloadFraction : 0
                Accessible.name: qsTr("下载进度")
                background: Rectangle { implicitHeight: 4; radius: 2; color: Colors.hoverFill }
                contentItem: Item {
                    implicitHeight: 4
                    Rectangle {
                        width: parent.width * (root.model ? root.model.downloadFraction : 0)
                        height: parent.height
                        radius: 2
                        color: Colors.accent
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.available && root.model.downloading
                Text {
                    text: qsTr("正在下载… %lld%%").replace("%lld", root.model ? root.model.downloadPercent : 0).replace("%%", "%")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { Layout.fillWidth: true }
                TextButton {
                    title: "取消"
                    size: 13
                    tint: Colors.textSecondary
                    onClicked: root.model.cancelDownload()
                }
            }

            ActionButton {
                visible: root.available && root.model.downloadDone
                title: "关闭"
                primary: true
                onClicked: root.closeRequested()
            }

            // The download failed.
            Text {
                Layout.fillWidth: true
                visible: root.available && root.model.downloadFailed
                text: root.model ? root.model.downloadFailureText : ""
                color: Colors.warningText
                FontScaled.size: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: root.available && root.model.downloadFailed
                ActionButton { title: "关闭"; onClicked: root.closeRequested() }
                ActionButton { title: "重试"; primary: true; onClicked: root.model.startDownload() }
            }
        }
    }
}
