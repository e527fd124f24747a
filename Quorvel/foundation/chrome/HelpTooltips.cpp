/*
 * Works out for each attached item whether it or an ancestor has tooltips disabled, and caches the
 * answer for QML. A change of any disabled flag is broadcast through the process-wide Switches
 * object, and every attached object then walks its own parent chain again. Reparenting the item
 * itself triggers the same walk.
 */
#include "Quorvel/foundation/chrome/HelpTooltips.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickItem>

#include <algorithm>

namespace quorvel {

namespace {

// Tells every attached object that some container switched its tooltips on or off.
class Switches : public QObject {
    Q_OBJECT
public:
    static Switches &shared()
    {
        static auto *instance = new Switches;
        return *instance;
    }
signals:
    void changed();
};

} // namespace

HelpTooltips::HelpTooltips(QObject *attachee) : QObject(attachee), m_item(qobject_cast<QQuickItem *>(attachee))
{
    connect(&Switches::shared(), &Switches::changed, this, &HelpTooltips::update);
    if (m_item)
        connect(m_item, &QQuickItem::parentChanged, this, &HelpTooltips::update);
    m_silenced = isSilenced(m_item);
}

HelpTooltips *HelpTooltips::qmlAttachedProperties(QObject *object)
{
    return new HelpTooltips(object);
}

void HelpTooltips::setDisabled(bool disabled)
{
    if (!setIfChanged(m_disabled, disabled))
        return;
    emit disabledChanged();
    emit Switches::shared().changed();
}

int HelpTooltips::delay()
{
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow: -5 gives 0 and
    // 90000 gives 60000.
    return int(std::clamp<qint64>(kDelay.read(platform::UserDefaults::standard()), 0, 60000));
}

bool HelpTooltips::isSilenced(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        // The false argument looks up an existing attached object without creating one on every
        // ancestor.
        auto *attached = qobject_cast<HelpTooltips *>(qmlAttachedPropertiesObject<HelpTooltips>(i, false));
        if (attached && attached->disabled())
            return true;
    }
    return false;
}

void HelpTooltips::update()
{
    const bool silenced = isSilenced(m_item);
    if (setIfChanged(m_silenced, silenced))
        emit silencedChanged();
}

} // namespace quorvel

#include "HelpTooltips.moc"
