#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/ViewFailureNotices.h"
#include "tests/app/ui/FakeFileChooserPortal.h"

#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::FakeFileChooserPortal;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;
using quorvel::test::closeViewFailureNotices;
using quorvel::test::viewFailureNotices;

namespace {

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(h.loadQml("import QtQuick\nimport Quorvel\nRectangle { implicitWidth: 800; implicitHeight: 600; "
                            "color: Colors.windowBackground }"),
                  nullptr);
        // Qt's chooser, as where no portal runs.
        chooser = std::make_unique<QuickFileChooser>(h.window(), QuickFileChooser::Portal{.enabled = false});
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
    // The chooser's end cuts its own watch of the dialog alone: whoever else watches it hears it go.
    QPointer<QObject> shown(dialog());
    bool heard = false;
    QObject::connect(shown, &QObject::destroyed, [&heard] { heard = true; });
    QMetaObject::invokeMethod(dialog(), "reject");
    EXPECT_EQ(finished(*rejected), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 2000));
    EXPECT_TRUE(heard);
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

namespace {

// Answers the chooser's views as if Qt Quick Dialogs were not installed: their files load from an
// address with nothing there.
class ChooserViewsMissing : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl &path, DataType type) override
    {
        const QString file = path.fileName();
        if (type == QmlFile && (file == QLatin1String("FilesChooser.qml") || file == QLatin1String("FolderChooser.qml")))
            return QUrl(QStringLiteral("qrc:/not-installed/") + file);
        return path;
    }
};

} // namespace

// A chooser that cannot be made answers nothing, as a cancelled one, and the user, who asked for
// it, is told it cannot be shown.
TEST_F(FileChooserTest, AChooserThatCannotBeMadeAnswersNothingAndTheUserIsTold)
{
    ChooserViewsMissing missing;
    h.engine().addUrlInterceptor(&missing);
    for (const auto mode : {FileChooserRequest::Mode::openFiles, FileChooserRequest::Mode::openFolder}) {
        Pending<Result> pending(chooser->choose({mode, {}, {}, {}, {}}));
        EXPECT_EQ(finished(pending), std::nullopt);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(viewFailureNotices().size(), 1);
        closeViewFailureNotices();
    }
    h.engine().removeUrlInterceptor(&missing);
    const QStringList warnings = h.takeWarnings();
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("文件选择框无法创建"))) << warnings.join('\n').toStdString();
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
        // In the dark its buttons have a shape and the path's separators show: the program's
        // stronger outline under the buttons, its icons' grey for the separators.
        if (scheme == ColorScheme::dark) {
            QQuickItem *cancel = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
                return item->isVisible() && item->inherits("QQuickButton") && item->property("text").toString() == QStringLiteral("取消");
            });
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(h.pixel(cancel, QPointF(3, cancel->height() / 2)).name(), Palette::outlineStrong.resolve(scheme).name());
            auto *barPalette = qvariant_cast<QObject *>(pathBar->property("palette"));
            ASSERT_NE(barPalette, nullptr);
            EXPECT_EQ(barPalette->property("button").value<QColor>().name(), Palette::iconTertiary.resolve(scheme).name());
        }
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
            return item->isVisible() && item->property("text").toString() == QStringLiteral("5B");
        });
        return size != nullptr;
    }, 5000));
    if (size)
        EXPECT_EQ(size->property("text").toString(), QStringLiteral("5B"));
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

// Qt's rows read as the program's lists do, in every language: the program's sizes (a folder's
// none) and its dates, never Qt's "KiB" and "bytes" nor English months. The row the keys
// highlight is the one chosen, so "打开" is on for it as for a clicked row.
TEST_F(FileChooserTest, RowsReadTheProgramsSizesAndDatesAndTheKeysChooseTheRowTheyHighlight)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a 文件夹")));
    QFile made(folder.filePath(QStringLiteral("b.txt")));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write(QByteArray(4096, 'x'));
    made.close();
    const QDateTime modified(QDate(2027, 1, 1), QTime(9, 30));
    QFile stamped(made.fileName());
    ASSERT_TRUE(stamped.open(QIODevice::Append));
    ASSERT_TRUE(stamped.setFileTime(modified, QFileDevice::FileModificationTime));
    stamped.close();
    h.setLanguage(QStringLiteral("en"));
    auto pending = open({FileChooserRequest::Mode::openFile, QStringLiteral("Choose"), {}, {}, {}});
    const auto shownText = [&](const QString &text) {
        return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == text;
        });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownText(QStringLiteral("4.00KB")) != nullptr; }, 5000));
    EXPECT_NE(shownText(formatDateTime(modified)), nullptr) << formatDateTime(modified).toStdString();
    EXPECT_EQ(ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
                  const QString text = item->property("text").toString();
                  return item->isVisible() && (text.contains(QStringLiteral("KiB")) || text.contains(QStringLiteral("Jan")));
              }),
              nullptr);
    h.writePng(QStringLiteral("FileChooser-rows-en"));

    // The folder first, then the file: the keys move the highlight, and the choice with it.
    QQuickItem *list = h.require(QStringLiteral("fileDialogListView"));
    list->forceActiveFocus();
    h.key(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return dialog()->property("selectedFile").toUrl() == QUrl::fromLocalFile(made.fileName());
    }, 2000)) << dialog()->property("selectedFile").toUrl().toString().toStdString();
    QQuickItem *openButton = shownText(QStringLiteral("Open"));
    ASSERT_NE(openButton, nullptr);
    EXPECT_TRUE(openButton->isEnabled());
    h.click(openButton);
    EXPECT_EQ(finished(*pending), QList<QUrl>{QUrl::fromLocalFile(made.fileName())});
}

