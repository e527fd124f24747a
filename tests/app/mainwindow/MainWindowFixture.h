#pragma once

// A main window's state over the composition root of the environment tests: virtual time, the
// stand-in service, a clipboard, an activation switch and recording seams for the panes, the
// purchase centre, the web window and the update check.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/shell/mainwindow/MainWindowModel.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"

#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::test {

class MainWindowTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        m_window.reset();
        lock.reset();
        m_lockKeychain.reset();
        delegate.reset();
        AppEnvironmentTest::TearDown();
    }

    // Makes the environment (signed in unless told otherwise) and the window's state.
    MainWindowModel &makeWindow(bool signedIn = true, LocalizationManager *localization = nullptr)
    {
        if (!m_env)
            makeEnvironment();
        if (signedIn && !env().hasSession())
            logIn();
        // The count of the program's own last copy is the process's: a share link an earlier
        // test copied would make one of this clipboard's counts read as our own copy.
        ownPasteboardChangeCount() = -1;
        MainWindowModel::Dependencies d;
        d.clock = m_clock;
        d.localization = localization;
        d.delegate = [this] { return delegate.get(); };
        d.pasteboardChangeCount = [this] { return clipboardCount; };
        d.pasteboardText = [this] { return clipboardText; };
        d.isApplicationActive = [this] { return active; };
        d.bringAppToFront = [this] { ++broughtToFront; };
        d.watchSystemEvents = false;
        d.lock = lock.get();
        d.openPurchaseCenter = [this](czk::PurchaseTab tab) { purchaseTabs.push_back(tab); };
        d.openWebWindow = [this](const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) {
            webWindows.push_back({title, url, cookies});
        };
        if (updateAnswer) {
            d.checkForUpdate = [this]() -> QCoro::Task<std::optional<QString>> {
                ++updateChecks;
                if (*updateAnswer == QStringLiteral("!fail"))
                    throw std::runtime_error("offline");
                co_return updateAnswer->isEmpty() ? std::nullopt : updateAnswer;
            };
        }
        d.panes.navigate = [this](FilesViewModel &pane, const QString &id) {
            paneCalls << QStringLiteral("navigate %1 %2").arg(paneName(pane), id);
        };
        d.panes.reload = [this](FilesViewModel &pane, bool record) -> QCoro::Task<void> {
            paneCalls << QStringLiteral("reload %1 %2").arg(paneName(pane), record ? u"record" : u"refresh");
            co_return;
        };
        d.panes.revalidateIfStale = [this](FilesViewModel &pane) -> QCoro::Task<void> {
            paneCalls << QStringLiteral("revalidate %1").arg(paneName(pane));
            co_return;
        };
        d.panes.uploadLocalItems = [this](FilesViewModel &pane, const QList<QUrl> &urls, const QString &folder) {
            paneCalls << QStringLiteral("upload %1 %2 %3").arg(paneName(pane)).arg(urls.size()).arg(folder);
        };
        d.panes.canUploadHere = [this](const FilesViewModel &pane) { return !refusesUploads.contains(&pane); };
        d.panes.currentDirectoryId = [this](const FilesViewModel &pane) { return QStringLiteral("dir-") + paneName(pane); };
        m_window = std::make_unique<MainWindowModel>(env(), std::move(d));
        return *m_window;
    }

    QString paneName(const FilesViewModel &pane) const
    {
        const auto panes = m_window->screens().allFilesPanes();
        for (int i = 0; i < 4; ++i) {
            if (panes[i] == &pane)
                return QStringLiteral("pane%1").arg(i);
        }
        if (&pane == m_window->screens().starredModel())
            return QStringLiteral("starred");
        if (&pane == m_window->screens().recentUploadModel())
            return QStringLiteral("recentUpload");
        if (&pane == m_window->screens().recentReceiveModel())
            return QStringLiteral("recentReceive");
        if (&pane == m_window->screens().tagFilesModel())
            return QStringLiteral("tagFiles");
        return QStringLiteral("?");
    }

    MainWindowModel &window() { return *m_window; }

    // A lock switched on with the password "abcd" and closed, over a keyring of its own; the
    // window made after it waits for it.
    AppLockManager &makeClosedLock()
    {
        m_lockKeychain = std::make_unique<platform::KeychainQueue>(std::make_shared<platform::InMemoryKeychain>());
        lock = std::make_unique<AppLockManager>(
            *m_defaults, AppLockManager::Dependencies{m_clock, m_lockKeychain.get(), QDBusConnection(QString())});
        EXPECT_TRUE(platform::runSync(lock->setPassword(QStringLiteral("abcd"))));
        m_defaults->set(AppLockManager::kEnabled.key(), true);
        lock->start();
        EXPECT_TRUE(lock->isLocked());
        return *lock;
    }

    // An application delegate whose hand-offs the window takes (none until made).
    AppDelegate &makeDelegate()
    {
        AppDelegate::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        dependencies.clock = m_clock;
        delegate = std::make_unique<AppDelegate>(std::move(dependencies));
        return *delegate;
    }

    struct WebWindow {
        QString title;
        QUrl url;
        std::map<QString, QString> cookies;
    };

    qint64 clipboardCount = 0;
    std::optional<QString> clipboardText;
    bool active = true;
    int broughtToFront = 0;
    std::vector<czk::PurchaseTab> purchaseTabs;
    std::vector<WebWindow> webWindows;
    // The version the update check offers ("" for none, "!fail" to fail); none: no checker.
    std::optional<QString> updateAnswer;
    int updateChecks = 0;
    QStringList paneCalls;
    QList<const FilesViewModel *> refusesUploads;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<platform::KeychainQueue> m_lockKeychain;
    std::unique_ptr<AppLockManager> lock;
    std::unique_ptr<MainWindowModel> m_window;
};

} // namespace quorvel::test
