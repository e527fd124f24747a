#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/Application.h"
#include "Quorvel/shell/app/DisplayConnectionEnd.h"
#include "Quorvel/shell/app/QuorvelApp.h"
#include "Quorvel/shell/app/SingleInstance.h"
#include "Quorvel/shell/app/TerminationSignals.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/crypto/CryptoLifetime.h"
#include "platform/memory/FreedMemory.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The file managers' "上传至Quorvel" entries, rewritten by Upvane at every launch so they name
// the program where it is now: beside this one when installed, in its build folder during
// development, else on PATH.
void installFileManagerActions()
{
    const QDir here(QCoreApplication::applicationDirPath());
    QString upvane;
    for (const QString &candidate : {here.filePath(QStringLiteral("upvane")), here.filePath(QStringLiteral("../Upvane/upvane"))}) {
        if (QFileInfo(candidate).isExecutable()) {
            upvane = QFileInfo(candidate).canonicalFilePath();
            break;
        }
    }
    if (upvane.isEmpty())
        upvane = QStandardPaths::findExecutable(QStringLiteral("upvane"));
    if (!upvane.isEmpty())
        QProcess::startDetached(upvane, {QStringLiteral("--install-actions")});
}

QCoro::Task<void> finishLaunching(quorvel::QuorvelApp &quorvelApp, quorvel::Application &application,
                                  quorvel::LaunchMessage launch)
{
    co_await quorvelApp.prepareEnvironment();
    quorvel::AppDelegate &delegate = quorvelApp.delegate();
    if (!application.start(quorvelApp)) {
        QCoreApplication::exit(1);
        co_return;
    }
    delegate.createMainWindow = [&application, &quorvelApp] { return application.start(quorvelApp); };
    delegate.handleLaunch(launch, false);
    delegate.applicationDidFinishLaunching();
}

} // namespace

int main(int argc, char *argv[])
{
    platform::keepCryptoStateUntilExit();
    platform::setUpProcessHeaps();
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("zarn.com"));
    // One instance per user: a second start hands what it was asked to the running one.
    const quorvel::LaunchMessage launch = quorvel::LaunchMessage::current(QApplication::arguments());
    quorvel::SingleInstance instance(quorvel::SingleInstance::defaultFolder());
    switch (instance.claim(launch)) {
    case quorvel::SingleInstance::Role::forwarded:
        return 0;
    case quorvel::SingleInstance::Role::failed:
        return 1;
    case quorvel::SingleInstance::Role::primary:
        break;
    }
    // The start-up work (migrations, registered defaults) runs before anything reads the user
    // defaults; the root view's logic makes the environment when it first needs it.
    quorvel::QuorvelApp quorvelApp(quorvel::QuorvelApp::Dependencies::standard());
    quorvel::AppDelegate &delegate = quorvelApp.delegate();
    // Every way of quitting takes the delegate's quit sequence.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &delegate, [&delegate] {
        if (delegate.applicationShouldTerminateAfterLastWindowClosed())
            delegate.terminate();
    });
    quorvel::TerminationSignals termination;
    QObject::connect(&termination, &quorvel::TerminationSignals::terminationRequested, &delegate,
                     [&delegate] { delegate.terminate(); });
    QObject::connect(&instance, &quorvel::SingleInstance::messageReceived, &delegate,
                     [&delegate](const quorvel::LaunchMessage &message) { delegate.handleLaunch(message); });

    quorvel::QuickUi::installApplication(app);
    // The interface language the user chose, for every text from the first window on (the
    // screens' lookup follows the system's languages only until a language is chosen).
    quorvelApp.localization();
    delegate.applicationWillFinishLaunching();
    installFileManagerActions();
    quorvel::Application application;
    // The first window opens once the keychain has answered; meanwhile the loop turns, so a
    // keyring that asks for its password neither freezes the program nor keeps a quit waiting.
    finishLaunching(quorvelApp, application, launch);
    int status = 0;
    {
        // A display server that goes ends the program from inside the loop (or from a render
        // thread; the shutdown's settling turns the loop too): at once, with the stores' writes
        // on disk, not through exit()'s teardown.
        quorvel::DisplayConnectionEnd displayEnd;
        status = QApplication::exec();
        quorvelApp.shutdown();
    }
    return status;
}
