import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `InfoPageSheet`: a page of the service (agreement, privacy policy) under its title, 1180 by 800
// and always light, with "在浏览器中打开" (http and https addresses only) and "关闭". It opens
// as a window-modal child window of its own size; closing it cancels. The page lies in a window
// of its own over the place below the divider (`SheetPageArea`), so that it reports its controls
// where it draws them.
Rectangle {
    id: root

    required property string title
    required property url url

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 1180
    implicitHeight: 800
    color: Colors.white

    LightWindowPin {}

    Item {
        id: header

        width: parent.width
        height: 12 + Math.max(titleText.implicitHeight, buttons.height) + 12

        Text {
            id: titleText

            objectName: "infoPageTitle"
            anchors.centerIn: parent
            text: qsTr(root.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            id: buttons

            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            // qmllint disable unqualified
            Repeater {
                model: [
                    { "name": "infoPageOpenInBrowser", "symbol": "safari", "size": 13, "title": "在浏览器中打开" },
                    { "name": "infoPageClose", "symbol": "xmark", "size": 12, "title": "关闭" }
                ]

                AbstractButton {
                    id: button

                    required property var modelData

                    objectName: button.modelData.name
                    width: AppFontScale.scaledSize(button.modelData.size, AppFontScale.level) + 8
                    height: width
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr(button.modelData.title)
                    onClicked: button.modelData.symbol === "xmark" ? root.cancelled() : LoginPages.openInBrowser(root.url)

                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: button.visualFocus ? 2 : 0
                        border.color: Colors.accent
                    }
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: button.modelData.symbol
                            size: AppFontScale.scaledSize(button.modelData.size, AppFontScale.level)
                            color: Colors.textSecondary
                        }
                    }

                    AppHelp {
                        text: qsTr(button.modelData.title)
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
    Rectangle {
        id: divider

        y: header.height
        width: parent.width
        height: 1
        color: Colors.divider
    }
    SheetPageArea {
        y: header.height + 1
        width: parent.width
        height: parent.height - y
        windowName: "infoPageWindow"
        dialogName: titleText.text
        onDismissed: root.cancelled()

        InfoWebView {
            anchors.fill: parent
            url: root.url
        }
    }
}
