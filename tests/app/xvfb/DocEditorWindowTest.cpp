// The online document editor window in a real web view under Xvfb, on the stand-in's location
// page (its controls in each shape the click hook knows): one window at a time, the page's
// download and share controls as the program's download with its toast (or why it was refused)
// and its share-link dialog, an attachment answer as a download, a new window in the same view,
// the page in the browser.
// (The stand-in's route is set up for this binary in WebProfileTest.cpp.)
#include "tests/app/harness/WindowNames.h"
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/AppearancePreference.h"
#include "tests/support/SignalLog.h"
#include "Quorvel/features/preview/DocEditorWindowController.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"
#include "platform/async/Sleep.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using quorvel::AppFontScale;
using quorvel::AppearancePreference;
using quorvel::AppWebWindowController;
using quorvel::DocEditorWindowController;
using quorvel::WebProfile;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;

// A web view of the service's profile: the profile's cookie store answers only once one exists.
constexpr auto kProfileView = "import QtQuick\nimport QtWebEngine\nimport Quorvel\n"
                              "Item { WebEngineView { profile: WebProfile.profile } }";

const QUrl kPage(QStringLiteral("https://www.zarn.example/?ct=preview&ac=location&pickcode=pc54741005&ico=docx"));

class DocEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        ScreenOptions options;
        options.size = QSize(480, 320);
        ASSERT_NE(h.loadQml(kProfileView, {}, options), nullptr);
        h.settle();
        bool placed = false;
        WebProfile::shared().placeSessionCookies(StandInService::shared().signIn(), czk::ServiceHosts(), h.window(), [&] { placed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return placed; }, kWait));
        m_item.id = QStringLiteral("9007199254741005");
        m_item.name = QStringLiteral("计划.docx");
        m_item.pickCode = QStringLiteral("pc54741005");
        DocEditorWindowController::setDownloader([this](const czk::FileItem &item) { m_downloads.append(item.name); });
        DocEditorWindowController::setItemResolver([this](const czk::FileItem &item) -> QCoro::Task<czk::FileItem> {
            ++m_lookups;
            if (m_freshName.isEmpty())
                throw std::runtime_error("properties unavailable");
            czk::FileItem fresh = item;
            fresh.name = m_freshName;
            co_return fresh;
        });
        AppWebWindowController::setBrowserOpener([this](const QUrl &url) { m_browser.append(url); });
    }
    void TearDown() override
    {
        if (DocEditorWindowController *controller = m_documents.open())
            controller->window()->close();
        h.settle();
        DocEditorWindowController::setDownloader({});
        DocEditorWindowController::setItemResolver({});
        DocEditorWindowController::setSharePresenter({});
        AppWebWindowController::setBrowserOpener({});
        WebProfile::shared().removeAllCookies();
    }

    DocEditorWindowController *openEditor(const std::optional<quorvel::UiText> &title = std::nullopt)
    {
        DocEditorWindowController::open(m_documents, std::nullopt, m_item,
                                        title.value_or(quorvel::UiText::verbatim(m_item.name)), kPage, std::nullopt);
        DocEditorWindowController *controller = m_documents.open();
        if (!controller)
            return nullptr;
        QObject *view = controller->webView();
        const bool ready = QTest::qWaitFor(
            [&] {
                return view && !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100
                       && view->property("title").toString() == QStringLiteral("计划.docx");
            },
            kWait);
        QTest::qWait(500); // the frame's hook and the web channel
        return ready ? controller : nullptr;
    }
    void click(DocEditorWindowController *controller, const char *id)
    {
        QMetaObject::invokeMethod(controller->webView(), "runJavaScript",
                                  Q_ARG(QString, QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id))));
    }

    ScreenHarness h;
    DocEditorWindowController::Slot m_documents;
    czk::FileItem m_item;
    QStringList m_downloads;
    QString m_freshName;
    int m_lookups = 0;
    QList<QUrl> m_browser;
};

} // namespace

