import QtQml
import QtQuick.Templates as T

// What Esc does to a popup, for EscapeLayers: a dialog is rejected (its rejected() handlers
// run), another popup closed. Made with the popup for one press; it acts as it is made.
QtObject {
    required property T.Popup popup

    Component.onCompleted: {
        const dialog = popup as T.Dialog
        if (dialog)
            dialog.reject()
        else
            popup.close()
    }
}