// Where the desktop runs its portal, its chooser asks: the request's title, modes, filters,
// folder and name, over the window; its answer is the program's, and a cancel is nothing.
TEST_F(FileChooserTest, ThePortalsChooserAsksWhereOneRuns)
{
    FakeFileChooserPortal portal;
    ASSERT_TRUE(portal.isRunning());
    ASSERT_TRUE(portal.serve());
    QuickFileChooser desktop(h.window(), QuickFileChooser::Portal{.bus = portal.client(), .service = portal.service()});
    QuickFileChooser::resetStartFolder();

    FileChooserRequest several{FileChooserRequest::Mode::openFiles, QStringLiteral("上传"), QUrl::fromLocalFile(folder.path()),
                               {QStringLiteral("图片 (*.png *.jpg)")}, {}};
    Pending<Result> chosen(desktop.choose(several));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.calls().size() == 1; }, 5000));
    const FakeFileChooserPortal::Call &open = portal.calls().back();
    EXPECT_EQ(open.method, QStringLiteral("OpenFile"));
    EXPECT_EQ(open.title, QStringLiteral("上传"));
    EXPECT_TRUE(open.options.value(QStringLiteral("multiple")).toBool());
    EXPECT_FALSE(open.options.contains(QStringLiteral("directory")));
    EXPECT_EQ(open.options.value(QStringLiteral("current_folder")).toByteArray(), QFile::encodeName(folder.path()) + '\0');
    EXPECT_TRUE(open.options.contains(QStringLiteral("filters")));
    EXPECT_EQ(dialog(), nullptr) << "no chooser of Qt's beside the desktop's";
    const QString a = folder.filePath(QStringLiteral("a.png"));
    const QString b = folder.filePath(QStringLiteral("b.jpg"));
    portal.respond(0, {QUrl::fromLocalFile(a).toString(), QUrl::fromLocalFile(b).toString()});
    ASSERT_EQ(finished(chosen), (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
    EXPECT_EQ(QuickFileChooser::startFolder(), QUrl::fromLocalFile(folder.path())) << "the next empty request opens there";

    Pending<Result> saved(desktop.choose({FileChooserRequest::Mode::saveFile, QStringLiteral("导出"), {}, {}, QStringLiteral("报告.pdf")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.calls().size() == 2; }, 5000));
    EXPECT_EQ(portal.calls().back().method, QStringLiteral("SaveFile"));
    EXPECT_EQ(portal.calls().back().options.value(QStringLiteral("current_name")).toString(), QStringLiteral("报告.pdf"));
    portal.respond(1);
    EXPECT_EQ(finished(saved), std::nullopt);
    EXPECT_EQ(dialog(), nullptr);

    Pending<Result> folderChosen(desktop.choose({FileChooserRequest::Mode::openFolder, QStringLiteral("选择文件夹"), {}, {}, {}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.calls().size() == 3; }, 5000));
    EXPECT_TRUE(portal.calls().back().options.value(QStringLiteral("directory")).toBool());
    portal.respond(0, {QUrl::fromLocalFile(folder.path()).toString()});
    EXPECT_EQ(finished(folderChosen), QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    QuickFileChooser::resetStartFolder();
}

// Where no portal runs, where it cannot choose folders yet (before version 3) and where it
// refuses the call, Qt's chooser asks in the window.
TEST_F(FileChooserTest, QtsChooserAsksWhereThePortalCannot)
{
    const struct {
        const char *name;
        bool serve;
        uint version;
        bool refusing;
        FileChooserRequest::Mode mode;
    } cases[] = {
        {"no portal", false, 4, false, FileChooserRequest::Mode::openFile},
        {"an old portal, a folder", true, 2, false, FileChooserRequest::Mode::openFolder},
        {"a refusing portal", true, 4, true, FileChooserRequest::Mode::openFiles},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileChooserPortal portal;
        ASSERT_TRUE(portal.isRunning());
        if (c.serve)
            ASSERT_TRUE(portal.serve(c.version, c.refusing));
        QuickFileChooser desktop(h.window(), QuickFileChooser::Portal{.bus = portal.client(), .service = portal.service()});
        FileChooserRequest request{c.mode, QStringLiteral("选择"), QUrl::fromLocalFile(folder.path()), {}, {}};
        Pending<Result> pending(desktop.choose(request));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() && dialog()->property("visible").toBool(); }, 5000));
        if (dialog())
            QMetaObject::invokeMethod(dialog(), "reject");
        EXPECT_EQ(finished(pending), std::nullopt);
        h.settle();
    }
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
