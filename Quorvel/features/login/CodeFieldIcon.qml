import QtQuick
import Quorvel

// The leading view of the SMS-code fields: a shield in tertiary grey, 18 points wide.
Item {
    implicitWidth: 18
    implicitHeight: icon.height
    Accessible.ignored: true

    SystemSymbol {
        id: icon

        anchors.centerIn: parent
        name: "shield.lefthalf.filled"
        size: AppFontScale.scaledSize(15, AppFontScale.level)
        color: Colors.textTertiary
    }
}
