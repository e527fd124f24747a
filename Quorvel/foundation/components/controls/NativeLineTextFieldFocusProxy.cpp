/*
 * Passes the keyboard focus to a field that may be gone: the QPointer is null then, and
 * focusField() tests it before use.
 */
#include "Quorvel/foundation/components/controls/NativeLineTextFieldFocusProxy.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickWindow>

namespace quorvel {

void NativeLineTextFieldFocusProxy::setField(QQuickItem *field)
{
    if (setIfChanged(m_field, field))
        emit fieldChanged();
}

void NativeLineTextFieldFocusProxy::focusField() const
{
    if (m_field && m_field->window())
        m_field->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
