// The remark editor's page in a real web view under Xvfb: its values from the program, Markdown
// and markup as content, the sanitiser and the content security policy, saving and cancelling,
// links that open outside only when they are web addresses, and refused navigations.
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/remark/RemarkWebViewCoordinator.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesHostedSheets.h"
#include "tests/app/harness/OpenedUrls.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

constexpr int kWait = 15000;
QString literal(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

class RemarkWebViewTest : public ::testing::Test {
protected:
    void load(const QString &content, const QString &quote = QString())
    {
        ScreenOptions options;
        options.size = QSize(760, 640);
        root = h.loadQml(R"(
            import QtQuick
            import Quorvel
            Item {
                id: root
                required property string content
                required property string quoteText
                property var answer: undefined
                property var saves: []
                property int cancels: 0
                readonly property bool ready: editor.ready
                readonly property url address: editor.webView.url
                function ask(script) {
                    root.answer = undefined
                    editor.webView.runJavaScript(script, function (result) { root.answer = result === undefined ? null : result })
                }
                RemarkWebView {
                    id: editor
                    anchors.fill: parent
                    initialContent: root.content
                    title: "编辑备注"
                    placeholder: "输入备注内容…"
                    quote: root.quoteText
                    onSave: content => root.saves = root.saves.concat([content])
                    onCancel: root.cancels += 1
                }
            })",
                         {{QStringLiteral("content"), content}, {QStringLiteral("quoteText"), quote}}, options);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("ready").toBool(); }, kWait));
        // The values are in once a later script sees them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ask(QStringLiteral("typeof window.__setContent")) == "function"; }, kWait));
    }
    QVariant ask(const QString &script)
    {
        QMetaObject::invokeMethod(root, "ask", Q_ARG(QVariant, script));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("answer").isValid(); }, kWait)) << script.toStdString();
        return root->property("answer");
    }
    QString editorHtml() { return ask(QStringLiteral("document.getElementById('editor').innerHTML")).toString(); }
    // The editor's markup once the page has been given `text`.
    QString contentFor(const QString &text)
    {
        ask(QStringLiteral("window.__setContent(%1); 0").arg(literal(text)));
        return editorHtml();
    }
    void click(const QString &id) { ask(QStringLiteral("document.getElementById('%1').click(); 0").arg(id)); }
    QStringList saves() { return root->property("saves").toStringList(); }
    int cancels() { return root->property("cancels").toInt(); }
    // Waits a moment for something that should not happen.
    void quietly() { QTest::qWait(400); }

    ScreenHarness h;
    QQuickItem *root = nullptr;
    quorvel::test::OpenedUrls opened{{"http", "https", "mailto", "file"}};
};

} // namespace

