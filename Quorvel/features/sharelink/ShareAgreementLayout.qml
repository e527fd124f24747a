import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The agreement screen of a new share: the shield, the agreement's title, its text in a
// 150-high scrolling box (the agreement's name a link to its page), "取消" and the agree button
// ("处理中…" and disabled while the agreement and the creation run).
Column {
    id: root

    required property ShareDialogModel model

    signal closeRequested()

    // The built-in agreement in the interface's language, as the rules banner shows the same
    // text; the service's agreement as it is sent.
    readonly property string shownContent: model.agreementBuiltIn ? qsTr(model.agreementContent) : model.agreementContent

    ShareDialogHeader {
        width: parent.width
        title: "分享文件"
        onCloseRequested: root.closeRequested()
    }
    Rectangle { width: parent.width; height: 1; color: Colors.divider }

    Column {
        x: 24
        width: parent.width - 48
        topPadding: 24
        bottomPadding: 24
        spacing: 16

        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "checkmark.shield"
            size: AppFontScale.scaledSize(36, AppFontScale.level)
            color: Colors.accent
        }
        Text {
            objectName: "agreementTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr(root.model.agreementTitle)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            width: parent.width
            height: 150
            radius: 8
            color: Colors.cardBackground

            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 12
                contentHeight: content.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                Text {
                    id: content
                    objectName: "agreementContent"
                    width: flick.width
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: root.model.linkedAgreementHtml(root.shownContent, Colors.accentText,
                                                         root.model.agreementBuiltIn ? qsTr("《Quorvel用户分享服务协议》") : "")
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize + 3
                    color: Colors.textSecondaryReadable
                    linkColor: Colors.accentText
                    FontScaled.size: 12.5
                    onLinkActivated: (link) => root.model.openLink(link)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.shownContent
                }
            }
        }
        Row {
            width: parent.width
            spacing: 12

            ShareWideButton {
                objectName: "agreementCancel"
                width: (parent.width - 12) / 2
                title: qsTr("取消")
                onClicked: root.closeRequested()
            }
            ShareWideButton {
                objectName: "agreementAgree"
                width: (parent.width - 12) / 2
                primary: true
                enabled: !root.model.agreeing
                title: root.model.agreeing ? qsTr("处理中…") : qsTr("同意并分享")
                onClicked: root.model.agreeAndCreate()
            }
        }
    }
}
