// The one way a view's object is made: a view that failed to load, is still loading, or fails
// while it is made gives nothing (logged under the caller's category, never a crash); a made
// object has its initial properties and the caller's step before it completes; and the notice
// the user gets when a window they asked for cannot be shown.
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/ViewFailureNotice.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "platform/log/Logger.h"
#include "tests/app/harness/ViewFailureNotices.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::closeViewFailureNotices;
using quorvel::test::viewFailureNotices;

namespace {

class ViewMakingTest : public ::testing::Test {
protected:
    void TearDown() override { closeViewFailureNotices(); }

    QUrl view(const QString &name, const QByteArray &qml)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qml);
        return QUrl::fromLocalFile(file.fileName());
    }
    // The lines written under the window category that say `what` could not be made.
    QStringList failures(const QString &what) const
    {
        return m_log.messages(AppLog::kWindowCategory).filter(what + QStringLiteral("无法创建："));
    }

    QTemporaryDir m_folder;
    QQmlEngine m_engine;
    platform::LogCapture m_log;
};

const QByteArray kPanel = R"(import QtQuick
Item {
    required property string title
    property string seenAtCompletion
    Component.onCompleted: seenAtCompletion = title + "/" + objectName
})";

} // namespace

TEST_F(ViewMakingTest, AViewThatCannotBeMadeGivesNothingAndSaysWhy)
{
    struct Case {
        const char *name;
        QUrl url;
        QVariantMap properties;
        const char *said; // in the logged line
    };
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QUrl silent(QStringLiteral("http://127.0.0.1:%1/View.qml").arg(server.serverPort()));
    const Case cases[] = {
        // The one-line broken view that crashed createWithInitialProperties.
        {"broken", view(QStringLiteral("Broken.qml"), "import QtQuick\nItem { width: }\n"), {{QStringLiteral("title"), 1}},
         "Broken.qml"},
        {"missing", QUrl(QStringLiteral("qrc:/Quorvel/foundation/ui/NoSuchView.qml")), {}, "NoSuchView.qml"},
        {"an import that is not installed", view(QStringLiteral("Module.qml"), "import QtQuick.NotInstalled\nItem {}\n"), {},
         "QtQuick.NotInstalled"},
        {"a required property left unset", view(QStringLiteral("Panel.qml"), kPanel), {}, "title"},
        // A server that takes the request and never answers it: the view stays loading.
        {"on the network, still loading", silent, {}, "界面仍在加载"},
    };
    for (const Case &c : cases) {
        m_log.clear();
        const std::unique_ptr<QObject> made =
            makeView(m_engine, c.url, AppLog::window(), QStringLiteral("测试面板"), {.properties = c.properties});
        EXPECT_EQ(made, nullptr) << c.name;
        const QStringList said = failures(QStringLiteral("测试面板"));
        ASSERT_EQ(said.size(), 1) << c.name << ": " << m_log.messages().join('\n').toStdString();
        EXPECT_TRUE(said.first().contains(QString::fromUtf8(c.said))) << c.name << ": " << said.first().toStdString();
    }
    // The network view's load ends here (the server goes, its connection with it) rather than
    // after the engine has gone, which leaves the loader's record of it behind.
    QQmlComponent pending(&m_engine, silent);
    server.close();
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return !pending.isLoading(); }));
}

TEST_F(ViewMakingTest, AMadeViewHasItsPropertiesAndTheCallersStepBeforeItCompletes)
{
    QQuickItem parent;
    const std::unique_ptr<QQuickItem> made =
        makeView<QQuickItem>(m_engine, view(QStringLiteral("Panel.qml"), kPanel), AppLog::window(), QStringLiteral("测试面板"),
                             {.properties = {{QStringLiteral("title"), QStringLiteral("标题")}},
                              .beforeCompletion =
                                  [&parent](QQuickItem &item) {
                                      item.setObjectName(QStringLiteral("named"));
                                      item.setParentItem(&parent);
                                  }});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->property("seenAtCompletion").toString(), QStringLiteral("标题/named"));
    EXPECT_EQ(made->parentItem(), &parent);
    EXPECT_TRUE(failures(QStringLiteral("测试面板")).isEmpty());

    // A root of another type than asked for is a failure too, and goes.
    const std::unique_ptr<QQuickWindow> window = makeView<QQuickWindow>(
        m_engine, view(QStringLiteral("Panel.qml"), kPanel), AppLog::window(), QStringLiteral("测试窗口"),
        {.properties = {{QStringLiteral("title"), QStringLiteral("标题")}}});
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(failures(QStringLiteral("测试窗口")).size(), 1);
    EXPECT_TRUE(failures(QStringLiteral("测试窗口")).first().contains(QLatin1String("QQuickWindow")));
}

