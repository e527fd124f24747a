import QtQuick
import Quorvel

// The title of a MediaGridCard with a highlighted keyword: rich text in the title's place over
// the card's face (its parent), made by the card when it is first given one.
Text {
    required property MediaGridCard card

    objectName: card.library + "CardTitle"
    y: parent ? parent.titleTop : 0 // qmllint disable type
    width: parent ? parent.width : 0
    visible: card.headingHtml.length > 0
    text: card.headingHtml
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    color: Colors.textPrimary
    font.weight: Font.Medium
    FontScaled.size: 13
}
