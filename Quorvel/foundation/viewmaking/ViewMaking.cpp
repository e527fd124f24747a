#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include "platform/log/Logger.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace quorvel::detail {

namespace {

QString textOf(const QList<QQmlError> &errors, const QUrl &url)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines << error.toString();
    return lines.isEmpty() ? url.toString() : lines.join(QLatin1Char('\n'));
}

// Qt's own word for a required property left unset by the initial properties (Qt 6.4), the one
// error after which Qt's createWithInitialProperties gives no object either.
bool leavesRequiredUnset(const QQmlError &error)
{
    return error.description().startsWith(QLatin1String("Required property "));
}

} // namespace

std::unique_ptr<QObject> makeViewObject(QQmlComponent &component, const QMetaObject &type, const platform::Logger &log,
                                        const QString &what, const QVariantMap &properties, QQmlContext *context,
                                        const std::function<void(QObject &)> &beforeCompletion)
{
    const auto logFailure = [&](const QString &reason) {
        log.warning(QStringLiteral("%{public}s无法创建：%{public}s"), what, reason);
        return std::unique_ptr<QObject>();
    };
    if (component.isLoading())
        return logFailure(QStringLiteral("界面仍在加载：") + component.url().toString());
    // Not ready: it failed to load, or an object made of it before failed (Qt then holds the
    // component in error).
    if (!component.isReady())
        return logFailure(textOf(component.errors(), component.url()));
    QQmlEngine *engine = component.engine();
    if (!context)
        context = engine ? engine->rootContext() : nullptr;
    if (!context)
        return logFailure(QStringLiteral("没有 QML 引擎：") + component.url().toString());

    QObject *object = component.beginCreate(context);
    if (!object)
        return logFailure(textOf(component.errors(), component.url()));
    std::unique_ptr<QObject> made(object);
    if (!object->metaObject()->inherits(&type)) {
        // A begun object is completed before it goes.
        component.completeCreate();
        return logFailure(QStringLiteral("%1 的根是 %2，不是 %3")
                          .arg(component.url().toString(), QString::fromLatin1(object->metaObject()->className()),
                               QString::fromLatin1(type.className())));
    }
    if (!properties.isEmpty())
        component.setInitialProperties(object, properties);
    if (beforeCompletion)
        beforeCompletion(*object);
    component.completeCreate();
    const QList<QQmlError> errors = component.errors();
    if (std::any_of(errors.begin(), errors.end(), leavesRequiredUnset))
        return logFailure(textOf(errors, component.url()));
    // An initial property the view does not have: the object stands, as Qt's own creation leaves
    // it, and the mistake is told.
    if (!errors.isEmpty())
        log.warning(QStringLiteral("%{public}s的初始属性有误：%{public}s"), what, textOf(errors, component.url()));
    return made;
}

std::unique_ptr<QObject> makeViewObject(QQmlEngine &engine, const QUrl &view, const QMetaObject &type,
                                        const platform::Logger &log, const QString &what, const QVariantMap &properties,
                                        QQmlContext *context, const std::function<void(QObject &)> &beforeCompletion)
{
    // A file or a resource loads at once; only an address on the network would still be loading.
    QQmlComponent component(&engine, view, QQmlComponent::PreferSynchronous);
    return makeViewObject(component, type, log, what, properties, context, beforeCompletion);
}

} // namespace quorvel::detail
