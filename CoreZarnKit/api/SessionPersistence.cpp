/*
 * Maps the automatic-login preference onto the store's persistence: once at the start through
 * apply, then on each change signal through the connection that bind makes.
 */
#include "CoreZarnKit/api/SessionPersistence.h"

#include "CoreZarnKit/api/SessionStore.h"
#include "platform/defaults/UserDefaults.h"

namespace czk {

bool SessionPersistence::autoLoginEnabled(const platform::UserDefaults &defaults)
{
    const QVariant value = defaults.object(defaultsKey);
    if (value.typeId() != QMetaType::Bool)
        return true;
    return value.toBool();
}

void SessionPersistence::apply(SessionStore &store, const platform::UserDefaults &defaults)
{
    const bool enabled = autoLoginEnabled(defaults);
    // clear() marks the store as loaded, so setPersistent(false) does not first read the stored
    // session into memory.
    if (!enabled)
        store.clear();
    store.setPersistent(enabled);
}

void SessionPersistence::bind(std::shared_ptr<SessionStore> store, platform::UserDefaults &defaults)
{
    apply(*store, defaults);
    // The connection holds the store weakly, so it does not keep it alive.
    std::weak_ptr<SessionStore> weak = store;
    QObject::connect(&defaults, &platform::UserDefaults::valueChanged, &defaults,
                     [weak, &defaults](const QString &key) {
                         if (key != defaultsKey)
                             return;
                         if (auto s = weak.lock())
                             s->setPersistent(autoLoginEnabled(defaults));
                     });
}

} // namespace czk
