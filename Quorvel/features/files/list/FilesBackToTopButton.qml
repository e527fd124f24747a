import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.backToTopButton`: the back-to-top face ("回到顶部"), 20 points from the trailing
// and bottom edges of the list or grid, fading in and out; it scrolls `flickable` to its top.
AbstractButton {
    id: root

    required property Flickable flickable
    property bool shown: false

    objectName: "backToTop"
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.rightMargin: 20
    anchors.bottomMargin: 20
    width: 36
    height: 36
    visible: opacity > 0
    opacity: root.shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: 150
            easing.type: Easing.InOutQuad
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("回到顶部")
    onClicked: root.flickable.contentY = 0
    background: null
    contentItem: BackToTopLabel {}
    AppHelp {
        text: qsTr("回到顶部")
    }
}
