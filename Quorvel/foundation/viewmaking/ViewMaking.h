#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlComponent;
class QQmlContext;
class QQmlEngine;

namespace platform {
class Logger;
}

namespace quorvel {

// What the object of a view is made with besides its component.
template<class T = QObject>
struct ViewMaking {
    // Set before the object completes, as QQmlComponent::createWithInitialProperties sets them
    // (a view's required properties among them).
    QVariantMap properties;
    // The context it is made in; none: the engine's root context.
    QQmlContext *context = nullptr;
    // Runs on the object after its initial properties and before it completes (before its
    // Component.onCompleted): a parent item to join, values that are no properties.
    std::function<void(T &)> beforeCompletion;
};

namespace detail {
std::unique_ptr<QObject> makeViewObject(QQmlComponent &component, const QMetaObject &type, const platform::Logger &log,
                                        const QString &what, const QVariantMap &properties, QQmlContext *context,
                                        const std::function<void(QObject &)> &beforeCompletion);
std::unique_ptr<QObject> makeViewObject(QQmlEngine &engine, const QUrl &view, const QMetaObject &type,
                                        const platform::Logger &log, const QString &what, const QVariantMap &properties,
                                        QQmlContext *context, const std::function<void(QObject &)> &beforeCompletion);

template<class T>
std::function<void(QObject &)> eraseType(const ViewMaking<T> &making)
{
    if (!making.beforeCompletion)
        return {};
    return [&making](QObject &object) { making.beforeCompletion(static_cast<T &>(object)); };
}
} // namespace detail

// The one way the program makes the object of a view (QQmlComponent's create, beginCreate and
// createWithInitialProperties are called nowhere else). Qt 6.4 dereferences a null object when
// a component that is not ready is made with initial properties, so a view that failed to load
// crashed the program where its caller meant to log the failure.
//
// The object, a T, owned by the caller; none when the component is not ready (it failed to
// load, or an object made of it failed before: Qt then holds it in error), is still loading (no
// view of the program comes from the network: a caller needs its object now), leaves a required
// property unset or makes no T. Each failure is written to `log` as a warning naming `what` is
// made ("迷你播放器窗口") and the component's errors; the caller's failure branch then does what
// the user expects. An initial property the view does not have is told the same way, and the
// object stands, as Qt's own creation leaves it. Main thread.
template<class T = QObject>
std::unique_ptr<T> makeView(QQmlComponent &component, const platform::Logger &log, const QString &what,
                            const ViewMaking<T> &making = {})
{
    std::unique_ptr<QObject> made = detail::makeViewObject(component, T::staticMetaObject, log, what, making.properties,
                                                           making.context, detail::eraseType(making));
    return std::unique_ptr<T>(static_cast<T *>(made.release()));
}

// The same for the view at its address, loaded in `engine`.
template<class T = QObject>
std::unique_ptr<T> makeView(QQmlEngine &engine, const QUrl &view, const platform::Logger &log, const QString &what,
                            const ViewMaking<T> &making = {})
{
    std::unique_ptr<QObject> made = detail::makeViewObject(engine, view, T::staticMetaObject, log, what, making.properties,
                                                           making.context, detail::eraseType(making));
    return std::unique_ptr<T>(static_cast<T *>(made.release()));
}

} // namespace quorvel
