import QtQuick
import QtQuick.Templates as T

// `PlainTabButton`: a button drawn by its view (background and content), a tab of a row of tabs; a
// page tab to screen readers (Qt 6.4 tells an AbstractButton as a push button whatever its declared
// role). Not checkable: the view's model says which tab is current.
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
T.TabButton {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    checkable: false
    focusPolicy: Qt.StrongFocus
}
