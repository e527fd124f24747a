// The Markdown preview's page in a real web view, under Xvfb.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

// Milliseconds, and an upper limit only: qWaitFor returns as soon as its condition holds, so a
// passing case seldom spends the full 15 seconds.
constexpr int kWait = 15000;

// Each case drives the preview through properties of a small QML root: writing `text` changes the
// Markdown, while `renders` and `address` report what the view did. Scripts answer asynchronously,
// so `ask` clears `answer`, starts the script and lets its callback fill `answer`, which the C++
// side waits for.
class MarkdownPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenOptions options;
        options.size = QSize(640, 480);
        // An undefined `answer` means "still waiting". The callback therefore turns an undefined
        // result into null, which C++ reads as a valid QVariant; without that, a script with no
        // value would run into the timeout.
        root = h.loadQml(R"(
            import QtQuick
            import Quorvel
            Item {
                id: root
                property alias text: preview.markdown
                readonly property alias renders: preview.renderCount
                readonly property url address: preview.webView.url
                property var answer: undefined
                function ask(script) {
                    root.answer = undefined
                    preview.webView.runJavaScript(script, function (result) { root.answer = result === undefined ? null : result })
                }
                MarkdownPreview { id: preview; anchors.fill: parent; markdown: "# A" }
            })",
                         {}, options);
        ASSERT_NE(root, nullptr);
    }
    // What a script gives in the page.
    QVariant ask(const QString &script)
    {
        // The QML function clears `answer` before this call returns, so the wait below cannot be
        // met by the previous script's result.
        QMetaObject::invokeMethod(root, "ask", Q_ARG(QVariant, script));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("answer").isValid(); }, kWait)) << script.toStdString();
        return root->property("answer");
    }
    // The rendered HTML; empty until the page is there.
    QString page()
    {
        return ask(QStringLiteral("(document.getElementById('root') || {innerHTML: ''}).innerHTML")).toString();
    }
    int renders() { return root->property("renders").toInt(); }

    ScreenHarness h;
    QQuickItem *root = nullptr;
};

} // namespace

TEST_F(MarkdownPreviewTest, OnlyTheLastTextSetWhileLoadingRendersAndTheSameTextRendersNothing)
{
    // No event loop runs between these two writes, so the page cannot finish loading in between.
    // Of A, B and C only C is rendered, and the count stops at 1.
    root->setProperty("text", QStringLiteral("# B"));
    root->setProperty("text", QStringLiteral("# C"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders() > 0; }, kWait));
    EXPECT_EQ(renders(), 1);
    EXPECT_EQ(page(), QStringLiteral("<h1>C</h1>"));

    root->setProperty("text", QStringLiteral("# C"));
    h.settle();
    EXPECT_EQ(renders(), 1) << "the same text again";
    root->setProperty("text", QString());
    // `page()` is also empty while there is no root element, so the second render has to be seen
    // before an empty result proves anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders() == 2; }, kWait));
    EXPECT_EQ(page(), QString());
    root->setProperty("text", QStringLiteral("**新** 文本\n\n- [x] 完成\n\n| a | b |\n|---|---|\n| 1 | 2 |"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page().contains(QStringLiteral("<table>")); }, kWait));
    h.writePng(QStringLiteral("MarkdownPreview"));
}

TEST_F(MarkdownPreviewTest, ThePageHasNoChannelNoFileAccessAndOnlyWebLinks)
{
    auto &service = quorvel::test::StandInService::shared();
    const QUrl echo = service.httpUrl(QStringLiteral("/__test/echo"));
    root->setProperty("text", QStringLiteral("[run](javascript:alert) ![file](file:///etc/hostname) [web](%1)")
                                  .arg(echo.toString()));
    // The earlier text "# A" has no "web" in it, so finding it means the new text is in place
    // before the elements are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page().contains(QStringLiteral("web")); }, kWait));
    EXPECT_EQ(ask(QStringLiteral("document.querySelectorAll('a').length")).toInt(), 1);
    EXPECT_EQ(ask(QStringLiteral("document.querySelectorAll('img').length")).toInt(), 0);
    // `typeof` gives a string even for an undeclared name, where reading `qt` directly would
    // throw.
    EXPECT_EQ(ask(QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined")) << "no channel to the program";
    EXPECT_EQ(ask(QStringLiteral("location.protocol")).toString(), QStringLiteral("data:"));

    // A page that tries to leave for a local file stays where it is.
    ask(QStringLiteral("location.href = 'file:///etc/hostname'; 1"));
    // A navigation that is refused changes nothing to wait for, so a fixed pause gives a wrong one
    // time to show in the address.
    QTest::qWait(300);
    EXPECT_EQ(root->property("address").toUrl().scheme(), QStringLiteral("data"));

    // A clicked web link opens inside the preview.
    ask(QStringLiteral("document.querySelector('a').click(); 1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("address").toUrl().scheme() == QLatin1String("http"); }, kWait));
    EXPECT_EQ(root->property("address").toUrl().path(), QStringLiteral("/__test/echo"));
}