TEST_F(DocEditorWindowTest, OneEditorAtATimeCentredAtItsSizeSignedInWithTheBrowserAction)
{
    DocEditorWindowController *first = openEditor();
    ASSERT_NE(first, nullptr);
    QPointer<QQuickWindow> firstWindow = first->window();
    EXPECT_EQ(firstWindow->title(), QStringLiteral("计划.docx"));
    // The harness's window is smaller than the editor's least size: the editor is centred.
    EXPECT_EQ(firstWindow->size(), DocEditorWindowController::kDefaultSize);
    EXPECT_EQ(firstWindow->minimumSize(), DocEditorWindowController::kMinimumSize);
    EXPECT_EQ(first->webView()->property("title").toString(), QStringLiteral("计划.docx")) << "signed in";

    // The web editor's window is titled by the program's text, in the language shown.
    DocEditorWindowController *second = openEditor(quorvel::UiText::key("文档编辑"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(quorvel::test::namesInEachLanguage(*second->window()), QStringList({"文档编辑", "Edit document", "文件編輯"}));
    h.settle();
    EXPECT_TRUE(!firstWindow || !firstWindow->isVisible()) << "the first editor closed";
    EXPECT_EQ(m_documents.open(), second);

    QMetaObject::invokeMethod(second->window()->findChild<QObject *>(QStringLiteral("doc.openBrowser")), "clicked");
    EXPECT_EQ(m_browser, QList<QUrl>{kPage});

    second->window()->close();
    h.settle();
    EXPECT_EQ(m_documents.open(), nullptr);
}

TEST_F(DocEditorWindowTest, DownloadsUseTheFreshNameAndShowOneToastThatRestartsWithEachClick)
{
    DocEditorWindowController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    m_freshName = QStringLiteral("改名后.docx");
    click(editor, "text-dl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_downloads.size() == 1; }, kWait));
    QTest::qWait(300);
    const int firstLeft = editor->toast()->remainingMs();
    click(editor, "dl-attr");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_downloads.size() == 2; }, kWait));
    EXPECT_EQ(m_downloads, (QStringList{QStringLiteral("改名后.docx"), QStringLiteral("改名后.docx")}));
    EXPECT_GT(editor->toast()->remainingMs(), firstLeft) << "the second click restarts the toast's time";
    EXPECT_EQ(editor->toast()->text(), QStringLiteral("已开始下载「改名后.docx」，可在传输管理查看"));
    EXPECT_EQ(editor->itemName(), QStringLiteral("改名后.docx"));

    // An office file answered as an attachment is the program's download too; the page stays.
    m_freshName.clear(); // the look-up fails: the name as known is used
    click(editor, "attachment");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_downloads.size() == 3; }, kWait));
    EXPECT_EQ(m_downloads.last(), QStringLiteral("改名后.docx"));
    QTest::qWait(300);
    EXPECT_EQ(m_downloads.size(), 3);
    EXPECT_EQ(editor->webView()->property("url").toUrl(), kPage);

    const QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    AppearancePreference &preference = AppearancePreference::shared();
    const QString before = preference.appearance();
    for (const char *choice : {"light", "dark"}) {
        preference.setAppearance(QString::fromLatin1(choice));
        for (int level : {1, 4}) {
            AppFontScale::shared().setLevel(level);
            editor->toast()->show(editor->toast()->text());
            QTest::qWait(400);
            editor->window()->grabWindow().save(
                folder + QStringLiteral("/DocEditorToast-%1-%2.png").arg(QString::fromLatin1(choice)).arg(level));
        }
    }
    AppFontScale::shared().setLevel(1);
    preference.setAppearance(before);
}

