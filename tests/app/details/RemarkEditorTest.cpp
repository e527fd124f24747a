// The remark editor without its page: the sheet's model over the stand-in (the stored remark
// read, the files/desc fallback, a save that closes before the service answers) and what the web
// view's coordinator makes of the page's messages, links and values. The page itself runs under
// Xvfb (tests/app/xvfb/RemarkWebViewTest.cpp).
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/OpenedUrls.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/details/remark/RemarkEditorSheetModel.h"
#include "Quorvel/foundation/components/remark/RemarkWebViewCoordinator.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Tests the remark editor's model and its message handling with no web page loaded. In the sheet
// tests, sheet() builds a model over a pane, an item and a closing callback; the model reads the
// stored remark, reports loaded(), and then save() or cancel() runs the callback. A save goes on
// after the sheet is gone, so its outcome is read from the pane: the item's remark flag or the
// error message. The coordinator tests pass in values as the page would send them and look at the
// signals, the opened links and the generated script and page text.
class RemarkEditorSheetTest : public FilesPaneTest {
protected:
    // The callback counts and does not destroy the editor, so a test decides itself when the
    // object goes. It captures the fixture, which outlives the editors made here.
    std::unique_ptr<RemarkEditorSheetModel> sheet(FilesViewModel &pane, const czk::FileItem &item)
    {
        return std::make_unique<RemarkEditorSheetModel>(&pane, item, [this] { ++closes; });
    }
    // Runs on over the sheets of one test: three saves and a cancel make 4.
    int closes = 0;
};

TEST_F(RemarkEditorSheetTest, TheStoredRemarkLoadsAndAnUnreadableOneLoadsEmpty)
{
    auto pane = paneShowing(kDocs);
    const czk::FileItem report = shownItem(*pane, QStringLiteral("年度报告 2023.pdf"));
    auto editor = sheet(*pane, report);
    EXPECT_FALSE(editor->loaded()) << "a spinner until the remark is read";
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    EXPECT_EQ(editor->initialMarkdown(), QStringLiteral("Annual report"));

    // The properties call fails (an answer that is no JSON): the remark comes from files/desc.
    ScriptedAnswer broken;
    broken.path = QStringLiteral("/category/get");
    broken.body = "<html>";
    // Marked so that the single files/desc request counted below is the fallback's own.
    markRequests();
    service().script(broken);
    // The new sheet is built before the assignment destroys the old one, so the two overlap for a
    // moment.
    editor = sheet(*pane, report);
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    EXPECT_EQ(editor->initialMarkdown(), QStringLiteral("Annual report"));
    EXPECT_EQ(requestsAt(QStringLiteral("/files/desc")).size(), 1u);

    // Both fail: an empty editor, and nothing is said.
    service().script(broken);
    script(QStringLiteral("/files/desc"), R"({"state": false, "errno": 50028, "error": "参数错误"})");
    editor = sheet(*pane, report);
    // loaded() turns true even when both reads fail; otherwise the spinner would stay for good.
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    EXPECT_EQ(editor->initialMarkdown(), QString());
    EXPECT_FALSE(pane->errorMessage());

    // A sheet closed before the answer came.
    service().holdAnswers(QStringLiteral("/category/get"), std::chrono::milliseconds(200));
    editor = sheet(*pane, report);
    editor.reset();
    QTest::qWait(400);
    settle();
    EXPECT_EQ(closes, 0);
}

