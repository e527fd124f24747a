// The share dialog as the file list presents it: a sheet of the window whose own sheets open
// over it (the access-account picker in a child window of its size), and the count-limit prompt
// that closes the dialog and reaches the main window 0.3 s later.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/sharelink/ContactPickerModel.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/features/sharelink/ShareDialogPresenter.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QApplication>
#include <QWidget>

#include <memory>

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel::test {
namespace {

class ShareDialogPresenterTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }

    // The dialog for one file over the harness's window; `model` is its model once shown.
    QCoro::Task<int> present(ScreenHarness &h, ShareDialogExits exits, ShareDialogModel *&model)
    {
        czk::FileItem file;
        file.id = QStringLiteral("9007199254741001");
        file.name = QStringLiteral("年度报告 2023.pdf");
        ShareRequest request;
        request.items = {file};
        co_await presentShareDialog(h.window(), ShareDialogServices{env().screenServices(), env().keychainQueue()}, request,
                                    std::move(exits), {}, [&model](ShareDialogModel &made) { model = &made; });
        co_return 1;
    }
};

QString topSheetName(QQuickWindow *window)
{
    QQuickItem *sheet = SheetHost::of(window)->currentSheet();
    return sheet ? sheet->objectName() : QString();
}

TEST_F(ShareDialogPresenterTest, SheetsOpenOverTheDialogAndTheCountLimitLeavesIt)
{
    ScreenHarness h;
    h.loadQml("import QtQuick\nItem { implicitWidth: 1000; implicitHeight: 700 }");
    int closed = 0;
    int managed = 0;
    ShareDialogModel *model = nullptr;
    Pending<int> shown(present(h, ShareDialogExits{[&] { ++closed; }, [&] { ++managed; }}, model));
    ASSERT_TRUE(waitUntil([&] { return topSheetName(h.window()) == QLatin1String("shareDialog"); }));
    ASSERT_TRUE(model);

    model->setShowAccessAccounts(true);
    ASSERT_TRUE(waitUntil([&] { return topSheetName(h.window()) == QLatin1String("contactPicker"); }));
    QQuickWindow *child = SheetHost::of(h.window())->currentSheetWindow();
    ASSERT_TRUE(child) << "larger than the dialog: a window of its own";
    EXPECT_EQ(child->size(), QSize(880, 600));
    auto *picker = SheetHost::of(h.window())->currentSheet()->property("model").value<ContactPickerModel *>();
    ASSERT_TRUE(picker);
    picker->cancel();
    ASSERT_TRUE(waitUntil([&] { return topSheetName(h.window()) == QLatin1String("shareDialog"); }));
    EXPECT_TRUE(waitUntil([&] { return !model->showAccessAccounts(); })) << "the flag goes with its sheet";

    // The count-limit prompt: the dialog closes first, the main window shows the prompt later.
    model->setCountLimitGuide(MembershipGuideConfig::shareCountLimit());
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(managed, 0);
    EXPECT_FALSE(env().membershipGuide());
    advance(0.3);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("年费及以上VIP专属权益"));
    // The agreement check's "not yet" answer is logged.
    for (const QString &warning : h.takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("user/allow_protocol"))) << warning.toStdString();
}

TEST_F(ShareDialogPresenterTest, AsRootWithChromiumsSandboxOnTheAgreementLinkTellsTheUserEachTime)
{
    // What the check judges (this test program switches the sandbox off when it runs as root).
    weblink::setSandboxFactsForTesting(weblink::SandboxFacts{.effectiveUser = 0});
    const std::shared_ptr<void> restore(nullptr, [](void *) { weblink::setSandboxFactsForTesting(std::nullopt); });
    const auto notice = []() -> QWidget * {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("webPagesCannotOpen") && widget->isVisible())
                return widget;
        }
        return nullptr;
    };
    ScreenHarness h;
    h.loadQml("import QtQuick\nItem { implicitWidth: 1000; implicitHeight: 700 }");
    ShareDialogModel *model = nullptr;
    Pending<int> shown(present(h, ShareDialogExits{[] {}, [] {}}, model));
    ASSERT_TRUE(waitUntil([&] { return topSheetName(h.window()) == QLatin1String("shareDialog"); }));
    ASSERT_TRUE(model);
    for (int attempt = 0; attempt < 2; ++attempt) {
        model->openLink(model->agreementPageUrl());
        ASSERT_TRUE(waitUntil([&] { return notice() != nullptr; })) << attempt;
        EXPECT_EQ(topSheetName(h.window()), QLatin1String("shareDialog")) << "no agreement sheet";
        notice()->close();
        ASSERT_TRUE(waitUntil([&] { return notice() == nullptr; }));
    }
    EXPECT_FALSE(weblink::isLoaded());
    // The dialog's agreement check is answered before the warnings are read: the account has not
    // agreed yet, which is logged (on a slow machine the answer comes after the notices).
    QStringList warnings;
    ASSERT_TRUE(waitUntil([&] {
        warnings += h.takeWarnings();
        return !warnings.filter(QStringLiteral("user/allow_protocol")).isEmpty();
    }));
    // The offscreen platform says it cannot size the notice's window.
    for (const QString &warning : std::as_const(warnings))
        EXPECT_TRUE(warning.contains(QStringLiteral("user/allow_protocol")) || warning.contains(QStringLiteral("网页无法打开"))
                    || warning.contains(QStringLiteral("does not support propagateSizeHints")))
            << warning.toStdString();
}

} // namespace
} // namespace quorvel::test
