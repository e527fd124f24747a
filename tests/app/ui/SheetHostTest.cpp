#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/components/SuffixFilterDialogModel.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/SheetHost.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;

namespace {

const QByteArray kBackground = R"(
    import QtQuick
    import Quorvel
    Rectangle { implicitWidth: 480; implicitHeight: 320; color: Colors.windowBackground })";

Alert twoButtons(const QString &title)
{
    return Alert{title, QStringLiteral("文件将被移到回收站。"), {{QStringLiteral("取消"), false}, {QStringLiteral("删除"), true}}};
}

class SheetHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(h.loadQml(kBackground), nullptr);
        host = SheetHost::of(h.window());
        ASSERT_NE(host, nullptr);
    }
    bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 2000); }

    ScreenHarness h;
    SheetHost *host = nullptr;
};

} // namespace

TEST_F(SheetHostTest, ASheetAnswersTheButtonPressed)
{
    EXPECT_EQ(SheetHost::of(h.window()), host) << "one host per window";
    Pending<std::optional<int>> alert(presentAlert(*host, twoButtons(QStringLiteral("删除文件？"))));
    h.settle();
    ASSERT_NE(host->currentSheet(), nullptr);
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("删除文件？"));
    h.writePng(QStringLiteral("AlertSheet-light"));
    h.setScheme(ColorScheme::dark);
    h.writePng(QStringLiteral("AlertSheet-dark"));

    QTest::mouseClick(h.window(), Qt::LeftButton, {},
                      h.sceneRect(h.require(QStringLiteral("alertButton1"))).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return alert.done(); }));
    EXPECT_EQ(alert.value(), 1);
    EXPECT_EQ(host->currentSheet(), nullptr);
}

TEST_F(SheetHostTest, SheetsShowOneAtATimeInTheOrderPresented)
{
    Pending<std::optional<int>> first(presentAlert(*host, twoButtons(QStringLiteral("第一"))));
    Pending<std::optional<int>> second(presentAlert(*host, twoButtons(QStringLiteral("第二"))));
    h.settle();
    EXPECT_EQ(host->waitingCount(), 1);
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("第一"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    EXPECT_EQ(first.value(), 1) << "Return presses the primary button";
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() != nullptr; }));
    EXPECT_EQ(host->waitingCount(), 0);
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("第二"));
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return second.done(); }));
    EXPECT_EQ(second.value(), std::nullopt) << "Esc cancels";
}

TEST_F(SheetHostTest, CancellingATokenEndsItsSheetShownOrWaiting)
{
    platform::CancelToken shownToken, waitingToken;
    Pending<std::optional<int>> shown(presentAlert(*host, twoButtons(QStringLiteral("显示")), shownToken));
    Pending<std::optional<int>> waiting(presentAlert(*host, twoButtons(QStringLiteral("等待")), waitingToken));
    Pending<std::optional<int>> last(presentAlert(*host, twoButtons(QStringLiteral("最后"))));
    h.settle();
    waitingToken.cancel();
    ASSERT_TRUE(waitUntil([&] { return waiting.done(); }));
    EXPECT_EQ(waiting.value(), std::nullopt);
    EXPECT_FALSE(shown.done());
    EXPECT_EQ(host->waitingCount(), 1);

    shownToken.cancel();
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
    EXPECT_EQ(shown.value(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return host->currentSheet() != nullptr; }));
    EXPECT_EQ(h.require(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("最后"));

    platform::CancelToken early;
    early.cancel();
    Pending<std::optional<int>> never(presentAlert(*host, twoButtons(QStringLiteral("不显示")), early));
    EXPECT_TRUE(never.done());
    EXPECT_EQ(never.value(), std::nullopt);
    EXPECT_FALSE(last.done());
}

TEST_F(SheetHostTest, ClosingTheWindowEndsEveryWaitEmpty)
{
    Pending<std::optional<int>> shown(presentAlert(*host, twoButtons(QStringLiteral("一"))));
    Pending<std::optional<int>> waiting(presentAlert(*host, twoButtons(QStringLiteral("二"))));
    h.settle();
    h.window()->close();
    ASSERT_TRUE(waitUntil([&] { return shown.done() && waiting.done(); }));
    EXPECT_EQ(shown.value(), std::nullopt);
    EXPECT_EQ(waiting.value(), std::nullopt);
    EXPECT_EQ(host->currentSheet(), nullptr);
    Pending<std::optional<int>> afterwards(presentAlert(*host, twoButtons(QStringLiteral("三"))));
    EXPECT_TRUE(afterwards.done()) << "a closed window shows no sheet";
}

TEST_F(SheetHostTest, AViewThatCannotBeMadeAnswersNothing)
{
    Pending<std::optional<QVariant>> broken(host->present(QUrl(QStringLiteral("qrc:/Quorvel/ui/Missing.qml")), {}));
    ASSERT_TRUE(waitUntil([&] { return broken.done(); }));
    EXPECT_EQ(broken.value(), std::nullopt);
    const QStringList warnings = h.takeWarnings();
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("Missing.qml"))) << warnings.join('\n').toStdString();
}

TEST_F(SheetHostTest, ASheetThatAsksForItOrDoesNotFitGetsAChildWindowOfItsOwnSize)
{
    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    const QUrl view(QStringLiteral("qrc:/Quorvel/components/SuffixFilterDialog.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(&model)}};
    {
        Pending<std::optional<QVariant>> popup(host->present(view, properties));
        h.settle();
        ASSERT_NE(host->currentSheet(), nullptr);
        EXPECT_EQ(host->currentSheetWindow(), nullptr) << "a sheet that fits is a popup";
        model.cancel();
        ASSERT_TRUE(waitUntil([&] { return popup.done(); }));
    }
    Pending<std::optional<QVariant>> own(host->present(view, properties, {}, SheetHost::Presentation::childWindow));
    h.settle();
    QQuickWindow *window = host->currentSheetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->transientParent(), h.window());
    EXPECT_EQ(window->modality(), Qt::WindowModal);
    QQuickItem *sheet = host->currentSheet();
    EXPECT_EQ(window->size(), QSize(qRound(sheet->implicitWidth()), qRound(sheet->implicitHeight())));
    EXPECT_EQ(sheet->window(), window);
    QPointer<QQuickWindow> gone(window);
    model.confirm(QStringLiteral("mkv"));
    ASSERT_TRUE(waitUntil([&] { return own.done(); }));
    EXPECT_EQ(own.value(), QVariant(QStringLiteral("mkv")));
    EXPECT_TRUE(waitUntil([&] { return gone.isNull(); })) << "the window goes with the sheet";
}