TEST_F(RemarkEditorSheetTest, SavingClosesAtOnceAndTheServicesAnswerComesAfter)
{
    auto pane = paneShowing(kDocs);
    const czk::FileItem file2 = shownItem(*pane, QStringLiteral("file2.txt"));
    auto editor = sheet(*pane, file2);
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    EXPECT_EQ(editor->initialMarkdown(), QString());

    markRequests();
    editor->save(QStringLiteral("<b>要点</b>"));
    EXPECT_EQ(closes, 1) << "closed before the save has finished";
    // The sheet is destroyed with its save possibly still under way. The flag appearing in the
    // pane shows that the save doesn't depend on the sheet.
    editor.reset();
    ASSERT_TRUE(waitUntil([&] { return shownItem(*pane, QStringLiteral("file2.txt")).hasRemark; }));
    // The markup is sent as it was given, with no escaping on the way.
    EXPECT_EQ(requestsAt(QStringLiteral("/files/edit")).back().formItems().value("file_desc"), "<b>要点</b>");

    // An empty editor saves "" and the flag goes.
    editor = sheet(*pane, shownItem(*pane, QStringLiteral("file2.txt")));
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    EXPECT_EQ(editor->initialMarkdown(), QStringLiteral("<b>要点</b>"));
    editor->save(QString());
    ASSERT_TRUE(waitUntil([&] { return !shownItem(*pane, QStringLiteral("file2.txt")).hasRemark; }));

    // A rejected save: the sheet is already gone, the pane says why and the flag stays.
    script(QStringLiteral("/files/edit"), R"({"state": false, "errno": 50028, "error": "备注保存失败"})");
    editor = sheet(*pane, shownItem(*pane, QStringLiteral("file2.txt")));
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    editor->save(QStringLiteral("新备注"));
    // The third save closes the sheet like the two before it, although the service refuses this
    // one. The refusal is known too late to keep the sheet open.
    EXPECT_EQ(closes, 3);
    ASSERT_TRUE(waitUntil([&] { return pane->errorMessage().has_value(); }));
    EXPECT_TRUE(pane->errorMessage()->contains(QStringLiteral("备注保存失败"))) << pane->errorMessage()->toStdString();
    // The flag was cleared by the empty save above, so staying as it was means false here.
    EXPECT_FALSE(shownItem(*pane, QStringLiteral("file2.txt")).hasRemark);

    // Cancelling saves nothing.
    markRequests();
    editor = sheet(*pane, file2);
    ASSERT_TRUE(waitUntil([&] { return editor->loaded(); }));
    editor->cancel();
    EXPECT_EQ(closes, 4);
    settle();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/edit")).empty());
}

