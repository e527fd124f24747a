import QtQuick
import QtQuick.Controls.Basic
import QtWebEngine
import Quorvel

// `ThirdPartyAuthSheet`: the provider's authorisation page, 680 by 540 and always light, under
// "<provider>登录" and a close button. Its coordinator loads the page in a profile of this sheet's
// own and reads the callback: `answered` with the credential {"code", "authCode"}, or
// `cancelled` when the close button is pressed or the callback carries none for the provider.
// The page lies in a window of its own over the place below the divider (`SheetPageArea`), so
// that it reports its controls where it draws them.
Rectangle {
    id: root

    // A ThirdPartyProvider: wechat 0, qq 1, alipay 2.
    required property int provider
    required property url url
    required property bool grayEnvironment
    // Of the hosts the login window was given.
    required property string serviceDomain
    required property string mainSite
    readonly property alias coordinator: coordinator

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 680
    implicitHeight: 540
    color: Colors.white

    LightWindowPin {}

    ThirdPartyAuthCoordinator {
        id: coordinator

        web: web
        provider: root.provider
        url: root.url
        grayEnvironment: root.grayEnvironment
        serviceDomain: root.serviceDomain
        mainSite: root.mainSite
        onResult: credential => credential === undefined ? root.cancelled() : root.answered(credential)
    }

    Item {
        id: header

        width: parent.width
        height: 12 + Math.max(title.implicitHeight, closeButton.height) + 12

        Text {
            id: title

            objectName: "thirdPartyAuthTitle"
            anchors.centerIn: parent
            text: LoginPages.format("%@登录", [qsTr(["微信", "QQ", "支付宝"][root.provider] || "")], LoginPages.revision)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            id: closeButton

            objectName: "thirdPartyAuthClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: AppFontScale.scaledSize(12, AppFontScale.level) + 8
            height: width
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
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: Colors.textSecondary
                }
            }
        }
    }
    Rectangle {
        y: header.height
        width: parent.width
        height: 1
        color: Colors.divider
    }
    SheetPageArea {
        y: header.height + 1
        width: parent.width
        height: parent.height - y
        windowName: "thirdPartyAuthPageWindow"
        dialogName: title.text
        onDismissed: root.cancelled()

        WebEngineView {
            id: web

            objectName: "thirdPartyAuthWebView"
            anchors.fill: parent
            focus: true
            // The sheet's own profile (its C++ type is unknown to qmllint).
            // qmllint disable type
            profile: coordinator.profile
            // qmllint enable type
            backgroundColor: Colors.white
            settings.javascriptCanOpenWindows: false
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            // Addresses of other schemes (the callback among them) come to the navigation
            // guards however the page goes there, script and redirect included; the guards
            // refuse every one, so none is ever handed to the desktop.
            settings.unknownUrlSchemePolicy: WebEngineSettings.AllowAllUnknownUrlSchemes
            Accessible.name: title.text
        }
    }
    // Certificates of the test deployment, and no address but http and https.
    ServicePageGuard {
        web: web
    }
}
