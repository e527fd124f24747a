import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareReceiveSheet`: the modal sheet in which a share link somebody else made is opened,
// 640 × 580 over the main window, for one receive model (a new one for every context). Under
// its header it shows what the model's phase asks for: the access-code gate, a share that
// cannot be shown, a spinner, the browser of the shared files, or the processing notice. The
// destination picker and the report dialog open over it; the QR overlay covers it.
Popup {
    id: root

    required property ShareReceiveViewModel model_
    // What the destination picker lists folders through (the file list's pane, a source of the
    // screens' services); none: the picker is not offered.
    property QtObject pane: null
    // The main window's members-only prompt (a save over the receive limit), which the sheet
    // shows over itself while it covers the window: its texts, and its buttons for the window.
    property bool guideShown: false
    property string guideTitle: ""
    property string guideDesc: ""
    property string guidePrimary: ""
    property string guideSecondary: ""
    property bool qrIsWechat: false
    property bool showQR: false
    // The picker was opened by the processing notice's save: a pick saves the whole share.
    property bool pickThenTransferWhole: false

    // The sheet asks its owner to close it.
    signal closeRequested()
    signal guideBought(bool primary)
    signal guideClosed()

    function openPicker(whole) {
        root.pickThenTransferWhole = whole;
        pickerLoader.active = true;
    }

    objectName: "shareReceiveSheet"
    anchors.centerIn: parent
    width: 640
    height: 580
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: root.closeRequested()
    Component.onCompleted: {
        root.model_.saving.reloadRecentTargets();
        root.model_.start();
    }

    // Opened once the sheet is in its window.
    Timer {
        interval: 0
        running: true
        onTriggered: root.open()
    }

    background: Rectangle {
        radius: 10
        color: Colors.surface
        border.width: 1
        border.color: Colors.border
    }

    Item {
        anchors.fill: parent
        clip: true

        // Header.
        Item {
            id: header
            width: parent.width
            height: 48

            Text {
                anchors.centerIn: parent
                text: qsTr("Zarn文件分享")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Button {
                id: close
                objectName: "sheetClose"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                Accessible.name: qsTr("关闭")
                onClicked: root.closeRequested()
                background: Rectangle {
                    radius: 6
                    color: close.hovered ? Colors.hoverFill : "transparent"
                    border.width: close.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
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
            id: headerDivider
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Colors.divider
        }

        Loader {
            objectName: "phaseContent"
            anchors.top: headerDivider.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            sourceComponent: {
                switch (root.model_.phaseName) {
                case "needCode": return gateComponent;
                case "invalid": return invalidComponent;
                case "browsing": return browsingComponent;
                case "processing": return processingComponent;
                default: return loadingComponent;
                }
            }
        }

        // The toast.
        Rectangle {
            objectName: "sheetToast"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 60
            visible: opacity > 0
            opacity: root.model_.toastText.length > 0 ? 1 : 0
            width: toastText.implicitWidth + 32
            height: toastText.implicitHeight + 20
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.78)
            Behavior on opacity {
                NumberAnimation { duration: 150 }
            }

            Text {
                id: toastText
                anchors.centerIn: parent
                text: root.model_.toastText
                color: Colors.white
                FontScaled.size: 13
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        Loader {
            objectName: "sheetMembershipGuide"
            anchors.fill: parent
            z: 2
            active: root.guideShown
            // qmllint disable unqualified
            sourceComponent: VIPRequiredOverlay {
                title: root.guideTitle
                desc: root.guideDesc
                primary: root.guidePrimary
                secondary: root.guideSecondary
                onBuy: primary => root.guideBought(primary)
                onClosed: root.guideClosed()
            }
            // qmllint enable unqualified
        }
        Loader {
            objectName: "qrOverlay"
            anchors.fill: parent
            active: root.showQR
            // qmllint disable unqualified
            sourceComponent: ShareQROverlay {
                link: root.model_.shareLink
                receiveCode: root.model_.receiveCode
                wechat: root.qrIsWechat
                onClosed: root.showQR = false
            }
            // qmllint enable unqualified
        }
    }

    // qmllint disable unqualified
    Component {
        id: gateComponent

        ShareGateView {
            ownerName: root.model_.hasOwner ? root.model_.ownerName : qsTr("对方")
            wrong: root.model_.codeWrong
            prefill: root.model_.receiveCode
            onSubmitted: code => root.model_.submitCode(code)
        }
    }
    Component {
        id: invalidComponent

        Item {
            Column {
                anchors.centerIn: parent
                spacing: 14

                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "link.badge.plus"
                    size: AppFontScale.scaledSize(40, AppFontScale.level)
                    color: Colors.textQuaternary
                }
                Text {
                    objectName: "invalidText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model_.invalidText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PCModalButton {
                    objectName: "invalidClose"
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: "关闭"
                    primary: true
                    onClicked: root.closeRequested()
                }
            }
        }
    }
    Component {
        id: loadingComponent

        Item {
            BusyIndicator {
                objectName: "sheetSpinner"
                anchors.centerIn: parent
                running: true
            }
        }
    }
    Component {
        id: browsingComponent

        ShareReceiveBrowser {
            model_: root.model_
            onShowQR: wechat => {
                root.qrIsWechat = wechat;
                root.showQR = true;
            }
            onPickTarget: root.openPicker(false)
        }
    }
    Component {
        id: processingComponent

        Item {
            ShareInfoBar {
                id: info
                width: parent.width
                model_: root.model_
                onShowQR: wechat => {
                    root.qrIsWechat = wechat;
                    root.showQR = true;
                }
            }
            Rectangle {
                id: infoDivider
                anchors.top: info.bottom
                width: parent.width
                height: 1
                color: Colors.divider
            }
            Column {
                anchors.top: infoDivider.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 40
                anchors.rightMargin: 40
                topPadding: Math.max(0, (height - body.implicitHeight) / 2)

                Column {
                    id: body
                    width: parent.width
                    spacing: 14

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: root.model_.shareTitle
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 16
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.model_.shareSizeText.length > 0
                        text: root.model_.shareSizeText
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                    }
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 92
                        height: 112

                        Rectangle {
                            y: 10
                            width: 92
                            height: 92
                            radius: 46
                            color: Colors.accent
                            opacity: 0.9
                        }
                        SystemSymbol {
                            x: 27
                            y: 37
                            name: "doc.text.fill"
                            size: 38
                            color: Colors.white
                        }
                        Rectangle {
                            x: 66
                            y: 76
                            width: 30
                            height: 30
                            radius: 15
                            color: Colors.accent

                            SystemSymbol {
                                anchors.centerIn: parent
                                name: "gearshape.fill"
                                size: 22
                                color: Colors.white
                            }
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("文件正在系统处理中…")
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 15
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Column {
                        width: parent.width
                        spacing: 4

                        Repeater {
                            model: ["高峰时段，处理所需时间可能有所延长，感谢你的理解与支持！", "你可提前点击转存文件，稍后文件将自动存到你的网盘中。"]

                            Text {
                                required property string modelData
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: qsTr(modelData)
                                color: Colors.textTertiaryReadable
                                FontScaled.size: 12
                            }
                        }
                    }
                    Button {
                        id: saveWhole
                        objectName: "saveWholeButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        enabled: !root.model_.saving.isTransferring
                        implicitWidth: Math.max(120, implicitContentWidth + 32)
                        implicitHeight: 36
                        Accessible.name: qsTr("转存文件")
                        onClicked: root.openPicker(true)
                        background: Rectangle {
                            radius: 6
                            color: Colors.accentFill
                            opacity: saveWhole.enabled ? 1 : 0.4
                            border.width: saveWhole.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: Item {
                            implicitWidth: children[0].implicitWidth
                            implicitHeight: children[0].implicitHeight

                            Row {
                                anchors.centerIn: parent
                                spacing: 6

                                SmallSpinner {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: root.model_.saving.isTransferring
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("转存文件")
                                    color: Colors.white
                                    font.weight: Font.DemiBold
                                    FontScaled.size: 14
                                }
                            }
                        }
                    }
                    Button {
                        id: reportWhole
                        objectName: "reportWholeButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        padding: 2
                        Accessible.name: qsTr("举报")
                        onClicked: root.model_.reporting.beginReport("whole")
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: reportWhole.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: Row {
                            spacing: 4

                            SystemSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "flag"
                                size: AppFontScale.scaledSize(11, AppFontScale.level)
                                color: Colors.textSecondary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("举报")
                                color: Colors.textSecondaryReadable
                                FontScaled.size: 12
                            }
                        }
                    }
                }
            }
        }
    }

    // Over the sheet, never queued behind it.
    Loader {
        id: pickerLoader
        objectName: "targetPickerLoader"
        active: false
        sourceComponent: ShareTargetPicker {
            parent: root.contentItem
            pane: root.pane
            Component.onCompleted: open()
            onPicked: (id, name) => {
                root.model_.saving.setTarget(id, name);
                if (root.pickThenTransferWhole)
                    root.model_.saving.transferAll();
            }
            onDismissed: {
                root.pickThenTransferWhole = false;
                pickerLoader.active = false;
            }
        }
    }
    Loader {
        objectName: "reportDialogLoader"
        active: root.model_.reporting.reportOpen && root.model_.reporting.reportDialog !== null
        sourceComponent: Popup {
            objectName: "reportPopup"
            parent: root.contentItem
            anchors.centerIn: parent
            modal: true
            focus: true
            dim: true
            padding: 0
            closePolicy: Popup.CloseOnEscape
            background: null
            Component.onCompleted: open()
            onClosed: root.model_.reporting.closeReport()
            ReportDialog {
                model: root.model_.reporting.reportDialog
                onAnswered: root.model_.reporting.closeReport()
                onCancelled: root.model_.reporting.closeReport()
            }
        }
    }
    // qmllint enable unqualified
}