TEST(RemarkWebViewCoordinator, MessagesOfTheWrongShapeAreIgnoredAndOnlyWebLinksOpen)
{
    RemarkWebViewCoordinator coordinator;
    QSignalSpy saves(&coordinator, &RemarkWebViewCoordinator::save);
    QSignalSpy cancels(&coordinator, &RemarkWebViewCoordinator::cancel);
    // The schemes that must be refused are listed too, so opening one of them would show up in
    // urls.
    OpenedUrls opened({"http", "https", "mailto", "file", "javascript"});

    // In turn: a body that is no map, a map without a type, a type that is no string, a type that
    // isn't known, and a link without a string url. None may emit a signal or open anything.
    const QVariantList ignored{
        QStringLiteral("save"), QVariant(3), QVariantMap{}, QVariantMap{{"type", 1}}, QVariantMap{{"content", "x"}},
        QVariantMap{{"type", "print"}}, QVariantMap{{"type", "openLink"}}, QVariantMap{{"type", "openLink"}, {"url", 5}},
    };
    for (const QVariant &body : ignored)
        coordinator.receive(body);
    EXPECT_EQ(saves.size() + cancels.size(), 0);
    EXPECT_TRUE(opened.urls.isEmpty());

    coordinator.receive(QVariantMap{{"type", "save"}, {"content", "<b>x</b>"}});
    coordinator.receive(QVariantMap{{"type", "save"}, {"content", 7}});
    // A body may also be a QJsonObject. Missing content counts as an empty remark, so a save needs
    // nothing but its type, while openLink also needs its url.
    coordinator.receive(QJsonObject{{"type", "save"}});
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves[0][0].toString(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(saves[1][0].toString(), QString()) << "content that is no string saves \"\"";
    EXPECT_EQ(saves[2][0].toString(), QString());
    // post() passes a message on when it comes with the coordinator's own secret. The same cancel
    // is dropped with a wrong value and emitted with the right one.
    coordinator.post(QStringLiteral("not the secret"), QVariantMap{{"type", "cancel"}});
    EXPECT_EQ(cancels.size(), 0);
    coordinator.post(coordinator.secret(), QVariantMap{{"type", "cancel"}});
    EXPECT_EQ(cancels.size(), 1);

    // The first link loses its outer spaces and newline, and its scheme is matched whatever the
    // case. QUrl lowers the scheme on both sides of the comparison, so HTTPS and https are equal
    // there.
    const struct {
        const char *text;
        const char *opened; // nullptr: nothing opens
    } links[] = {
        {" HTTPS://example.test/a?b=1 \n", "HTTPS://example.test/a?b=1"},
        {"http://example.test", "http://example.test"},
        {"mailto:someone@example.test", nullptr},
        {"file:///etc/hostname", nullptr},
        {"javascript:alert(1)", nullptr},
        {"example.test/no-scheme", nullptr},
        {"", nullptr},
    };
    for (const auto &link : links) {
        // Cleared for each link, so the size of 1 below belongs to this link alone.
        opened.urls.clear();
        coordinator.receive(QVariantMap{{"type", "openLink"}, {"url", QString::fromUtf8(link.text)}});
        if (link.opened) {
            ASSERT_EQ(opened.urls.size(), 1) << link.text;
            EXPECT_EQ(opened.urls[0], QUrl(QString::fromUtf8(link.opened))) << link.text;
        } else {
            EXPECT_TRUE(opened.urls.isEmpty()) << link.text;
        }
    }
}

TEST(RemarkWebViewCoordinator, ThePageGetsItsValuesAsJsonLiteralsAndANewNonceAtEachLoad)
{
    // Two scripts come back: the first configures the page, the second sets the content. The
    // remark holds a quote, a newline and a comment sign, which would end or break a script
    // literal if they went in as they are.
    const QStringList scripts = RemarkWebViewCoordinator::pushScripts(
        QStringLiteral("编辑备注"), QStringLiteral("输入备注内容…"), QString(), QStringLiteral("\"); alert(1); //\n</script>"));
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(scripts[0], QStringLiteral(R"(window.__configure({title:"编辑备注",placeholder:"输入备注内容…",quote:"",texts:{},textScale:1}))"));
    // The texts and the scale are optional: the call above leaves them out and gets {} and 1.
    EXPECT_EQ(RemarkWebViewCoordinator::pushScripts(QString(), QString(), QString(), QString(), {{QStringLiteral("保存"), QStringLiteral("Save")}},
                                                    1.25)[0],
              QStringLiteral(R"(window.__configure({title:"",placeholder:"",quote:"",texts:{"保存":"Save"},textScale:1.25}))"));
    EXPECT_EQ(scripts[1], QStringLiteral(R"(window.__setContent("\"); alert(1); //\n</script>"))"));

    const QString first = RemarkWebViewCoordinator::makeNonce();
    EXPECT_EQ(first.size(), 24);
    EXPECT_NE(RemarkWebViewCoordinator::makeNonce(), first);
    // The same nonce must stand in the page's policy and on its script elements, or the browser
    // would refuse to run them. Finding two script elements with the nonce and two in all shows
    // that none is without it.
    const QString page = RemarkWebViewCoordinator::pageHtml(first);
    EXPECT_TRUE(page.contains(QStringLiteral("script-src 'nonce-%1'").arg(first)));
    EXPECT_EQ(page.count(QStringLiteral("<script nonce=\"%1\">").arg(first)), 2);
    EXPECT_EQ(page.count(QStringLiteral("<script")), 2) << "two script elements: the sanitiser's and the page's own";
    EXPECT_TRUE(page.contains(QStringLiteral("DOMPurify")));
    // A placeholder left in the page would mean that a part of the template was not filled in.
    for (const char *placeholder : {"{{nonce}}", "{{script}}", "{{purify}}"})
        EXPECT_FALSE(page.contains(QLatin1String(placeholder))) << placeholder;
}

} // namespace
} // namespace quorvel::test

