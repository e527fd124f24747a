import QtQuick
import QtQuick.Templates as T

// `PlainListRow`: a button drawn by its view (background and content), a row of a list that acts
// when clicked; a list item to screen readers (Qt 6.4 tells an AbstractButton as a push button
// whatever its declared role).
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
T.ItemDelegate {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
}
