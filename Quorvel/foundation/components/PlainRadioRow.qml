import QtQuick
import QtQuick.Templates as T

// `PlainRadioRow`: a button drawn by its view (background and content), one choice of several
// the view keeps; a radio button to screen readers (Qt 6.4 tells an AbstractButton as a push
// button whatever its declared role). The view binds `checked` to its choice: a click or Space
// only reports it (it neither checks this one nor clears the others), so the binding stays the
// truth.
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
T.RadioButton {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    spacing: 0
    autoExclusive: false
    checkable: false
}
