#pragma once

#include "Quorvel/foundation/ui/Palette.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

class AppearancePreference;
class SystemAppearanceObserver;

// The root item of a window shown outside the main window (the reader, the preview): it gives
// its window the colour scheme of the user's appearance choice, and follows the choice and,
// for "auto", the system's appearance while the window is open.
//
//     Window { AppearancePinnedWindowRoot { anchors.fill: parent; …content… } }
class AppearancePinnedWindowRoot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Whether it draws its window dark now.
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged FINAL)

public:
    explicit AppearancePinnedWindowRoot(QQuickItem *parent = nullptr);
    // Over given sources (tests).
    AppearancePinnedWindowRoot(AppearancePreference &preference, SystemAppearanceObserver *systemAppearance,
                               QQuickItem *parent = nullptr);

    bool dark() const { return m_scheme == ColorScheme::dark; }

signals:
    void darkChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void apply();

    AppearancePreference &m_preference;
    SystemAppearanceObserver *m_systemAppearance = nullptr;
    ColorScheme m_scheme = ColorScheme::light;
};

} // namespace quorvel