TEST_F(RemarkWebViewTest, TheValuesTheViewWasMadeWithAndMarkdownOrMarkupAsContent)
{
    load(QStringLiteral("a\n- x\n- y\n1. z\n\n---"));
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('title').textContent")).toString(), QStringLiteral("编辑备注"));
    EXPECT_EQ(ask(QStringLiteral("getComputedStyle(document.getElementById('quote')).display")).toString(),
              QStringLiteral("none"));
    // The six lines: a line, a bulleted list, a numbered list, an empty line and a rule.
    EXPECT_EQ(editorHtml(), QStringLiteral("<div>a</div><ul><li>x</li><li>y</li></ul><ol><li>z</li></ol><div><br></div><hr>"));

    const struct {
        const char *text;
        const char *html;
    } cases[] = {
        {"<b>粗体</b> 与 *星号*", "<b>粗体</b> 与 *星号*"}, // markup stays as it is
        {"**粗** 和 *斜* 和 ~~删~~ 和 [链接](https://example.test/a)",
         "<div><b>粗</b> 和 <i>斜</i> 和 <s>删</s> 和 <a href=\"https://example.test/a\">链接</a></div>"},
        {"* 一\n2. 二\n- 三", "<ul><li>一</li></ul><ol><li>二</li></ol><ul><li>三</li></ul>"},
        // Plain text shows as typed.
        {"1 < 2 & <x> %@", "<div>1 &lt; 2 &amp; &lt;x&gt; %@</div>"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(contentFor(QString::fromUtf8(c.text)), QString::fromUtf8(c.html)) << c.text;

    // An empty editor shows the placeholder.
    contentFor(QString());
    EXPECT_EQ(ask(QStringLiteral("getComputedStyle(document.getElementById('editor'), '::before').content")).toString(),
              QStringLiteral("\"输入备注内容…\""));
    contentFor(QStringLiteral("有内容"));
    EXPECT_EQ(ask(QStringLiteral("getComputedStyle(document.getElementById('editor'), '::before').content")).toString(),
              QStringLiteral("none"));
}

TEST_F(RemarkWebViewTest, TheSanitiserKeepsFormattingAndThePolicyRunsOnlyThePagesScript)
{
    load(QString(), QStringLiteral("引用 <b>原文</b>"));
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('quote').textContent")).toString(), QStringLiteral("引用 <b>原文</b>"));
    EXPECT_EQ(ask(QStringLiteral("getComputedStyle(document.getElementById('quote')).display")).toString(),
              QStringLiteral("block"));

    contentFor(QStringLiteral(
        "<div style=\"color: rgb(255, 59, 48);\">红<font color=\"#34c759\">绿</font></div>"
        "<script>window.__ran = 1</script><img src=\"data:,\" onerror=\"window.__ran = 2\">"
        "<a href=\"javascript:window.__ran = 3\">j</a><a href=\"https://example.test/\">w</a>"
        "<iframe src=\"https://example.test/\"></iframe><object data=\"x\"></object><embed src=\"x\">"
        "<form action=\"https://example.test/\"><input name=\"q\"></form>"
        "<meta http-equiv=\"refresh\" content=\"0;url=https://example.test/\"><base href=\"https://example.test/\">"
        "<link rel=\"stylesheet\" href=\"https://example.test/a.css\">"));
    const QString inEditor = QStringLiteral("document.getElementById('editor')");
    EXPECT_EQ(ask(inEditor + ".querySelectorAll('script, iframe, object, embed, form, meta, base, link').length").toInt(), 0);
    EXPECT_EQ(ask(inEditor + ".querySelectorAll('[onerror]').length").toInt(), 0);
    EXPECT_EQ(ask(inEditor + ".querySelectorAll('a[href]').length").toInt(), 1) << "the javascript target is gone";
    EXPECT_EQ(ask(inEditor + ".querySelector('a[href]').getAttribute('href')").toString(), QStringLiteral("https://example.test/"));
    EXPECT_EQ(ask(inEditor + ".querySelector('div').style.color").toString(), QStringLiteral("rgb(255, 59, 48)"));
    EXPECT_EQ(ask(inEditor + ".querySelector('font').getAttribute('color')").toString(), QStringLiteral("#34c759"));
    EXPECT_EQ(ask(inEditor + ".querySelectorAll('img').length").toInt(), 1);

    // Markup that reached the page some other way still cannot run: the policy admits only the
    // script that carries this load's nonce.
    ask(inEditor + ".insertAdjacentHTML('beforeend', '<img src=\"data:,\" onerror=\"window.__ran = 4\">');"
                   " var s = document.createElement('script'); s.textContent = 'window.__ran = 5';"
                   " document.body.appendChild(s); 0");
    quietly();
    EXPECT_EQ(ask(QStringLiteral("typeof window.__ran")).toString(), QStringLiteral("undefined"));
    // The page says what it refused (the sanitiser's own parse of the dropped base element too).
    const QString refusals = h.takeWarnings().join(u'\n');
    EXPECT_TRUE(refusals.contains(QStringLiteral("Refused to execute inline script"))) << refusals.toStdString();
    EXPECT_TRUE(refusals.contains(QStringLiteral("Refused to execute inline event handler"))) << refusals.toStdString();
    const QString policy =
        ask(QStringLiteral("document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")).toString();
    const QString nonce = ask(QStringLiteral("document.querySelector('script').nonce")).toString();
    EXPECT_EQ(nonce.size(), 24);
    EXPECT_TRUE(policy.contains(QStringLiteral("script-src 'nonce-%1'").arg(nonce))) << policy.toStdString();
}

TEST_F(RemarkWebViewTest, SavingSendsTheMarkupAndEscapeCancelsEvenInTheLinkField)
{
    load(QStringLiteral(" "));
    EXPECT_EQ(editorHtml(), QStringLiteral("<div><br></div>"));
    click(QStringLiteral("save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves().size() == 1; }, kWait));
    EXPECT_EQ(saves().last(), QString()) << "an empty line saves as nothing";
    contentFor(QStringLiteral("<b>要点</b>"));
    ask(QStringLiteral("document.getElementById('editor').innerHTML += '  '; 0"));
    click(QStringLiteral("save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves().size() == 2; }, kWait));
    EXPECT_EQ(saves().last(), QStringLiteral("<b>要点</b>"));

    // A link and a colour go on the selected text.
    ask(QStringLiteral("var r = document.createRange(); r.selectNodeContents(document.getElementById('editor').firstChild);"
                       " getSelection().removeAllRanges(); getSelection().addRange(r); 0"));
    click(QStringLiteral("linkButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ask(QStringLiteral("document.activeElement.id")) == "linkField"; }, kWait));
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('linkField').value")).toString(), QStringLiteral("https://"));
    ask(QStringLiteral("document.getElementById('linkField').value = ' https://example.test/p '; 0"));
    click(QStringLiteral("linkApply"));
    EXPECT_TRUE(editorHtml().contains(QStringLiteral("<a href=\"https://example.test/p\">"))) << editorHtml().toStdString();
    click(QStringLiteral("foreColorButton"));
    ask(QStringLiteral("document.querySelector('#foreColorPopover [data-color=\"#FF3B30\"]').click(); 0"));
    EXPECT_TRUE(editorHtml().contains(QStringLiteral("color: rgb(255, 59, 48)"))) << editorHtml().toStdString();
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('foreColorBar').style.background")).toString(),
              QStringLiteral("rgb(255, 59, 48)"));
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('foreColorPopover').classList.contains('open')")).toBool(), false);

    // Esc with the link field focused leaves the whole editor, saving nothing.
    click(QStringLiteral("linkButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ask(QStringLiteral("document.activeElement.id")) == "linkField"; }, kWait));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancels() == 1; }, kWait));
    click(QStringLiteral("close"));
    click(QStringLiteral("cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancels() == 3; }, kWait));
    EXPECT_EQ(saves().size(), 2);
    h.writeVariants(QStringLiteral("RemarkEditor"));
}

TEST_F(RemarkWebViewTest, OnlyWebLinksOpenOutsideAndThePageNeverLeaves)
{
    load(QStringLiteral("[邮件](mailto:someone@example.test) [文件](file:///etc/hostname) [网页](HTTPS://Example.test/x)"));
    const QString links = QStringLiteral("document.querySelectorAll('#editor a')");
    ask(links + "[0].click(); " + links + "[1].click(); 0");
    quietly();
    EXPECT_TRUE(opened.urls.isEmpty()) << "mailto and file are neither opened nor followed";
    ask(links + "[2].firstChild.parentNode.click(); 0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.isEmpty(); }, kWait));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.test/x"))});

    // A link outside the editor is refused as a navigation and opened like the others.
    opened.urls.clear();
    ask(QStringLiteral("var a = document.createElement('a'); a.href = 'https://example.test/out'; a.id = 'out';"
                       " document.body.appendChild(a); a.click(); 0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.isEmpty(); }, kWait));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.test/out"))});
    // Leaving for anything else is refused and opens nothing. (Qt WebEngine reports a script's
    // navigation as a link too; only the page's own script runs here, and it never navigates.)
    opened.urls.clear();
    ask(QStringLiteral("document.getElementById('out').href = 'mailto:x@example.test';"
                       " document.getElementById('out').click(); location.href = 'file:///etc/hostname'; 0"));
    quietly();
    EXPECT_TRUE(opened.urls.isEmpty()) << (opened.urls.isEmpty() ? QString() : opened.urls.first().toString()).toStdString();
    EXPECT_EQ(root->property("address").toUrl().scheme(), QStringLiteral("data"));
    EXPECT_EQ(ask(QStringLiteral("!!document.getElementById('editor')")).toBool(), true);
    EXPECT_EQ(saves().size() + cancels(), 0);
}

TEST_F(RemarkWebViewTest, ASanitiserThatFailsToLoadLeavesAnErrorInPlaceOfTheEditor)
{
    // What Debian 12's node-dompurify 2.4.1+dfsg+~2.4.0-2+deb12u1 does when loaded.
    quorvel::RemarkWebViewCoordinator::setSanitizerScriptForTesting(
        QStringLiteral("throw new ReferenceError('shadowNode is not defined');"));
    struct Restore {
        ~Restore() { quorvel::RemarkWebViewCoordinator::setSanitizerScriptForTesting(std::nullopt); }
    } restore;
    load(QStringLiteral("<b>已有的备注</b>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.require(QStringLiteral("remarkUnavailable"))->isVisible(); }, kWait));
    EXPECT_FALSE(h.require(QStringLiteral("remarkWebView"))->isVisible());
    QQuickItem *text = h.require(QStringLiteral("remarkUnavailableText"));
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("编辑器未能加载安全组件，暂时无法编辑"));
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(text->property("text").toString(),
              QStringLiteral("The editor could not load its safety component and cannot be used for now."));
    // The remark is neither shown unsanitised nor open to be saved over.
    EXPECT_EQ(editorHtml(), QString());
    EXPECT_EQ(ask(QStringLiteral("document.body.hidden")).toBool(), true);

    QQuickItem *close = h.require(QStringLiteral("remarkUnavailableClose"));
    EXPECT_TRUE(close->hasActiveFocus());
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancels() == 1; }, kWait));
    const QPointF centre = h.sceneRect(close).center();
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancels() == 2; }, kWait));
    EXPECT_TRUE(saves().isEmpty());
    // The page's own error is the one warning.
    for (const QString &warning : h.takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("shadowNode is not defined"))) << warning.toStdString();
}

