import QtQuick
import Quorvel

// `ScoreStars`: a rating as up to five overlapping accent stars with white rims; nothing (and
// no space) below one star. The tooltip is the number of stars and " 星评分".
Item {
    id: root

    required property int score
    property real size: 12

    readonly property int count: FilesControls.starCount(root.score)
    readonly property real starSize: AppFontScale.scaledSize(root.size, AppFontScale.level)
    readonly property real rimSize: AppFontScale.scaledSize(1.16 * root.size, AppFontScale.level)
    readonly property string help: root.count + qsTr(" 星评分")

    visible: root.count > 0
    implicitWidth: root.count > 0 ? stars.implicitWidth : 0
    implicitHeight: root.count > 0 ? root.rimSize : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: root.help
    Accessible.ignored: root.count === 0

    Row {
        id: stars
        anchors.verticalCenter: parent.verticalCenter
        spacing: -0.58 * root.size

        // qmllint disable unqualified
        Repeater {
            model: root.count

            Item {
                width: root.starSize
                height: root.rimSize

                SystemSymbol {
                    anchors.centerIn: parent
                    name: "star.fill"
                    size: root.rimSize
                    color: Colors.white
                }
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "star.fill"
                    size: root.starSize
                    color: Colors.accent
                }
            }
        }
    }
    AppHelp {
        text: root.help
    }
    // qmllint enable unqualified
}
