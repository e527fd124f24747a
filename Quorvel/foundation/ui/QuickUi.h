#pragma once

class QGuiApplication;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace quorvel::QuickUi {

// The set-up of the Qt Quick layer, in the program and in its tests alike.

// Before the application object exists: the web views' test routes (WebProfile), Qt WebEngine's
// initialisation and the Basic style of Qt Quick Controls.
void prepareApplication();
// Once the application object exists: our translator, the application font of the interface
// language, forwardLanguageChanges(), and the accessible objects of the application and its
// windows (PopupMenuAccessibility, WindowAccessibility).
void installApplication(QGuiApplication &app);
// The language manager's changes (LanguageForwardingBundle) switch the screens' language.
void forwardLanguageChanges();
// For every engine that loads views: the QML module's types, the image provider of the
// program's images, the network access routed as the program's own traffic, and
// retranslation on language changes.
void setUpEngine(QQmlEngine &engine);
// One engine, set up as above, for the small desktop windows C++ makes on its own (the upload
// ball, the shutdown countdown); made at first use and deleted as the application object goes.
QQmlEngine &desktopWindowEngine();
// The engine of the viewers', the players' and the document window's views, made on first use
// (the document window's view brings its own web profile) and deleted before web engine ends.
QQmlEngine &viewerWindowEngine();
// The engine that made the window's views, for C++ that makes views in it (sheets, choosers);
// null for a window without views.
QQmlEngine *engineOf(QQuickWindow *window);
// The window's popup layer: Qt Quick's overlay, a child of the content item made with the first
// popup; null before.
QQuickItem *overlayOf(QQuickWindow *window);

} // namespace quorvel::QuickUi