// The remark sheet of the file list over a host that can ask the page a question (`ask`), in a
// window of the language given, shown for an item with no pane behind it: the remark reads as ""
// at once, and a save goes nowhere.
class RemarkEditorSheetPageTest : public ::testing::Test {
protected:
    void show(const QString &language)
    {
        czk::FileItem item;
        item.id = QStringLiteral("1");
        item.name = QStringLiteral("年度报告 2023.pdf");
        sheets.setRemarkTarget(item);
        ScreenOptions options;
        options.size = QSize(900, 720);
        options.language = language;
        root = h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                id: host
                required property FilesHostedSheets view
                property var answer: undefined
                function ask(web, script) {
                    host.answer = undefined
                    web.runJavaScript(script, function (result) { host.answer = result === undefined ? null : result })
                }
                anchors.fill: parent
                color: Colors.windowBackground
                RemarkEditorSheet { view: host.view }
            })",
                         {{QStringLiteral("view"), QVariant::fromValue(&sheets)}}, options);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.item(QStringLiteral("remarkWebView")) != nullptr; }, kWait));
        web = h.item(QStringLiteral("remarkWebView"));
        editor = web->parentItem();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->property("ready").toBool(); }, kWait));
    }
    QString ask(const QString &script)
    {
        QMetaObject::invokeMethod(root, "ask", Q_ARG(QVariant, QVariant::fromValue<QObject *>(web)), Q_ARG(QVariant, script));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("answer").isValid(); }, kWait)) << script.toStdString();
        return root->property("answer").toString();
    }

    quorvel::FilesHostedSheets sheets;
    ScreenHarness h;
    QQuickItem *root = nullptr;
    QQuickItem *web = nullptr;
    QQuickItem *editor = nullptr;
};