// The page's share control opens the share-link dialog over the one file, once however often it
// is clicked; its close ends it, and "manage" ends it and leads to the share-link list.
TEST_F(DocEditorWindowTest, ShareOpensOneShareDialogOverTheFileWithItsExits)
{
    struct Shown {
        QQuickWindow *window = nullptr;
        QString name;
        quorvel::ShareDialogExits exits;
        bool ended = false;
    };
    std::vector<std::shared_ptr<Shown>> shown;
    DocEditorWindowController::setSharePresenter(
        [&shown](QQuickWindow *window, czk::FileItem item, quorvel::ShareDialogExits exits,
                 platform::CancelToken token) -> QCoro::Task<void> {
            auto record = std::make_shared<Shown>(Shown{window, item.name, std::move(exits)});
            shown.push_back(record);
            try {
                co_await platform::sleepFor(std::chrono::seconds(60), token);
            } catch (const platform::CancellationError &) {
            }
            record->ended = true;
        });
    DocEditorWindowController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    m_freshName = QStringLiteral("改名后.docx");
    click(editor, "share-title");
    click(editor, "share-title");
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->shareSheetShown(); }, kWait));
    QTest::qWait(300);
    EXPECT_EQ(m_lookups, 1) << "the second click found the dialog coming";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->window, editor->window()) << "a sheet of the editor's window";
    EXPECT_EQ(shown[0]->name, QStringLiteral("改名后.docx")) << "the name the service reports now";
    EXPECT_EQ(editor->window()->findChild<QObject *>(QStringLiteral("docShareSheet")), nullptr) << "no placeholder";

    // Its close ends it.
    shown[0]->exits.onClose();
    EXPECT_FALSE(editor->shareSheetShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown[0]->ended; }, kWait));

    // "manage": the dialog ends (the main window's share-link list: DocEditorShareDialogTest).
    click(editor, "up5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->shareSheetShown() && shown.size() == 2; }, kWait));
    shown[1]->exits.onOpenManage();
    EXPECT_FALSE(editor->shareSheetShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown[1]->ended; }, kWait));

    // Closing the window ends a dialog still shown.
    click(editor, "share-title");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3; }, kWait));
    editor->window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown[2]->ended; }, kWait));
    DocEditorWindowController::setSharePresenter({});
}

// The editor with the program's environment, signed in to the stand-in.
class DocEditorProgramFixture : public quorvel::test::AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
        ScreenOptions options;
        options.size = QSize(480, 320);
        ASSERT_NE(h.loadQml(kProfileView, {}, options), nullptr);
        bool placed = false;
        WebProfile::shared().placeSessionCookies(StandInService::shared().signIn(), czk::ServiceHosts(), h.window(), [&] { placed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return placed; }, kWait));
    }
    void TearDown() override
    {
        if (DocEditorWindowController *controller = m_documents.open())
            controller->window()->close();
        h.settle();
        WebProfile::shared().removeAllCookies();
        AppEnvironmentTest::TearDown();
    }
    // The editor on the stand-in's page of 计划.docx, its page loaded and its hook in place.
    DocEditorWindowController *openEditor()
    {
        czk::FileItem item;
        item.id = QStringLiteral("9007199254741005");
        item.name = QStringLiteral("计划.docx");
        item.pickCode = QStringLiteral("pc54741005");
        DocEditorWindowController::open(m_documents, env().screenServices(), item, quorvel::UiText::verbatim(item.name), kPage,
                                        std::nullopt);
        DocEditorWindowController *editor = m_documents.open();
        QObject *view = editor ? editor->webView() : nullptr;
        if (!view || !QTest::qWaitFor([&] { return view && !view->property("loading").toBool()
                                                   && view->property("title").toString() == QStringLiteral("计划.docx"); },
                                      kWait))
            return nullptr;
        QTest::qWait(500); // the frame's hook and the web channel
        return editor;
    }

    ScreenHarness h;
    DocEditorWindowController::Slot m_documents;
};

// The share control opens the share-link dialog itself, as a sheet over the page; Escape ends it
// and the window can share again.
class DocEditorShareDialogTest : public DocEditorProgramFixture {};

