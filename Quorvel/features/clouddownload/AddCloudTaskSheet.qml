import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AddCloudTaskSheet`, shown as a sheet by the cloud download screen: the agreement notice, the
// link editor, the save folder menu and an inline error; below, "添加BT任务" (with the parsing
// state), the quota with "购买", the progress of a long batch and "开始下载". It closes itself
// when the form says so; the close button and Esc cancel, also while a submission runs.
Rectangle {
    id: root

    required property AddCloudTaskForm form

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 620
    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface

    Component.onCompleted: editor.forceActiveFocus()

    Connections {
        target: root.form
        function onFinished() { root.answered(true) }
    }

    Column {
        id: column
        width: parent.width

        CloudSheetHeader {
            width: parent.width
            title: qsTr("添加云下载")
            onCloseRequested: root.cancelled()
        }
        Column {
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            spacing: 14

            // ---- the agreement notice; its link opens the program's web window
            AbstractButton {
                id: agreement
                objectName: "agreementLink"
                width: parent.width
                padding: 10
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("《Quorvel用户服务协议》")
                onClicked: root.form.openAgreement()
                background: Rectangle {
                    radius: 6
                    color: Colors.noticeBackground
                    border.width: agreement.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    objectName: "agreementNotice"
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    linkColor: Colors.accentText
                    // The link's target is the page's name; the form knows its address.
                    text: qsTr("请遵守") + "<a href=\"agreement\">" + qsTr("《Quorvel用户服务协议》") + "</a>"
                          + qsTr("，严禁利用本服务制作、复制、发布、传送、传播、储存任何违反国家法律法规、妨害公序良俗、侵犯其他第三方合法权益或干扰本服务正常运营的内容。")
                    color: Colors.noticeText
                    FontScaled.size: 11
                    onLinkActivated: root.form.openAgreement()
                }
            }

            // ---- the links
            Rectangle {
                width: parent.width
                height: 120 + 16
                radius: 8
                color: Colors.windowBackground
                border.width: 1.5
                border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.45)

                ScrollView {
                    x: 8
                    y: 8
                    width: parent.width - 16
                    height: 120

                    TextArea {
                        id: editor
                        objectName: "linkEditor"
                        padding: 0
                        background: null
                        wrapMode: TextEdit.WrapAnywhere
                        textFormat: TextEdit.PlainText
                        font.family: "monospace"
                        color: Colors.textPrimary
                        text: root.form.text
                        onTextChanged: if (editor.text !== root.form.text) root.form.text = editor.text
                        FontScaled.size: 12
                        Accessible.name: qsTr("下载链接")
                        Accessible.description: qsTr("支持HTTP、HTTPS、FTP、磁力链和电驴链接，换行可添加多个")
                        KeyNavigation.priority: KeyNavigation.BeforeItem
                        Keys.onTabPressed: pathMenuButton.forceActiveFocus()
                    }
                }
                Text {
                    objectName: "linkPlaceholder"
                    x: 8 + 5
                    y: 8 + 1
                    visible: editor.text.length === 0
                    text: qsTr("支持HTTP、HTTPS、FTP、磁力链和电驴链接，换行可添加多个")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
            }

            // ---- the save folder
            Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("保存到：")
                    color: Colors.textPrimary
                    font.weight: Font.Medium
                    FontScaled.size: 12
                }
                AbstractButton {
                    id: pathMenuButton
                    objectName: "savePathMenu"
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 3
                    bottomPadding: 3
                    hoverEnabled: true
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: qsTr("保存到：") + root.form.selectedPathName
                    onClicked: pathMenu.popup(pathMenuButton, 0, pathMenuButton.height)
                    background: Rectangle {
                        radius: 5
                        color: pathMenuButton.hovered ? Colors.hoverFill : Colors.subtleFill
                        border.width: pathMenuButton.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Row {
                        spacing: 4
                        Text {
                            objectName: "savePathName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.form.selectedPathName
                            textFormat: Text.PlainText
                            color: Colors.textPrimary
                            FontScaled.size: 12
                        }
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 9
                            rotation: 90
                            color: Colors.textSecondary
                        }
                    }

                    Menu {
                        id: pathMenu
                        title: qsTr("保存位置菜单")
                        objectName: "savePathMenuPopup"
                        // qmllint disable unqualified
                        Repeater {
                            model: root.form.savePathNames
                            MenuItem {
                                required property string modelData
                                required property int index
                                objectName: "savePath" + index
                                text: modelData
                                onTriggered: root.form.chooseSavePath(index)
                            }
                        }
                        // qmllint enable unqualified
                        MenuSeparator {
                            visible: root.form.savePathNames.length > 0
                            height: visible ? implicitHeight : 0
                        }
                        MenuItem {
                            objectName: "savePathOther"
                            text: qsTr("选择其他文件夹…")
                            onTriggered: root.form.chooseOtherFolder(root)
                        }
                    }
                }
            }

            // ---- a refusal of the last submission
            Rectangle {
                objectName: "inlineError"
                visible: root.form.inlineError.length > 0
                width: parent.width
                height: errorText.implicitHeight + 16
                radius: 6
                color: Qt.rgba(Colors.red.r, Colors.red.g, Colors.red.b, 0.08)
                Text {
                    id: errorText
                    objectName: "inlineErrorText"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    wrapMode: Text.Wrap
                    text: root.form.inlineError
                    textFormat: Text.PlainText
                    color: Colors.dangerText
                    FontScaled.size: 12
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
        }

        // ---- footer
        Rectangle {
            width: parent.width
            height: footer.implicitHeight + 28
            radius: 10
            color: Qt.rgba(0.5, 0.5, 0.5, 0.05)

            Row {
                id: footer
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14

                AbstractButton {
                    id: torrent
                    objectName: "addBtTask"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("添加BT任务")
                    onClicked: root.form.chooseTorrent(root.Window.window)
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: torrent.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Text {
                        text: qsTr("添加BT任务")
                        color: Colors.accentText
                        FontScaled.size: 12
                    }
                }
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.form.isParsingTorrent
                    running: visible
                    implicitWidth: 14
                    implicitHeight: 14
                    padding: 0
                }
                Text {
                    objectName: "parsingTorrent"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.form.isParsingTorrent
                    text: qsTr("解析种子中…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                }
                Text {
                    objectName: "addQuota"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.form.quotaText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                AbstractButton {
                    id: buy
                    objectName: "addSheetBuy"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("购买")
                    onClicked: root.form.buyQuota()
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: buy.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Text {
                        text: qsTr("购买")
                        color: Colors.accentText
                        FontScaled.size: 11
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                Text {
                    objectName: "addProgress"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.form.progressText.length > 0
                    text: root.form.progressText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                CloudSubmitButton {
                    objectName: "startDownload"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.form.canSubmit
                    busy: root.form.isSubmitting
                    onClicked: root.form.submit()
                }
            }
        }
    }
}
