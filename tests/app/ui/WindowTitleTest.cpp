// A window named through WindowTitle reads in the language shown: its title and its name on the
// accessibility bus follow every change of the language while it is open, and a title of the
// user's data stays as it is.
#include "tests/app/harness/ScreenHarness.h"

#include "tests/app/harness/Pending.h"

#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/WindowTitle.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {
namespace {

class WindowTitleTest : public ::testing::Test {
protected:
    void TearDown() override { UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans")); }
    // The title and the bus's name of the window, which must agree.
    static QString name(QQuickWindow &window)
    {
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&window);
        EXPECT_NE(frame, nullptr);
        const QString told = frame ? frame->text(QAccessible::Name) : QString();
        EXPECT_EQ(told, window.title()) << "the bus names the window by its title";
        return told;
    }

    ScreenHarness h;
};

} // namespace

TEST_F(WindowTitleTest, AWindowNamedInCOrQmlReadsInEachLanguageChosenWhileItIsOpen)
{
    QQmlComponent component(&h.engine());
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Quorvel
        Window { width: 200; height: 100; WindowTitle.key: "安全验证" })",
                      QUrl(QStringLiteral("qrc:/tests/TitledWindow.qml")));
    std::unique_ptr<QQuickWindow> declared(qobject_cast<QQuickWindow *>(component.create()));
    ASSERT_NE(declared, nullptr) << component.errorString().toStdString();
    QQuickWindow made;
    made.resize(200, 100);
    WindowTitle::follow(made, UiText::format(QStringLiteral("文件较大（%@），请下载后查看"), QStringLiteral("3 MB")));
    QQuickWindow data;
    WindowTitle::follow(data, UiText::key(QStringLiteral("图片预览")));
    // A photo's name replaces the text it followed.
    WindowTitle::follow(data, UiText::verbatim(QStringLiteral("图片预览.jpg")));
    for (QQuickWindow *window : {declared.get(), &made, &data}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    EXPECT_EQ(name(*declared), QStringLiteral("安全验证"));
    EXPECT_EQ(name(made), QStringLiteral("文件较大（3 MB），请下载后查看"));

    const struct {
        const char *language;
        const char *declared;
        const char *made;
    } languages[] = {
        {"en", "Security Verification", "The file is large (3 MB). Please download it to read"},
        {"zh-Hant", "安全驗證", "檔案較大（3 MB），請下載後查看"},
        {"zh-Hans", "安全验证", "文件较大（3 MB），请下载后查看"},
    };
    for (const auto &language : languages) {
        UiLanguage::shared().setLanguage(QString::fromLatin1(language.language));
        EXPECT_EQ(name(*declared), QString::fromUtf8(language.declared)) << language.language;
        EXPECT_EQ(name(made), QString::fromUtf8(language.made)) << language.language;
        EXPECT_EQ(name(data), QStringLiteral("图片预览.jpg")) << "the user's data stays as it is";
    }
}

// The windows a sheet brings along, its own window and the window of its web page, are named on
// the bus by the sheet's title from the moment they show (untitled, each stood on the bus as a
// frame named ''), and in the language shown.
TEST_F(WindowTitleTest, ASheetsWindowsOfTheirOwnAreNamedByItsTitleFromTheMomentTheyShow)
{
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            implicitWidth: 480; implicitHeight: 320
            SheetPageArea {
                y: 40; width: 300; height: 200
                windowName: "pageWindow"
                dialogName: qsTr("隐私政策")
            }
        })"),
              nullptr);
    QQuickWindow *page = ScreenHarness::pageWindowOverItsArea(h.root(), QStringLiteral("pageWindow"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(name(*page), QStringLiteral("隐私政策"));

    SuffixFilterDialogModel model(QStringLiteral("mp4"));
    SheetHost *host = SheetHost::of(h.window());
    Pending<std::optional<QVariant>> sheet(host->present(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml")),
                                                         {{QStringLiteral("model"), QVariant::fromValue(&model)}}, {},
                                                         SheetHost::Presentation::childWindow));
    // Nothing has run since it showed.
    QQuickWindow *own = host->currentSheetWindow();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->isVisible());
    EXPECT_EQ(name(*own), QStringLiteral("按后缀名筛选"));

    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    h.settle();
    EXPECT_EQ(name(*page), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(name(*own), QStringLiteral("Filter by suffix"));
    model.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.done(); }));
}

} // namespace quorvel::test
