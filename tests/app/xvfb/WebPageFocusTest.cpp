// A web view's page takes the keys through Qt WebEngine's own item, of a class built without type
// information (which the sanitizer build's check of a call's dynamic type ends the process on):
// the program reads that item as its web view, its key filters let the page's keys through, and
// the key filter of the modal popups takes the keys from the page into a popup opened over it, and
// gives them back to the page as it closes.
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace ItemTypes = quorvel::ItemTypes;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

constexpr int kWait = 15000;

TEST(WebPageFocus, ThePagesItemIsReadAsItsViewAndAModalPopupOverItGivesItTheKeysBack)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(480, 320);
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import QtQuick.Controls
        import QtWebEngine
        import Quorvel
        Item {
            readonly property bool loaded: !web.loading && web.loadProgress === 100
            WebEngineView {
                id: web
                objectName: "web"
                anchors.fill: parent
                focus: true
                profile: WebProfile.profile
                Component.onCompleted: loadHtml("<html><body><input autofocus></body></html>")
            }
            Popup {
                id: sheet
                objectName: "sheet"
                modal: true
                focus: true
                anchors.centerIn: parent
                Button {
                    objectName: "sheetDone"
                    readonly property bool primary: true
                    text: "Done"
                    onClicked: sheet.close()
                }
            }
        })",
                                 {}, options);
    ASSERT_NE(root, nullptr);
    QQuickItem *web = h.require(QStringLiteral("web"));
    QQuickWindow *window = h.window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("loaded").toBool(); }, kWait));
    // The keys are the active window's.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto pageItem = [&] {
        QQuickItem *focused = window->activeFocusItem();
        return focused != web && ItemTypes::item(focused) == web ? focused : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageItem() != nullptr; }, kWait)) << "the page never took the keys";
    QQuickItem *page = pageItem();
    EXPECT_FALSE(ItemTypes::carriesTypeInformation(page));
    EXPECT_TRUE(ItemTypes::carriesTypeInformation(web));
    EXPECT_TRUE(ItemTypes::carriesTypeInformation(root));
    EXPECT_FALSE(ItemTypes::childItems(web).contains(page));
    EXPECT_EQ(ItemTypes::item(root), root);
    EXPECT_EQ(ItemTypes::item(h.object(QStringLiteral("sheet"))), nullptr) << "a popup is no item";

    // A key typed in the page passes the program's key filters to the page.
    h.key(Qt::Key_Return);
    EXPECT_NE(pageItem(), nullptr);

    QObject *sheet = h.object(QStringLiteral("sheet"));
    QMetaObject::invokeMethod(sheet, "open");
    QQuickItem *done = h.require(QStringLiteral("sheetDone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->activeFocusItem() == done; }, kWait)) << "the popup did not take the keys";
    h.key(Qt::Key_Return);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageItem() != nullptr; }, kWait)) << "the page did not get the keys back";
}

} // namespace
