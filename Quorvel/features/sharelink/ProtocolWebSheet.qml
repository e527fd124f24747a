import QtQuick
import QtQuick.Controls.Basic
import QtWebEngine
import Quorvel

// `ProtocolWebSheet`: the share agreement page, 720 × 560 whatever the page holds, under a
// header with "分享服务协议" and the close symbol. The page loads once, in the service pages'
// shared profile behind the page guard; a page that fails leaves the view empty and the sheet
// closable. The page lies in a window of its own over the place below the divider
// (`SheetPageArea`), so that it reports its controls where it draws them.
Rectangle {
    id: root

    required property url url

    signal answered(var answer)
    signal cancelled()

    objectName: "protocolWebSheet"
    implicitWidth: 720
    implicitHeight: 560
    color: Colors.surface

    Item {
        id: header
        width: parent.width
        height: headerTitle.implicitHeight + 24

        Text {
            id: headerTitle
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("分享服务协议")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            objectName: "protocolClose"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            onClicked: root.cancelled()
            background: FocusFrame {}
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: Colors.textTertiary
                }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
    SheetPageArea {
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        windowName: "protocolPageWindow"
        dialogName: headerTitle.text
        onDismissed: root.cancelled()

        WebEngineView {
            id: web
            objectName: "protocolWebView"
            anchors.fill: parent
            focus: true
            // qmllint disable type
            profile: WebProfile.profile
            // qmllint enable type
            settings.javascriptCanOpenWindows: false
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            url: root.url
            Accessible.name: qsTr("分享服务协议")
        }
    }
    ServicePageGuard {
        web: web
    }
}
