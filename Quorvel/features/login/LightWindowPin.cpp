#include "Quorvel/features/login/LightWindowPin.h"

#include "Quorvel/foundation/ui/Colors.h"

#include <QQuickWindow>

namespace quorvel {

void LightWindowPin::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        disconnect(m_connection);
        if (QQuickWindow *window = data.window) {
            Colors::setScheme(window, ColorScheme::light);
            // The window's scheme may be set again later (the main window's appearance rule):
            // it goes back to light.
            auto *colors = Colors::of(window, false);
            if (colors) {
                m_connection = connect(colors, &Colors::schemeChanged, this, [window] {
                    if (Colors::scheme(window) != ColorScheme::light)
                        Colors::setScheme(window, ColorScheme::light);
                });
            }
        }
    }
    QQuickItem::itemChange(change, data);
}

} // namespace quorvel
