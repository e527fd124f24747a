#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/FileChooser.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;

namespace {

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(h.loadQml("import QtQuick\nimport Quorvel\nRectangle { implicitWidth: 800; implicitHeight: 600; "
                            "color: Colors.windowBackground }"),
                  nullptr);
        chooser = std::make_unique<QuickFileChooser>(h.window());
        ASSERT_TRUE(folder.isValid());
    }
    using Result = std::optional<QList<QUrl>>;
    std::unique_ptr<Pending<Result>> open(FileChooserRequest request, platform::CancelToken token = {})
    {
        request.folder = QUrl::fromLocalFile(folder.path());
        auto pending = std::make_unique<Pending<Result>>(chooser->choose(request, token));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() && dialog()->property("visible").toBool(); }, 2000));
        return pending;
    }
    QObject *dialog() { return h.window()->findChild<QObject *>(QStringLiteral("fileChooserDialog")); }
    Result finished(Pending<Result> &pending)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.done(); }, 2000));
        return pending.done() ? pending.value() : Result(QList<QUrl>{QUrl(QStringLiteral("still:open"))});
    }

    ScreenHarness h;
    std::unique_ptr<QuickFileChooser> chooser;
    QTemporaryDir folder;
};

} // namespace

TEST_F(FileChooserTest, AnAcceptedChoiceIsAnsweredAndTheDialogGoes)
{
    // The file is there before the chooser opens: one made while it shows reaches its list
    // later, when the list rebuilds its rows.
    QFile made(folder.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const QUrl file = QUrl::fromLocalFile(made.fileName());
    auto pending = open({FileChooserRequest::Mode::openFile, QStringLiteral("选择文件"), {}, {}, {}});
    EXPECT_EQ(dialog()->property("title").toString(), QStringLiteral("选择文件"));
    // As a person does: the file in the list, then the dialog's own button (Qt's "Open", in
    // the interface language).
    // The list rebuilds its rows each time the folder's listing arrives (more than once while
    // the dialog sets itself up): the row is clicked once it has lasted a while.
    QPointer<QQuickItem> row;
    int lasted = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *now = h.item(QStringLiteral("fileDialogDelegate0"));
        lasted = now && now == row ? lasted + 1 : 0;
        row = now;
        QTest::qWait(20);
        return lasted >= 5;
    }, 5000));
    h.click(row);
    QQuickItem *openLabel = ScreenHarness::findItem(
        h.window(), [](QQuickItem *item) { return item->property("text").toString() == QStringLiteral("打开"); });
    ASSERT_NE(openLabel, nullptr);
    h.click(openLabel);
    EXPECT_EQ(finished(*pending), QList<QUrl>{file});
    h.settle();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(FileChooserTest, RejectingCancellingOrClosingTheWindowAnswersNothing)
{
    auto rejected = open({FileChooserRequest::Mode::openFolder, QStringLiteral("选择文件夹"), {}, {}, {}});
    QMetaObject::invokeMethod(dialog(), "reject");
    EXPECT_EQ(finished(*rejected), std::nullopt);
    h.settle();

    platform::CancelToken token;
    auto cancelled = open({FileChooserRequest::Mode::openFiles, {}, {}, {QStringLiteral("文本 (*.txt)")}, {}}, token);
    token.cancel();
    EXPECT_EQ(finished(*cancelled), std::nullopt);
    h.settle();

    auto closed = open({FileChooserRequest::Mode::saveFile, {}, {}, {}, QStringLiteral("报告.pdf")});
    h.window()->close();
    EXPECT_EQ(finished(*closed), std::nullopt);
}

// In a dark window the chooser is dark too: it takes its colours from the window's palette,
// which follows the window's scheme.
TEST_F(FileChooserTest, TheChooserIsDrawnInItsWindowsScheme)
{
    for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        h.setScheme(scheme);
        auto pending = open({FileChooserRequest::Mode::openFiles, QStringLiteral("上传"), {}, {}, {}});
        QQuickItem *list = h.require(QStringLiteral("fileDialogListView"));
        h.settle();
        // The empty folder's list shows the dialog's own background: the window's background
        // in the dark scheme, Qt's light one otherwise.
        const QColor shown = h.pixel(list);
        if (scheme == ColorScheme::dark)
            EXPECT_EQ(shown.name(), Palette::windowBackground.resolve(scheme).name());
        else
            EXPECT_GT(shown.lightness(), 200) << shown.name().toStdString();
        // So is its path bar, which Qt draws white whatever its palette.
        QQuickItem *pathBar =
            ScreenHarness::findItem(h.window(), [](QQuickItem *item) { return item->inherits("QQuickFolderBreadcrumbBar"); });
        ASSERT_NE(pathBar, nullptr);
        const QColor bar = h.pixel(pathBar, QPointF(pathBar->width() - 3, pathBar->height() / 2));
        if (scheme == ColorScheme::dark)
            EXPECT_LT(bar.lightness(), 80) << bar.name().toStdString();
        else
            EXPECT_GT(bar.lightness(), 200) << bar.name().toStdString();
        h.writePng(QStringLiteral("FileChooser-%1").arg(scheme == ColorScheme::dark ? "dark" : "light"));
        QMetaObject::invokeMethod(dialog(), "reject");
        EXPECT_EQ(finished(*pending), std::nullopt);
        h.settle();
    }
}

