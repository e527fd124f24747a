// The main window's receive sheet: a model per context, and the close after a save, which
// dismisses only the sheet that saved and leaves its confirmation in the window's toast.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel::test {
namespace {

TEST_F(MainWindowTest, ReceiveSheetClosesAfterItsOwnSaveOnly)
{
    MainWindowModel &w = makeWindow();
    const ShareReceiveContext first{QStringLiteral("swqv3k8"), QStringLiteral("ab12")};
    w.shareReceive().setContext(first);
    QPointer<ShareReceiveViewModel> model = w.shareReceive().model();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->receiveCode(), QStringLiteral("ab12"));
    // Another access code for the same share is another context, with a model of its own.
    w.shareReceive().setContext(ShareReceiveContext{QStringLiteral("swqv3k8"), std::nullopt});
    EXPECT_NE(w.shareReceive().model(), model.data());
    w.shareReceive().setContext(first);
    model = w.shareReceive().model();

    run(model->load(true));
    model->saving()->transferSelected();
    ASSERT_TRUE(waitUntil([&] { return model->saving()->transferSucceeded(); }));
    advance(1.0);
    EXPECT_TRUE(w.shareReceive().shown());
    EXPECT_TRUE(w.toastText().isEmpty()) << "the sheet says it while it shows";
    advance(0.2);
    EXPECT_FALSE(w.shareReceive().shown());
    EXPECT_TRUE(w.toastText().startsWith(QStringLiteral("已转存 "))) << w.toastText().toStdString();

    // Saved, then closed by hand and another link opened: the late close leaves that one open.
    w.shareReceive().setContext(first);
    model = w.shareReceive().model();
    run(model->load(true));
    model->saving()->transferSelected();
    ASSERT_TRUE(waitUntil([&] { return model->saving()->transferSucceeded(); }));
    w.shareReceive().close(model);
    w.shareReceive().setContext(ShareReceiveContext{QStringLiteral("swfree01"), std::nullopt});
    advance(1.5);
    EXPECT_EQ(w.shareReceive().code(), QStringLiteral("swfree01"));
}

TEST_F(MainWindowTest, OwnCopiesOfAReceivedLinkAreNotOfferedAgain)
{
    MainWindowModel &w = makeWindow();
    w.shareReceive().setContext(ShareReceiveContext{QStringLiteral("swqv3k8"), QStringLiteral("ab12")});
    ShareReceiveViewModel *model = w.shareReceive().model();
    model->copyLink();
    w.shareReceive().dismiss();
    // The window's watch sees the program's own clipboard change, with the copied text.
    clipboardCount = PasteboardChangeCounter::general().changeCount();
    clipboardText = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(clipboardText->contains(QStringLiteral("swqv3k8")));
    w.checkClipboardForLinks();
    EXPECT_FALSE(w.shareReceive().shown());
    // Someone else's copy of the same link is offered.
    clipboardCount += 1;
    w.checkClipboardForLinks();
    EXPECT_TRUE(w.shareReceive().shown());
}

TEST_F(MainWindowTest, TheWindowShowsTheSheetOfItsContext)
{
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    w.shareReceive().setContext(ShareReceiveContext{QStringLiteral("swqv3k8"), QStringLiteral("ab12")});
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        QObject *sheet = h.object(QStringLiteral("shareReceiveSheet"));
        return sheet && sheet->property("opened").toBool() && w.shareReceive().model()->phaseName() == QStringLiteral("browsing");
    }));

    // A save over the receive limit shows the members-only prompt over the sheet, which stays.
    script(QStringLiteral("/share/receive"), R"({"state":false,"code":4100024,"message":"超出单次转存上限"})");
    h.click(h.require(QStringLiteral("saveButton")));
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        QQuickItem *prompt = h.item(QStringLiteral("sheetMembershipGuide"));
        return prompt && prompt->property("item").value<QQuickItem *>();
    }));
    EXPECT_EQ(env().membershipGuide()->desc, QStringLiteral("超出单次转存上限"));
    h.click(h.require(QStringLiteral("sheetMembershipGuide"))->property("item").value<QQuickItem *>()->findChild<QQuickItem *>(
        QStringLiteral("membershipGuideClose")));
    EXPECT_FALSE(env().membershipGuide().has_value());
    EXPECT_TRUE(w.shareReceive().shown());
    for (const QString &warning : h.takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("业务失败"))) << warning.toStdString();

    // "选择其他文件夹…" opens the picker over the sheet; the folder confirmed there is the
    // destination, and nothing is saved.
    const auto saves = requestsTo(QStringLiteral("/share/receive")).size();
    h.click(h.require(QStringLiteral("targetMenu")));
    h.click(h.require(QStringLiteral("targetOther")));
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return h.item(QStringLiteral("targetFolder_文档")) != nullptr;
    }));
    h.click(h.require(QStringLiteral("targetFolder_文档")));
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return h.require(QStringLiteral("targetPickerPath"))->property("text").toString() == QStringLiteral("文档");
    }));
    h.click(h.require(QStringLiteral("targetPickerConfirm")));
    h.settle();
    EXPECT_EQ(w.shareReceive().model()->saving()->targetName(), QStringLiteral("文档"));
    EXPECT_EQ(w.shareReceive().model()->saving()->targetCid().value_or(QString()), QStringLiteral("9007199254740993"));
    EXPECT_EQ(requestsTo(QStringLiteral("/share/receive")).size(), saves);

    // A save says so on the sheet, which then closes itself; the window goes on saying it.
    h.click(h.require(QStringLiteral("saveButton")));
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        QQuickItem *toast = h.item(QStringLiteral("sheetToast"));
        return toast && toast->isVisible() && toast->opacity() == 1;
    }));
    QQuickItem *toast = h.require(QStringLiteral("sheetToast"));
    h.writePng(QStringLiteral("ShareReceiveSheet-saved"));
    EXPECT_TRUE(h.accessibleName(toast->childItems().value(0)).endsWith(QStringLiteral("至「文档」")))
        << h.accessibleName(toast->childItems().value(0)).toStdString();
    advance(1.2);
    EXPECT_TRUE(waitUntil([&] { return !w.shareReceive().shown(); }));
    QQuickItem *windowToast = h.require(QStringLiteral("windowToast"))->findChild<QQuickItem *>(QStringLiteral("shareToast"));
    ASSERT_NE(windowToast, nullptr);
    EXPECT_TRUE(h.settleUntil([&] { return windowToast->isVisible(); }));
    EXPECT_TRUE(h.accessibleName(windowToast).endsWith(QStringLiteral("至「文档」"))) << h.accessibleName(windowToast).toStdString();
    EXPECT_FALSE(w.toastIsError());
    h.settleAnimations();
    h.writePng(QStringLiteral("MainWindow-shareReceiveSaved"));
}

} // namespace
} // namespace quorvel::test
