import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `QRLoginView`: the QR tab of the login window: the code box (180 square: white, a 1-point
// border, the code at 158 with the logo over it, and the phase's spinner or status card), the
// caption, "刷新二维码", the "自动登录" option and the register row. It follows the view model's
// QR phase and only ever asks it for a new code: the refresh link in every phase, a click on
// the box once the code has expired or failed.
Item {
    id: root

    required property LoginViewModel model
    readonly property int phase: root.model.qr.qrPhase
    readonly property bool failed: root.phase === LoginQR.QRFailed
    readonly property bool loading: root.phase === LoginQR.QRLoading
    readonly property bool scanned: root.phase === LoginQR.QRScanned
    readonly property bool expired: root.phase === LoginQR.QRExpired
    readonly property bool showsCode: root.model.qr.hasQRImage && (root.phase === LoginQR.QRReady || root.scanned)

    implicitWidth: 380
    implicitHeight: column.implicitHeight

    component StatusText: Text {
        anchors.horizontalCenter: parent.horizontalCenter
        color: Colors.textSecondaryReadable
        horizontalAlignment: Text.AlignHCenter
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        id: column

        width: parent.width
        spacing: 0

        Item {
            id: codeBox

            objectName: "qrCodeBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 180

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Colors.white
                border.width: 1
                border.color: Colors.borderSubtle
            }
            QRCodePicture {
                objectName: "qrCodePicture"
                anchors.centerIn: parent
                width: 158
                height: 158
                visible: root.showsCode
                model: root.model.qr
            }
            Rectangle {
                anchors.centerIn: parent
                visible: root.showsCode
                width: 28 + 8
                height: 28 + 8
                radius: 8
                color: Colors.white

                BundleImage {
                    anchors.centerIn: parent
                    name: "zarnlogo_square"
                    size: 28
                }
            }
            BusyIndicator {
                objectName: "qrSpinner"
                anchors.centerIn: parent
                visible: root.loading
                running: root.loading
                width: 24
                height: 24
                padding: 0
            }
            Item {
                objectName: "qrStatusCard"
                anchors.fill: parent
                visible: root.scanned || root.expired || root.failed

                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Colors.surface
                    opacity: 0.94
                }
                Column {
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 10

                    SystemSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: root.scanned ? "checkmark.circle.fill"
                                           : (root.expired ? "arrow.clockwise.circle.fill" : "exclamationmark.triangle.fill")
                        size: AppFontScale.scaledSize(root.scanned ? 36 : (root.expired ? 30 : 22), AppFontScale.level)
                        color: root.scanned ? Colors.success : (root.expired ? Colors.accent : Colors.orange)
                    }
                    StatusText {
                        objectName: "qrStatusTitle"
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: root.scanned ? qsTr("扫码成功") : (root.expired ? qsTr("二维码失效") : root.model.qr.qrFailureMessage)
                        color: root.expired ? Colors.textPrimary : Colors.textSecondaryReadable
                        font.weight: root.expired ? Font.Medium : Font.Normal
                        FontScaled.size: root.expired ? 14 : 13
                    }
                    StatusText {
                        objectName: "qrStatusHint"
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: root.scanned ? qsTr("请在手机上确认登录") : (root.expired ? qsTr("请点击刷新") : qsTr("点击重试"))
                    }
                }
            }
            MouseArea {
                objectName: "qrCodeBoxArea"
                anchors.fill: parent
                cursorShape: root.expired || root.failed ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: {
                    if (root.expired || root.failed)
                        root.model.qr.startQRLogin();
                }
            }
        }
        Item {
            width: 1
            height: 16
        }
        // One sentence drawn in three pieces: the row is its node on the accessibility bus, so
        // that the place a screen reader reports is the whole sentence's, not its first piece's.
        Row {
            objectName: "qrCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("打开 ") + "Quorvel App" + qsTr(" 扫一扫登录")

            Text {
                text: qsTr("打开 ")
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.ignored: true
            }
            Text {
                text: "Quorvel App"
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 13
                Accessible.ignored: true
            }
            Text {
                text: qsTr(" 扫一扫登录")
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.ignored: true
            }
        }
        Item {
            width: 1
            height: 8
        }
        AbstractButton {
            id: refresh

            objectName: "qrRefresh"
            anchors.horizontalCenter: parent.horizontalCenter
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("刷新二维码")
            onClicked: root.model.qr.startQRLogin()

            contentItem: Row {
                spacing: 4

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.clockwise"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: Colors.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("刷新二维码")
                    color: Colors.accentText
                    font.underline: refresh.hovered || refresh.visualFocus
                    FontScaled.size: 12
                }
            }
            background: Item {}
        }
        Item {
            width: 1
            height: 10
        }
        CheckOption {
            objectName: "qrAutoLogin"
            anchors.horizontalCenter: parent.horizontalCenter
            title: "自动登录"
            value: root.model.password.autoLogin
            onFlipped: value => root.model.password.autoLogin = value
        }
        RegisterEntry {
            width: parent.width
            model: root.model
        }
    }
}