// An upload chooser asked for no folder opens in the home folder, then in the folder the last
// choice was made in; Qt's own texts (the filter, the sizes) are in the interface language.
TEST_F(FileChooserTest, AnEmptyRequestOpensAtHomeThenWhereTheLastChoiceWasMadeInTheInterfaceLanguage)
{
    QuickFileChooser::resetStartFolder();
    const QUrl home = QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    auto first = std::make_unique<Pending<Result>>(chooser->choose({FileChooserRequest::Mode::openFile, {}, {}, {}, {}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() && dialog()->property("visible").toBool(); }, 2000));
    EXPECT_EQ(dialog()->property("currentFolder").toUrl(), home);
    EXPECT_NE(ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
                  return item->isVisible() && item->property("text").toString() == QStringLiteral("所有文件 (*)");
              }),
              nullptr)
        << "the filter of every file in Chinese";
    // A choice made in another folder.
    QFile made(folder.filePath(QStringLiteral("b.txt")));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("12345");
    made.close();
    dialog()->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
    QQuickItem *size = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        size = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString().startsWith(QStringLiteral("5 "));
        });
        return size != nullptr;
    }, 5000));
    if (size)
        EXPECT_EQ(size->property("text").toString(), QStringLiteral("5 字节"));
    // Chosen as a person does: the row, then the dialog's own button.
    QPointer<QQuickItem> row;
    int lasted = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *now = h.item(QStringLiteral("fileDialogDelegate0"));
        lasted = now && now == row ? lasted + 1 : 0;
        row = now;
        QTest::qWait(20);
        return lasted >= 5;
    }, 5000));
    h.click(row);
    QQuickItem *openLabel = ScreenHarness::findItem(
        h.window(), [](QQuickItem *item) { return item->property("text").toString() == QStringLiteral("打开"); });
    ASSERT_NE(openLabel, nullptr);
    h.click(openLabel);
    ASSERT_EQ(finished(*first), Result(QList<QUrl>{QUrl::fromLocalFile(made.fileName())}));
    h.settle();

    auto second = std::make_unique<Pending<Result>>(chooser->choose({FileChooserRequest::Mode::openFiles, {}, {}, {}, {}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() && dialog()->property("visible").toBool(); }, 2000));
    EXPECT_EQ(dialog()->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder.path()));
    QMetaObject::invokeMethod(dialog(), "reject");
    EXPECT_EQ(finished(*second), std::nullopt);
    QuickFileChooser::resetStartFolder();
}

// Screen readers read each row of the file and folder dialogs by its file's name (Qt's own rows
// had none), in the folder shown first and in one the file dialog moved to.
TEST_F(FileChooserTest, TheDialogsRowsAreNamedByTheirFiles)
{
    const QString inner = folder.filePath(QStringLiteral("照片🌸2026"));
    ASSERT_TRUE(QDir().mkpath(inner + QStringLiteral("/子文件夹")));
    for (const QString &path : {folder.filePath(QStringLiteral("a.txt")), folder.filePath(QStringLiteral("季度预算.xlsx")),
                                inner + QStringLiteral("/inner.txt")}) {
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    QList<QQuickItem *> rows;
    const auto rowNames = [&] {
        QStringList names;
        rows.clear();
        ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (item->inherits("QQuickFileDialogDelegate") && item->isVisible()) {
                rows << item;
                names << ScreenHarness::accessibleName(item);
            }
            return false;
        });
        names.sort();
        return names;
    };
    const struct {
        FileChooserRequest::Mode mode;
        QStringList first;
        std::optional<QStringList> inside;
    } cases[] = {
        {FileChooserRequest::Mode::openFiles, {QStringLiteral("a.txt"), QStringLiteral("照片🌸2026"), QStringLiteral("季度预算.xlsx")},
         QStringList{QStringLiteral("inner.txt"), QStringLiteral("子文件夹")}},
        {FileChooserRequest::Mode::openFolder, {QStringLiteral("照片🌸2026")}, std::nullopt},
    };
    for (const auto &c : cases) {
        auto pending = open({c.mode, QStringLiteral("选择"), {}, {}, {}});
        QStringList expected = c.first;
        expected.sort();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames() == expected; }, 5000)) << rowNames().join(u',').toStdString();
        for (QQuickItem *row : rows)
            EXPECT_EQ(ScreenHarness::accessibleRole(row), QAccessible::ListItem);
        if (c.inside) {
            dialog()->setProperty("currentFolder", QUrl::fromLocalFile(inner));
            EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames() == *c.inside; }, 5000)) << rowNames().join(u',').toStdString();
        }
        QMetaObject::invokeMethod(dialog(), "reject");
        EXPECT_EQ(finished(*pending), std::nullopt);
        h.settle();
    }
}