TEST_F(RemarkEditorSheetPageTest, TheEditorShowsOnceTheRemarkIsReadAndThePagesButtonsCloseTheSheet)
{
    show(QStringLiteral("zh-Hans"));
    QTest::qWait(300);
    h.writeVariants(QStringLiteral("RemarkEditorSheet"), {}, {QStringLiteral("zh-Hans")});
    // The page goes with the sheet as it is pressed: no answer to wait for.
    QMetaObject::invokeMethod(web, "runJavaScript", Q_ARG(QString, QStringLiteral("document.getElementById('save').click()")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheets.showsRemarkEditor(); }, kWait));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("remarkWebView")), nullptr) << "the editor goes with the sheet";
}

// In English the page's heading and placeholder and the name screen readers meet are English:
// the sheet hands the page its texts looked up, not the Chinese keys.
TEST_F(RemarkEditorSheetPageTest, ThePagesHeadingAndPlaceholderAreInTheInterfacesLanguage)
{
    show(QStringLiteral("en"));
    const QString heading = czk::AppLanguageBundle::localized(QStringLiteral("编辑备注"));
    ASSERT_NE(heading, QStringLiteral("编辑备注")) << "the English table names it";
    // The page's values are in once a later script sees them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ask(QStringLiteral("typeof window.__setContent")) == "function"; }, kWait));
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('title').textContent")), heading);
    EXPECT_EQ(ask(QStringLiteral("document.getElementById('editor').getAttribute('data-placeholder')")),
              czk::AppLanguageBundle::localized(QStringLiteral("输入备注内容…")));
    EXPECT_EQ(h.accessibleName(editor), heading);
}
