import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TargetAccountField`: the account bought for. The field (a co-branded product keeps only the
// digits of what is typed, as ASCII digits, at most 11), the help mark with its card of notes,
// the lookup's hint, spinner or failure beside it, and the account found with its picture, name
// and id. Leaving the field or Return looks the account up at once.
Column {
    id: root

    required property PurchaseSheetPage sheet
    // The label the row gives the field, its accessible name.
    property string label
    // View-local: the help card shows.
    property bool showHelp: false
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    spacing: 6

    Row {
        spacing: 8

        TextField {
            id: input
            objectName: "purchase.targetAccount"
            anchors.verticalCenter: parent.verticalCenter
            // 220 wide, wider where the hint would not fit (English, a larger text size).
            width: Math.max(220, Math.ceil(placeholderMetrics.advanceWidth) + input.leftPadding + input.rightPadding + 2)
            text: root.sheet.model.targetAccount.input
            placeholderText: root.sheet.account.accountPlaceholder
            Accessible.name: root.label
            FontScaled.size: 13
            color: root.colors.textPrimary
            placeholderTextColor: root.colors.textTertiary
            leftPadding: 8
            rightPadding: 8
            background: Rectangle {
                implicitHeight: 26
                radius: 5
                color: root.colors.surface
                border.width: input.activeFocus ? 2 : 1
                border.color: input.activeFocus ? root.colors.link : root.colors.border
            }
            TextMetrics {
                id: placeholderMetrics
                font: input.font
                text: input.placeholderText
            }
            onTextEdited: {
                root.sheet.account.editAccount(input.text)
                // What the field dropped leaves it at once.
                if (input.text !== root.sheet.model.targetAccount.input)
                    input.text = Qt.binding(() => root.sheet.model.targetAccount.input)
            }
            // Leaving the field looks up; a sheet going away leaves it with nothing to check.
            onActiveFocusChanged: if (!input.activeFocus && root.sheet.confirming) root.sheet.account.checkAccount()
            // Return submits the field, not the sheet.
            Keys.onReturnPressed: root.sheet.account.checkAccount()
            Keys.onEnterPressed: root.sheet.account.checkAccount()
        }

        AbstractButton {
            id: helpButton
            objectName: "purchase.targetAccount.help"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("开通说明")
            Accessible.checkable: true
            Accessible.checked: root.showHelp
            focusPolicy: Qt.StrongFocus
            onClicked: root.showHelp = !root.showHelp
            background: Rectangle {
                radius: 9
                color: "transparent"
                border.width: helpButton.activeFocus ? 2 : 0
                border.color: root.colors.link
            }
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "questionmark.circle"
                    size: 14
                    color: root.colors.textSecondary
                }
            }
        }

        Row {
            objectName: "targetAccountStatus"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.sheet.account.accountStatus !== "idle"
            spacing: 4
            BusyIndicator {
                objectName: "targetAccountChecking"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.sheet.account.accountStatus === "checking"
                running: visible
                width: 14
                height: 14
                padding: 0
                Accessible.ignored: true
            }
            Text {
                objectName: "targetAccountStatusText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.sheet.account.accountStatusText
                textFormat: Text.PlainText
                maximumLineCount: 1
                color: root.sheet.account.accountStatus === "failed" ? root.colors.error : root.colors.textTertiary
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The help card: a rounded white card, shadowed, of the notes.
    Item {
        objectName: "targetAccountHelp"
        visible: root.showHelp
        width: 360
        height: visible ? notes.implicitHeight + 24 : 0
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: 9
            color: Qt.rgba(0, 0, 0, 0.06)
        }
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.06)
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: root.colors.surface
            border.width: 1
            border.color: root.colors.border
        }
        Column {
            id: notes
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6
            Text {
                text: qsTr("开通说明")
                color: root.colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: root.sheet.account.accountHelpNotes
                // qmllint disable unqualified
                delegate: Text {
                    required property string modelData
                    width: notes.width
                    text: modelData
                    wrapMode: Text.Wrap
                    color: root.colors.textSecondary
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                // qmllint enable unqualified
            }
        }
    }

    // The account found.
    Row {
        objectName: "targetAccountFound"
        visible: root.sheet.account.showsAccountFound
        spacing: 8
        CachedAvatar {
            anchors.verticalCenter: parent.verticalCenter
            visible: String(root.sheet.account.accountAvatar).length > 0
            url: root.sheet.account.accountAvatar
            size: 24
        }
        Text {
            objectName: "targetAccountName"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: root.sheet.account.accountName
            textFormat: Text.PlainText
            color: root.colors.textPrimary
            font.weight: Font.Medium
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "targetAccountId"
            anchors.verticalCenter: parent.verticalCenter
            text: root.sheet.account.accountIdText
            textFormat: Text.PlainText
            color: root.colors.success
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "targetAccountForOther"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: root.sheet.account.accountForOtherText
            color: root.colors.textSecondary
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Text {
        objectName: "targetAccountUnregistered"
        visible: root.sheet.account.accountUnregistered
        text: qsTr("该手机号未注册，将会自动开通Zarn账号并充值会员服务")
        color: root.colors.accentStrong
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
