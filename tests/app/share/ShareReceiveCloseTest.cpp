// The main window's receive sheet: a model per context, and the close after a save, which
// dismisses only the sheet that saved.
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/app/PasteboardChangeCounter.h"
#include "Quorvel/share/ShareReceiveViewModel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel::test {
namespace {

TEST_F(MainWindowTest, ReceiveSheetClosesAfterItsOwnSaveOnly)
{
    MainWindowModel &w = makeWindow();
    const ShareReceiveContext first{QStringLiteral("swqv3k8"), QStringLiteral("ab12")};
    w.setShareReceiveContext(first);
    QPointer<ShareReceiveViewModel> model = w.shareReceiveModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->receiveCode(), QStringLiteral("ab12"));
    // Another access code for the same share is another context, with a model of its own.
    w.setShareReceiveContext(ShareReceiveContext{QStringLiteral("swqv3k8"), std::nullopt});
    EXPECT_NE(w.shareReceiveModel(), model.data());
    w.setShareReceiveContext(first);
    model = w.shareReceiveModel();

    run(model->load(true));
    model->transferSelected();
    ASSERT_TRUE(waitUntil([&] { return model->transferSucceeded(); }));
    advance(1.0);
    EXPECT_TRUE(w.showShareReceive());
    advance(0.2);
    EXPECT_FALSE(w.showShareReceive());

    // Saved, then closed by hand and another link opened: the late close leaves that one open.
    w.setShareReceiveContext(first);
    model = w.shareReceiveModel();
    run(model->load(true));
    model->transferSelected();
    ASSERT_TRUE(waitUntil([&] { return model->transferSucceeded(); }));
    w.closeShareReceive(model);
    w.setShareReceiveContext(ShareReceiveContext{QStringLiteral("swfree01"), std::nullopt});
    advance(1.5);
    EXPECT_EQ(w.shareReceiveCode(), QStringLiteral("swfree01"));
}

TEST_F(MainWindowTest, OwnCopiesOfAReceivedLinkAreNotOfferedAgain)
{
    MainWindowModel &w = makeWindow();
    w.setShareReceiveContext(ShareReceiveContext{QStringLiteral("swqv3k8"), QStringLiteral("ab12")});
    ShareReceiveViewModel *model = w.shareReceiveModel();
    model->copyLink();
    w.dismissShareReceive();
    // The window's watch sees the program's own clipboard change, with the copied text.
    clipboardCount = PasteboardChangeCounter::general().changeCount();
    clipboardText = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(clipboardText->contains(QStringLiteral("swqv3k8")));
    w.checkClipboardForLinks();
    EXPECT_FALSE(w.showShareReceive());
    // Someone else's copy of the same link is offered.
    clipboardCount += 1;
    w.checkClipboardForLinks();
    EXPECT_TRUE(w.showShareReceive());
}

} // namespace
} // namespace quorvel::test
