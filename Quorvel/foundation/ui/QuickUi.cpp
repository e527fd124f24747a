#include "Quorvel/foundation/ui/QuickUi.h"

#include "Quorvel/foundation/playback/SeekThumbnailImageProvider.h"
#include "Quorvel/foundation/ui/ButtonReturnKey.h"
#include "Quorvel/foundation/ui/DialogNames.h"
#include "Quorvel/foundation/ui/IconImageProvider.h"
#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"
#include "Quorvel/foundation/ui/ModalKeys.h"
#include "Quorvel/foundation/ui/PopoverKeys.h"
#include "Quorvel/foundation/ui/PopupMenuAccessibility.h"
#include "Quorvel/foundation/ui/RenderTurns.h"
#include "Quorvel/foundation/ui/SecureFieldNode.h"
#include "Quorvel/foundation/ui/ServiceNetworkAccess.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/WindowAccessibility.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickStyle>

// Made by the build in the shell's library: it names the registration of every QML module of the
// program (the shell's `Quorvel`, which imports the others: the foundation's and each feature's
// C++ types), each of which the engine runs when a view first imports Quorvel. The libraries are
// static: naming the function keeps those object files, and so every C++ type for QML, in every
// program that sets up an engine.
namespace quorvel {
void keepQmlTypeModules();
}

namespace quorvel::QuickUi {

void prepareApplication()
{
    // Chromium takes the test deployment's routes only before its first web view.
    WebProfile::applyNetworkEnvironment();
    // Qt WebEngine itself is opened at the first web view (webwindow/WebEngineLink).
    weblink::prepareApplication();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void installApplication(QGuiApplication &app)
{
    UiLanguage &language = UiLanguage::shared();
    language.install(app);
    auto applyFont = [&language] {
        QFont font = QGuiApplication::font();
        font.setFamily(language.fontFamily());
        QGuiApplication::setFont(font);
    };
    applyFont();
    QObject::connect(&language, &UiLanguage::languageChanged, &app, applyFont);
    forwardLanguageChanges();
    ButtonReturnKey::install();
    ModalKeys::install();
    PopoverKeys::install();
    DialogNames::install();
    PopupMenuAccessibility::install();
    WindowAccessibility::install();
    SecureFieldNode::install();
    RenderTurns::install();
}

void forwardLanguageChanges()
{
    LanguageForwardingBundle::addHandler([](const QString &code) { UiLanguage::shared().setLanguage(code); });
}

void setUpEngine(QQmlEngine &engine)
{
    keepQmlTypeModules();
    // The module's views are at qrc:/Quorvel/; `import Quorvel` finds its qmldir there.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QLatin1String(IconImageProvider::kProviderId), new IconImageProvider);
    engine.addImageProvider(QLatin1String(SeekThumbnailImageProvider::kProviderId), new SeekThumbnailImageProvider);
    UiLanguage::shared().registerEngine(&engine);
    // Shared by every engine; lives as long as the process.
    static ServiceNetworkAccessFactory serviceNetworkAccess;
    engine.setNetworkAccessManagerFactory(&serviceNetworkAccess);
    // Where Chromium would end the program at its first web view, no view gets one; the user is
    // told why instead.
    if (weblink::pagesCannotOpen()) {
        static WebEngineImportGate gate([] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { weblink::tellPagesCannotOpen(); }, Qt::QueuedConnection);
        });
        engine.addUrlInterceptor(&gate);
    }
}

QQmlEngine &desktopWindowEngine()
{
    static QPointer<QQmlEngine> engine;
    if (!engine) {
        engine = new QQmlEngine;
        setUpEngine(*engine);
        weblink::beforeEngineEnds([] { delete engine.data(); });
    }
    return *engine;
}

QQmlEngine &viewerWindowEngine()
{
    static QPointer<QQmlEngine> engine;
    if (!engine) {
        engine = new QQmlEngine;
        setUpEngine(*engine);
        // Its windows show web views (HTML documents, the document editor).
        weblink::beforeEngineEnds([] { delete engine.data(); });
    }
    return *engine;
}

QQmlEngine *engineOf(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    if (QQmlEngine *engine = qmlEngine(window))
        return engine;
    const auto views = window->contentItem()->childItems();
    for (QQuickItem *view : views) {
        if (QQmlEngine *engine = qmlEngine(view))
            return engine;
    }
    return nullptr;
}

QQuickItem *overlayOf(QQuickWindow *window)
{
    if (!window || !window->contentItem())
        return nullptr;
    const auto children = window->contentItem()->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

} // namespace quorvel::QuickUi
