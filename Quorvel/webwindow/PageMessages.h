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

// Puts the web channel's library, the bridge (both at document creation, main frame) and the
// page's own script (once the document is ready; on sub-frames too when asked) into a QML web
// view's user scripts, all in the page's own world: the page posts through window.webkit.
// False when the view has no user scripts.
inline bool installScripts(QObject *web, const QString &bridgeName, const QString &bridgeSource,
                           const QString &pageName, const QString &pageSource, bool pageOnSubFrames)
{
    QObject *scripts = web ? web->property("userScripts").value<QObject *>() : nullptr;
    if (!scripts)
        return false;
    const auto script = [](const QString &name, QWebEngineScript::InjectionPoint point, bool subFrames) {
        QWebEngineScript s;
        s.setName(name);
        s.setInjectionPoint(point);
        s.setWorldId(QWebEngineScript::MainWorld);
        s.setRunsOnSubFrames(subFrames);
        return s;
    };
    QWebEngineScript library = script(QStringLiteral("qwebchannel"), QWebEngineScript::DocumentCreation, false);
    library.setSourceUrl(QUrl(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js")));
    QWebEngineScript bridge = script(bridgeName, QWebEngineScript::DocumentCreation, false);
    bridge.setSourceCode(bridgeSource);
    QWebEngineScript page = script(pageName, QWebEngineScript::DocumentReady, pageOnSubFrames);
    page.setSourceCode(pageSource);
    for (const QWebEngineScript &s : {library, bridge, page})
        QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, s));
    return true;
}

} // namespace quorvel::pagemessages