TEST_F(DocEditorShareDialogTest, TheShareControlOpensTheShareLinkDialogOverThePage)
{
    DocEditorWindowController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QObject *view = editor->webView();
    const auto topSheet = [&] {
        QQuickItem *sheet = quorvel::SheetHost::of(editor->window())->currentSheet();
        return sheet ? sheet->objectName() : QString();
    };
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, QStringLiteral("document.getElementById('share-title').click()")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topSheet() == QStringLiteral("shareDialog"); }, kWait));
    EXPECT_TRUE(editor->shareSheetShown());
    // The page lies in a window of its own over the window, which draws the dialog: the page's
    // window steps aside while the dialog shows, and comes back after it.
    auto *pageWindow = editor->window()->findChild<QQuickWindow *>(QStringLiteral("DocEditorPageWindow"));
    ASSERT_NE(pageWindow, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pageWindow->isVisible(); }, kWait)) << "the page's window covers the dialog";
    QTest::qWait(800); // the dialog's first answers
    const QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    editor->window()->grabWindow().save(folder + QStringLiteral("/DocEditorShareDialog-light-1.png"));

    // Esc goes to what has the keys: the dialog (a popup, in the window's overlay) once it took
    // them from the page that was clicked, which on a loaded machine comes a while after it shows.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QQuickItem *item = editor->window()->activeFocusItem(); item; item = item->parentItem()) {
            if (item->inherits("QQuickOverlay"))
                return true;
        }
        return false;
    }, kWait)) << "the share dialog never took the keys";
    QTest::keyClick(editor->window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->shareSheetShown(); }, kWait));
    EXPECT_TRUE(topSheet().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageWindow->isVisible(); }, kWait)) << "the page stays away after the dialog";
    // The agreement check's "not yet" answer is logged.
    for (const QString &warning : h.takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("user/allow_protocol"))) << warning.toStdString();
}

TEST_F(DocEditorShareDialogTest, ManageAsksTheMainWindowForTheShareListOnce)
{
    std::optional<quorvel::ShareDialogExits> exits;
    DocEditorWindowController::setSharePresenter(
        [&exits](QQuickWindow *, czk::FileItem, quorvel::ShareDialogExits given, platform::CancelToken) -> QCoro::Task<void> {
            exits = std::move(given);
            co_return;
        });
    DocEditorWindowController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QObject *view = editor->webView();
    quorvel::test::SignalLog asked(&env().events(), &quorvel::AppEvents::shareListRequested);
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, QStringLiteral("document.getElementById('share-title').click()")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits.has_value(); }, kWait));
    EXPECT_TRUE(asked.empty());
    exits->onOpenManage();
    EXPECT_EQ(asked.size(), 1u);
    DocEditorWindowController::setSharePresenter({});
}

TEST_F(DocEditorWindowTest, ANewWindowOfThePageOpensInTheEditorsOwnView)
{
    DocEditorWindowController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const qsizetype windows = QGuiApplication::topLevelWindows().size();
    click(editor, "popup");
    const QUrl frame(QStringLiteral("https://www.zarn.example/?ct=preview&ac=frame"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->webView()->property("url").toUrl() == frame; }, kWait));
    EXPECT_EQ(m_documents.open(), editor);
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), windows) << "no window of its own";
}

// The page's download control through the program's downloads: "started" once it is queued, the
// reason in its place when the disk cannot take the file (the transfers list it as failed).
class DocEditorDownloadTest : public DocEditorProgramFixture {};

TEST_F(DocEditorDownloadTest, TheToastSaysTheDownloadStartedOrWhyItWasRefused)
{
    env().defaults().set(quorvel::AppEnvironment::kAskDownloadPath.key(), false);
    DocEditorWindowController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const struct {
        const char *name;
        qint64 free;
        QString toast;
    } cases[] = {
        {"room for it", qint64(1) << 40, QStringLiteral("已开始下载「计划.docx」，可在传输管理查看")},
        {"a full disk", 0, QStringLiteral("磁盘空间不足")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env().downloadEngine().remove(QStringLiteral("pc54741005"));
        h.settle();
        const qint64 free = c.free;
        env().downloadEngine().setAvailableDiskCapacity([free](const QString &) { return std::optional<qint64>(free); });
        QMetaObject::invokeMethod(editor->webView(), "runJavaScript",
                                  Q_ARG(QString, QStringLiteral("document.getElementById('text-dl').click()")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return env().downloadEngine().task(QStringLiteral("pc54741005")).has_value(); }, kWait));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor->toast()->text() == c.toast; }, kWait))
            << editor->toast()->text().toStdString();
    }
    EXPECT_EQ(env().downloadEngine().task(QStringLiteral("pc54741005"))->status, czk::DownloadTaskState::Status::failed);
}
