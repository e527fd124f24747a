import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stand-in for the row control of the same name without "Stub", built apart: drawn as its
// Part says, with the same properties (a click is the button's `clicked`). The merge replaces
// it with the real control.
Row {
    id: stars
    property int score: 0
    property real size: 10
    visible: score >= 1
    spacing: -0.58 * size
    // qmllint disable unqualified
    Repeater {
        model: Math.min(Math.max(stars.score, 0), 5)
        SystemSymbol {
            name: "star.fill"
            size: AppFontScale.scaledSize(stars.size, AppFontScale.level)
            color: Colors.accent
        }
    }
    // qmllint enable unqualified
}
