#pragma once

#include <QMetaObject>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>
#include <QWebEngineScript>

namespace quorvel::pagemessages {

// The secret a page script sends with each message over the web channel: 48 hex digits from
// the system's random source, one per view model.
inline QString makeSecret()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// Messages count only while the view shows an https page of the host it was given: a page the
// user navigated to elsewhere (or a frame of it) cannot speak for it.
inline bool accepted(const QUrl &shown, const QUrl &page)
{
    return shown.scheme() == QLatin1String("https") && !page.host().isEmpty()
           && shown.host().compare(page.host(), Qt::CaseInsensitive) == 0;
}

namespace detail {
inline QWebEngineScript userScript(const QString &name, QWebEngineScript::InjectionPoint point, bool subFrames)
{
    QWebEngineScript s;
    s.setName(name);
    s.setInjectionPoint(point);
    s.setWorldId(QWebEngineScript::MainWorld);
    s.setRunsOnSubFrames(subFrames);
    return s;
}
inline QObject *userScriptsOf(QObject *web)
{
    return web ? web->property("userScripts").value<QObject *>() : nullptr;
}
inline void insert(QObject *scripts, const QWebEngineScript &script)
{
    QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, script));
}
} // namespace detail

// Puts the web channel's library and the bridge into a QML web view's user scripts, both at
// document creation in the main frame and the page's own world: the page posts through
// window.webkit. False when the view has no user scripts.
inline bool installBridge(QObject *web, const QString &bridgeName, const QString &bridgeSource)
{
    QObject *scripts = detail::userScriptsOf(web);
    if (!scripts)
        return false;
    QWebEngineScript library = detail::userScript(QStringLiteral("qwebchannel"), QWebEngineScript::DocumentCreation, false);
    library.setSourceUrl(QUrl(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js")));
    QWebEngineScript bridge = detail::userScript(bridgeName, QWebEngineScript::DocumentCreation, false);
    bridge.setSourceCode(bridgeSource);
    detail::insert(scripts, library);
    detail::insert(scripts, bridge);
    return true;
}

// installBridge, then the page's own script too (once the document is ready; on sub-frames too
// when asked). False when the view has no user scripts.
inline bool installScripts(QObject *web, const QString &bridgeName, const QString &bridgeSource,
                           const QString &pageName, const QString &pageSource, bool pageOnSubFrames)
{
    if (!installBridge(web, bridgeName, bridgeSource))
        return false;
    QWebEngineScript page = detail::userScript(pageName, QWebEngineScript::DocumentReady, pageOnSubFrames);
    page.setSourceCode(pageSource);
    detail::insert(detail::userScriptsOf(web), page);
    return true;
}

} // namespace quorvel::pagemessages
