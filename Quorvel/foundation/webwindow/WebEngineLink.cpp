#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/viewmaking/ProgramNotice.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <unistd.h>

#include <vector>

namespace quorvel::weblink {

namespace {

// The object watch() leaves as a child of the receiver, found again by its name.
constexpr auto kRelayName = "quorvel-web-relay";
const QUrl kUserScriptInsert(QStringLiteral("qrc:/Quorvel/foundation/webengine/UserScriptInsert.qml"));

struct State {
    bool tried = false;
    WebEngineBackend *backend = nullptr;
    std::vector<std::function<void()>> routines;
    bool routineAdded = false;
};

State &state()
{
    static State s;
    return s;
}

void runRoutines()
{
    std::vector<std::function<void()>> routines = std::move(state().routines);
    state().routines.clear();
    for (auto it = routines.rbegin(); it != routines.rend(); ++it)
        (*it)();
}

// Beside the program when installed or in the build folder; the build folder's own copy for
// programs built elsewhere in the tree (tests, benchmarks).
QStringList libraryCandidates()
{
    QStringList candidates;
    const QString name = QStringLiteral("libQuorvelWebEngine.so");
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        candidates << here.filePath(name) << here.filePath(QStringLiteral("../lib/quorvel/") + name);
    }
#ifdef QUORVEL_WEBENGINE_BUILD_PATH
    candidates << QStringLiteral(QUORVEL_WEBENGINE_BUILD_PATH);
#endif
    return candidates;
}

std::optional<SandboxFacts> &testFacts()
{
    static std::optional<SandboxFacts> facts;
    return facts;
}

uint effectiveUser()
{
#ifndef QUORVEL_RELEASE_BUILD
    // Only ever root: the setting can keep pages from opening, never let them open for root.
    if (qgetenv("QUORVEL_TEST_EFFECTIVE_USER") == "0")
        return 0;
#endif
    return geteuid();
}

} // namespace

bool sandboxRefuses(uint effectiveUser, const QByteArray &disableSandbox, const QByteArray &chromiumFlags)
{
    if (effectiveUser != 0)
        return false;
    if (!disableSandbox.isEmpty() && disableSandbox != "0")
        return false;
    return !chromiumFlags.split(' ').contains("--no-sandbox");
}

bool pagesCannotOpen()
{
    if (const std::optional<SandboxFacts> &facts = testFacts())
        return sandboxRefuses(facts->effectiveUser, facts->disableSandbox, facts->chromiumFlags);
    static const bool refused = sandboxRefuses(effectiveUser(), qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
                                               qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
    return refused;
}

void setSandboxFactsForTesting(std::optional<SandboxFacts> facts)
{
    testFacts() = std::move(facts);
}

bool mayOpenPages()
{
    if (!pagesCannotOpen())
        return true;
    AppLog::web().warning(QStringLiteral("网页无法打开：Chromium 的沙盒拒绝以 root 身份运行"));
    tellPagesCannotOpen();
    return false;
}

QString cannotOpenTitle()
{
    return czk::AppLanguageBundle::localized(QStringLiteral("无法打开网页"));
}

QString cannotOpenMessage()
{
    return czk::AppLanguageBundle::localized(QStringLiteral("以 root 身份运行时无法打开网页。请以普通用户身份重新打开 Quorvel。"));
}

void tellPagesCannotOpen()
{
    // Not modal and without a loop of its own: the program goes on without its web pages.
    static QPointer<QMessageBox> shown;
    showProgramNotice(shown, QStringLiteral("webPagesCannotOpen"), cannotOpenTitle(), cannotOpenMessage());
}

void prepareApplication()
{
    // What Qt WebEngine's initialize() asks of the application: Chromium draws into textures
    // of an OpenGL context shared with Qt Quick's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    // On Linux Qt WebEngine keeps a page's contents (headings, fields, buttons) from screen
    // readers unless asked: without this a web view is an empty document on the accessibility bus.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

WebEngineBackend *backend()
{
    // Asked on every call (a test may change what the check judges), and silent: what wanted a
    // page asked mayOpenPages() first, which told the user.
    if (pagesCannotOpen())
        return nullptr;
    State &s = state();
    if (s.tried)
        return s.backend;
    s.tried = true;
    QStringList errors;
    for (const QString &path : libraryCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        auto make = reinterpret_cast<WebEngineBackend *(*)()>(library.resolve("quorvel_web_engine_backend"));
        if (!make) {
            errors << library.errorString();
            continue;
        }
        // Opened for good: Qt WebEngine stays until the process ends.
        s.backend = make();
        break;
    }
    if (!s.backend) {
        AppLog::web().warning(QStringLiteral("网页引擎库无法打开（%{public}s）"),
                              errors.isEmpty() ? QStringLiteral("未找到") : errors.join(QStringLiteral("; ")));
        return nullptr;
    }
    // The library made Qt WebEngine's context, which added its clean-up: a routine added now
    // runs before it.
    qAddPostRoutine(runRoutines);
    return s.backend;
}

bool isLoaded()
{
    return state().backend != nullptr;
}

bool watch(QObject *view, QObject *receiver, const WebViewHandlers &handlers)
{
    delete receiver->findChild<QObject *>(QLatin1String(kRelayName), Qt::FindDirectChildrenOnly);
    if (!view)
        return true;
    WebEngineBackend *engine = backend();
    if (!engine)
        return false;
    QObject *relay = engine->watchView(view, receiver, handlers);
    if (!relay) {
        AppLog::web().warning(QStringLiteral("%{public}s 缺少要连接的信号"), view->metaObject()->className());
        return false;
    }
    relay->setObjectName(QLatin1String(kRelayName));
    return true;
}

bool insertUserScript(QObject *view, const WebUserScript &script)
{
    // The view's QML imports Qt WebEngine: made only where the library is open.
    QQmlEngine *engine = view && backend() ? qmlEngine(view) : nullptr;
    if (!engine)
        return false;
    return makeView(*engine, kUserScriptInsert, AppLog::web(), QStringLiteral("网页的用户脚本 ") + script.name,
                    {.properties = {{QStringLiteral("view"), QVariant::fromValue(view)},
                                    {QStringLiteral("name"), script.name},
                                    {QStringLiteral("injectionPoint"), int(script.injection)},
                                    {QStringLiteral("worldId"), WebUserScript::kMainWorld},
                                    {QStringLiteral("runsOnSubFrames"), script.subFrames},
                                    {QStringLiteral("sourceCode"), script.source},
                                    {QStringLiteral("sourceUrl"), script.sourceUrl}}})
           != nullptr;
}

void beforeEngineEnds(std::function<void()> routine)
{
    State &s = state();
    s.routines.push_back(std::move(routine));
    // For a process that never opens the library; backend() adds another that runs earlier.
    if (!s.routineAdded) {
        s.routineAdded = true;
        qAddPostRoutine(runRoutines);
    }
}

} // namespace quorvel::weblink

namespace quorvel {

QUrl WebEngineImportGate::intercept(const QUrl &path, DataType type)
{
    if (type != QmldirFile || !path.path().endsWith(QLatin1String("/QtWebEngine/qmldir")))
        return path;
    if (m_refused)
        m_refused();
    return QUrl(QStringLiteral("qrc:/quorvel-web-pages-cannot-open/qmldir"));
}

} // namespace quorvel
