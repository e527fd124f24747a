import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The related entries of an audio entry's page: their covers in a flow, each with its title on
// two lines at most and "移除关联" under it; a cover opens the entry's page.
Flow {
    id: related

    required property MediaDetailView view

    objectName: "listenDetailChildren"
    spacing: 16
    Repeater {
        model: related.view.page.detailTab === "related" ? related.view.page.childRows : []
        // qmllint disable unqualified
        delegate: Column {
            id: child
            required property var modelData
            required property int index
            width: 96
            spacing: 6
            AbstractButton {
                id: childCover
                implicitWidth: 96
                implicitHeight: 128
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: child.modelData.title
                onClicked: related.view.openRelated(child.index)
                background: Rectangle { color: "transparent"; radius: 8; border.width: childCover.visualFocus ? 2 : 0; border.color: Colors.accent }
                contentItem: MediaCardCover {
                    library: "listen"
                    fixedWidth: 96
                    coverUrl: child.modelData.coverUrl
                    durationText: child.modelData.durationText
                    hovering: childCover.hovered
                }
                AppHelp { text: child.modelData.title }
            }
            Text { objectName: "listenDetailChildTitle"; width: 96; text: child.modelData.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; FontScaled.size: 12 }
            AbstractButton {
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("移除关联") + " " + child.modelData.title
                onClicked: related.view.page.removeChild(child.index)
                contentItem: Text { text: qsTr("移除关联"); color: Colors.dangerText; FontScaled.size: 11 }
            }
        }
        // qmllint enable unqualified
    }
}
