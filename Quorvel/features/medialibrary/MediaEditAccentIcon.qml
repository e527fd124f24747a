import QtQuick
import Quorvel

// A symbol in the accent colour that follows the text size.
SystemSymbol {
    property real baseSize: 14
    size: AppFontScale.scaledSize(baseSize, AppFontScale.level)
    color: Colors.accent
}
