import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The pickers' path: "全部文件", then each step below the root behind a chevron; the current
// step is disabled in the primary text colour, the others navigate in the accent colour.
Flickable {
    id: root

    // {id, name} of the steps below the root.
    property var steps: []
    signal opened_(string id)

    contentWidth: row.implicitWidth
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    component Crumb: AbstractButton {
        id: crumb
        property bool current: false
        required property string label
        enabled: !crumb.current
        Accessible.role: Accessible.Button
        Accessible.name: crumb.label
        contentItem: Text {
            text: crumb.label
            textFormat: Text.PlainText
            color: crumb.current ? Colors.textPrimary : Colors.accentText
            FontScaled.size: 12
        }
        background: Rectangle { color: "transparent"; radius: 3; border.width: crumb.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
    }

    Row {
        id: row
        objectName: "pickerCrumbs"
        height: root.height
        spacing: 4
        Crumb {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "pickerRootCrumb"
            label: qsTr("全部文件")
            current: root.steps.length === 0
            onClicked: root.opened_("0")
        }
        Repeater {
            model: root.steps
            // qmllint disable unqualified
            delegate: Row {
                id: step
                required property var modelData
                required property int index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                spacing: 4
                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_right"; size: 9; color: Colors.borderStrong }
                Crumb {
                    anchors.verticalCenter: parent.verticalCenter
                    label: step.modelData.name
                    current: step.index === root.steps.length - 1
                    onClicked: root.opened_(step.modelData.id)
                }
            }
            // qmllint enable unqualified
        }
    }
}
