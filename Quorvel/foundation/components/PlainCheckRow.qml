import QtQuick
import QtQuick.Templates as T

// `PlainCheckRow`: a button drawn by its view (background and content) that ticks or clears
// something the view keeps; a check box to screen readers (Qt 6.4 tells an AbstractButton as a
// push button whatever its declared role). The view binds `checked` to its state: a click or
// Space only reports it (the next state is the one shown), so the binding stays the truth.
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
T.CheckBox {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    spacing: 0
    nextCheckState: function() { return checkState }
}
