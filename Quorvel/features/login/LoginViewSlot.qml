import QtQuick
import Quorvel

// A place of the login window for one of its views that take the view model (`view`, from
// LoginWindowModel.viewUrl): the view is made with `model` while `shown` holds; a place whose
// view the program does not have stays empty.
Loader {
    id: slot

    property url view
    property LoginViewModel model
    property bool shown: true

    function reload() {
        if (slot.shown && slot.model !== null && String(slot.view).length > 0)
            slot.setSource(slot.view, { "model": slot.model });
        else
            slot.source = "";
    }

    onShownChanged: slot.reload()
    onViewChanged: slot.reload()
    Component.onCompleted: slot.reload()
}
