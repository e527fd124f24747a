import QtQuick

// Keeps the item that takes the keyboard's focus in sight inside a scrolling view: when the focus
// comes to an item of the view's content that lies wholly or partly outside the view, the view
// scrolls the least that shows it (with a margin of 8). Tab then never lands on a control
// scrolled out of sight or under what the window draws over the view's end.
//   FocusReveal { flickable: scroller.contentItem as Flickable }   // beside a ScrollView, not in it
QtObject {
    id: reveal

    required property Flickable flickable

    function show(focused) {
        const view = reveal.flickable
        if (!view || !focused || view.height <= 0)
            return
        let inside = false
        for (let item = focused.parent; item; item = item.parent) {
            if (item === view.contentItem) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        const place = focused.mapToItem(view.contentItem, 0, 0, focused.width, focused.height)
        const margin = 8
        let y = view.contentY
        if (place.y < view.contentY)
            y = place.y - margin
        else if (place.y + place.height > view.contentY + view.height)
            y = Math.min(place.y - margin, place.y + place.height + margin - view.height)
        y = Math.max(view.originY, Math.min(y, view.originY + view.contentHeight - view.height))
        if (y !== view.contentY)
            view.contentY = y
    }

    readonly property Connections watch: Connections {
        target: reveal.flickable ? reveal.flickable.Window.window : null
        function onActiveFocusItemChanged() {
            reveal.show(reveal.flickable.Window.activeFocusItem)
        }
    }
}