// A component made more than once (a cell's overlay): once an object of it failed, Qt holds it in
// error, and a later object is refused as well, where Qt's own creation would crash. An initial
// property the view lacks is told, and the object stands as Qt leaves it.
TEST_F(ViewMakingTest, AComponentAnObjectFailedOfIsRefusedAfterwards)
{
    QQmlComponent component(&m_engine);
    component.setData(kPanel, QUrl());
    EXPECT_EQ(makeView(component, AppLog::window(), QStringLiteral("第一个")), nullptr);
    ASSERT_EQ(failures(QStringLiteral("第一个")).size(), 1);
    EXPECT_EQ(makeView(component, AppLog::window(), QStringLiteral("第二个"), {.properties = {{QStringLiteral("title"), QStringLiteral("二")}}}),
              nullptr);
    EXPECT_EQ(failures(QStringLiteral("第二个")).size(), 1);

    const std::unique_ptr<QObject> lax = makeView(m_engine, view(QStringLiteral("Panel.qml"), kPanel), AppLog::window(),
                                                  QStringLiteral("宽松的面板"),
                                                  {.properties = {{QStringLiteral("title"), QStringLiteral("三")},
                                                                  {QStringLiteral("noSuchProperty"), 1}}});
    ASSERT_NE(lax, nullptr);
    EXPECT_EQ(lax->property("title").toString(), QStringLiteral("三"));
    EXPECT_EQ(m_log.messages(AppLog::kWindowCategory).filter(QStringLiteral("宽松的面板的初始属性有误")).size(), 1);
}

TEST_F(ViewMakingTest, AWindowTheUserAskedForThatCannotBeMadeIsToldOnceInTheirLanguage)
{
    const QUrl broken = view(QStringLiteral("BrokenWindow.qml"), "import QtQuick\nWindow { title: }\n");
    EXPECT_EQ(makeOwnWindow(m_engine, broken, {}, AppLog::window(), QStringLiteral("测试窗口")), nullptr);
    EXPECT_EQ(failures(QStringLiteral("测试窗口")).size(), 1);
    ASSERT_EQ(viewFailureNotices().size(), 1);
    EXPECT_EQ(viewFailureNotices().first()->text(), QStringLiteral("Quorvel 的界面文件缺失或已损坏，请重新安装 Quorvel 后再试。"));
    // Asked again while it shows: the one notice comes forward.
    EXPECT_EQ(makeOwnWindow(m_engine, broken, {}, AppLog::window(), QStringLiteral("测试窗口")), nullptr);
    EXPECT_EQ(viewFailureNotices().size(), 1);
    closeViewFailureNotices();

    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    tellViewCannotShow();
    ASSERT_EQ(viewFailureNotices().size(), 1);
    EXPECT_EQ(viewFailureNotices().first()->windowTitle(), QStringLiteral("This Window Cannot Be Shown"));
    EXPECT_TRUE(viewFailureNotices().first()->text().startsWith(QLatin1String("Some of Quorvel's interface files")));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

// Run as root with Chromium's sandbox on, a view that holds a web page fails to load for that
// reason: the user is told why pages cannot open, not that the program's files are damaged.
TEST_F(ViewMakingTest, WherePagesCannotOpenTheUserIsToldThat)
{
    weblink::setSandboxFactsForTesting(weblink::SandboxFacts{.effectiveUser = 0});
    tellViewCannotShow();
    weblink::setSandboxFactsForTesting(std::nullopt);
    EXPECT_TRUE(viewFailureNotices().isEmpty());
    const QList<QMessageBox *> told = quorvel::test::shownNotices(QStringLiteral("webPagesCannotOpen"));
    ASSERT_EQ(told.size(), 1);
    told.first()->close();
}
