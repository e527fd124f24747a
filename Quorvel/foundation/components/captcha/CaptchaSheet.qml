import QtQuick
import QtQuick.Controls.Basic
import QtWebChannel
import QtWebEngine
import Quorvel

// `CaptchaSheet`: the service's captcha page in a sheet, 360 wide and always light: the title
// "安全验证" with the close button, a divider and the page, whose height follows the page's
// layout reports (240...640). Answers the ticket once; the close button cancels (no ticket).
// `totalHeight` is the sheet's height for owners that size their window after it.
// The page lies in a window of its own over the place the sheet leaves for it below the divider
// (`SheetPageArea`), so that it reports its controls where it draws them.
Rectangle {
    id: root

    required property url url
    readonly property real totalHeight: header.height + 1 + pageArea.height
    // The sheet's model, for tests.
    readonly property alias bridge: bridge

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 360
    implicitHeight: root.totalHeight
    color: Colors.white

    CaptchaSheetModel {
        id: bridge

        web: web
        url: root.url
        shownUrl: web.url
        onResult: ticket => ticket === undefined ? root.cancelled() : root.answered(ticket)
    }
    WebChannel {
        id: channel

        Component.onCompleted: channel.registerObjects({ "captchaBridge": bridge.endpoint })
    }

    Item {
        id: header

        width: parent.width
        height: 12 + Math.max(title.implicitHeight, closeButton.height) + 12

        Text {
            id: title

            anchors.centerIn: parent
            text: qsTr("安全验证")
            color: Colors.black
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            id: closeButton

            objectName: "captchaClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: AppFontScale.scaledSize(12, AppFontScale.level) + 8
            height: width
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            onClicked: bridge.close()

            background: FocusFrame {}
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.5)
                }
            }
        }
    }
    Rectangle {
        y: header.height
        width: parent.width
        height: 1
        color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.1)
    }
    SheetPageArea {
        id: pageArea

        y: header.height + 1
        width: parent.width
        height: bridge.contentHeight
        windowName: "captchaPageWindow"
        dialogName: qsTr("安全验证")
        onDismissed: bridge.close()

        WebEngineView {
            id: web

            objectName: "captchaWebView"
            anchors.fill: parent
            focus: true
            // The program's profile of the service's pages (its C++ type is unknown to qmllint).
            // qmllint disable
            profile: WebProfile.profile
            // qmllint enable
            backgroundColor: Colors.white
            webChannel: channel
            settings.javascriptCanOpenWindows: false
            settings.javascriptCanAccessClipboard: false
            settings.localContentCanAccessFileUrls: false
            url: root.url
            Accessible.name: qsTr("安全验证")
        }
    }
    ServicePageGuard {
        web: web
    }
}
