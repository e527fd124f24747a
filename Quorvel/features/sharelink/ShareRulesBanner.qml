import QtQuick
import Quorvel

// The rules above a ready link's options: a warning sign and the fixed rules text, whose
// agreement name is a link to the agreement page, a stop of the keys of its own.
Rectangle {
    id: root

    required property ShareDialogModel model

    readonly property string rules: "严禁利用Quorvel提供的服务上传、发布、传送、共享、分享、存储或传播任何反动、暴力、色情以及其他违反法律法规、政策、公序良俗、社会公德、干扰Zarn正常运营、侵犯其他老乡或第三方合法权益的内容。使用Quorvel分享服务即表示你已阅读并接受《Quorvel用户分享服务协议》，请严格遵守法律法规。"

    implicitHeight: rulesText.implicitHeight + 18
    color: Colors.shareBannerBackground

    SystemSymbol {
        x: 12
        y: 9 + 1
        name: "exclamationmark.triangle.fill"
        size: AppFontScale.scaledSize(12, AppFontScale.level)
        color: Colors.shareWarning
    }
    Text {
        id: rulesText
        objectName: "rulesBanner"
        x: 12 + AppFontScale.scaledSize(12, AppFontScale.level) + 8
        y: 9
        width: parent.width - x - 12
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        text: root.model.linkedAgreementHtml(qsTr(root.rules), Colors.accentText,
                                             qsTr("《Quorvel用户分享服务协议》"))
        color: Colors.shareBannerText
        linkColor: Colors.accentText
        FontScaled.size: 11
        onLinkActivated: (link) => root.model.openLink(link)
        // Told by the label and the link's stop below.
        Accessible.ignored: true

        HoverHandler {
            cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        // The agreement's name as the keys and screen readers reach it: a stop where it is drawn,
        // between the dialog's header and its options; Return or Space opens the agreement.
        TextLinkStops {
            textItem: rulesText
            spoken: qsTr(root.rules)
            spokenObjectName: "rulesBannerSpoken"
            stopObjectName: "rulesAgreementLink"
            onActivated: (link) => root.model.openLink(link)
        }
    }
}
