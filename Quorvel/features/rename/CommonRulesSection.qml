import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CommonRulesSection`: the saved combinations at the top of the rules panel: up to three
// chips, the others under "更多", and the way into their management.
Column {
    id: root

    required property BatchRenameViewModel model

    readonly property var combinations: root.model.commonRuleList

    spacing: 8

    Item {
        width: root.width
        height: Math.max(heading.implicitHeight, manage.implicitHeight)

        Text {
            id: heading
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("常用组合")
            color: Colors.textPrimary
            FontScaled.size: 12
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RenameButton {
            id: manage
            objectName: "manageCombinations"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.combinations.length > 0
            title: "管理"
            kind: "plain"
            fontSize: 12
            onClicked: root.model.managingCommonRules = true
        }
    }
    Text {
        visible: root.combinations.length === 0
        width: root.width
        wrapMode: Text.Wrap
        text: qsTr("暂无常用组合，可将下方规则保存为常用组合")
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Flow {
        visible: root.combinations.length > 0
        width: root.width
        spacing: 8

        Repeater {
            model: root.combinations.slice(0, 3)
            CommonRuleChip {
                required property var modelData
                name: modelData.name
                // qmllint disable unqualified
                shownName: root.model.chipName(modelData.name)
                onActivated: root.model.applyCommonRuleById(modelData.id)
                // qmllint enable unqualified
            }
        }
        MoreCommonRulesMenu {
            visible: root.combinations.length > 3
            rules: root.combinations.slice(3)
            onSelected: (id) => root.model.applyCommonRuleById(id)
        }
    }
}
