/*
 * Passes an item's region between QML items through a shared box that holds the item weakly.
 */
#include "Quorvel/features/files/controls/WeakViewBox.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

void WeakViewBox::setView(QQuickItem *view)
{
    if (setIfChanged(m_view, view))
        emit viewChanged();
}

void ViewBoundsReporter::setBox(WeakViewBox *box)
{
    if (!setIfChanged(m_box, box))
        return;
    // Before the component is complete the box is only stored; componentComplete then fills it.
    if (m_box && isComponentComplete())
        m_box->setView(this);
    emit boxChanged();
}

void ViewBoundsReporter::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_box)
        m_box->setView(this);
}

} // namespace quorvel
