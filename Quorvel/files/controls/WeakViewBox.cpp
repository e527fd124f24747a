/*
 * Puts an item into a shared box once the box is set and the item is complete, whichever comes
 * last.
 */
#include "Quorvel/files/controls/WeakViewBox.h"

namespace quorvel {

void WeakViewBox::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

void ViewBoundsReporter::setBox(WeakViewBox *box)
{
    if (m_box == box)
        return;
    m_box = box;
    // Before completion nothing is handed over; componentComplete() does it then.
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
