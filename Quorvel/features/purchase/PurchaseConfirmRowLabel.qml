import QtQuick
import Quorvel

// A row's label in the order confirmation, 76 wide: a longer one (English, a larger text size)
// goes on to a second line.
Text {
    width: 76
    topPadding: 4
    horizontalAlignment: Text.AlignRight
    wrapMode: Text.Wrap
    color: PurchaseStyle.colors(Colors.Light).textSecondary
    FontScaled.size: 13
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
