/*
 * Remembers a text field and gives it the keyboard focus on request.
 */
#include "Quorvel/files/controls/NativeLineTextFieldFocusProxy.h"

#include <QQuickWindow>

namespace quorvel {

void NativeLineTextFieldFocusProxy::setField(QQuickItem *field)
{
    if (m_field == field)
        return;
    m_field = field;
    emit fieldChanged();
}

void NativeLineTextFieldFocusProxy::focusField() const
{
    // A field that is in no window is left alone.
    if (m_field && m_field->window())
        m_field->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
