// The preview window as its controller shows it offscreen, over a model whose files come from
// the stand-in's CDN host: one window at a time, the toolbar following the model, the keys,
// and the ebook button with and without membership.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/preview/PreviewFixtures.h"
#include "tests/support/StandInService.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/AppearancePreference.h"
#include "Quorvel/features/preview/PreviewWindowController.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        StandInService::shared().routeAllHosts();
        m_addresses = std::make_shared<FakeAddresses>();
        m_services.addresses = m_addresses;
        m_services.cache = std::make_shared<czk::PreviewAssetCache>(m_dir.filePath(QStringLiteral("assets")));
        // The probe reports no figure for free space, so the results don't depend on the disk of
        // the machine running the tests.
        m_services.cache->setSpaceProbe([](const QString &) { return std::optional<qint64>(); });
    }
    void TearDown() override
    {
        // The cache goes with the test: its transfers end first.
        if (PreviewWindowController *open = m_previews.open()) {
            EXPECT_TRUE(loaded(open));
            open->close();
        }
        // Objects given to deleteLater() go only when a DeferredDelete event is delivered.
        // Flushing them here destroys closed controllers while the fixture's services and folder
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Call it before present(). The pick code is dereferenced unchecked, so the item must have
    // one; it ties the scripted path and the recorded size to the same file.
    void serve(const czk::FileItem &item, const QByteArray &bytes)
    {
        ScriptedAnswer answer;
        answer.path = QStringLiteral("/files/") + *item.pickCode;
        answer.host = kPreviewCDN;
        answer.body = bytes;
        StandInService::shared().script(answer);
        // The size comes from the bytes really served, so the address double and the body agree:
        // "abc" records 3.
        m_addresses->sizes[*item.pickCode] = bytes.size();
    }

    // Goes through the static entry with the fixture's one slot, so a second call replaces the
    // first window. The pointer returned is not owned; a test that closes the window holds it in a
    // QPointer.
    PreviewWindowController *present(QList<czk::FileItem> items, qsizetype index = 0)
    {
        PreviewWindowController::Hooks hooks;
        // Reads the member at each call, so a test can change membership while the window is open.
        hooks.isVIP = [this] { return m_isVIP; };
        hooks.openReader = [this](const czk::FileItem &item, QWindow *from) {
            m_readerOpened.append(item.name);
            m_readerFrom = from;
        };
        PreviewWindowController::presentModel(m_previews, std::make_unique<PreviewViewModel>(m_services, std::move(items), index), std::move(hooks));
        PreviewWindowController *controller = m_previews.open();
        // gtest's ASSERT macros need a void function. This one returns a value, so failures are
        // recorded with EXPECT and the pointers are tested again before use.
        EXPECT_TRUE(controller && controller->window());
        if (controller && controller->window())
            EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        return controller;
    }

    // A missing item records a failure but still returns null, which callers that chain a call
    // onto the result would dereference.
    static QQuickItem *find(PreviewWindowController *controller, const QString &name)
    {
        QQuickItem *item = ScreenHarness::findItem(controller->window(), [&](QQuickItem *i) { return i->objectName() == name; });
        EXPECT_NE(item, nullptr) << name.toStdString();
        return item;
    }

    // Spins the event loop for up to ten seconds and gives false on timeout. True means only that
    // loading has ended: a model showing an error also qualifies if it is no longer loading.
    static bool loaded(PreviewWindowController *controller)
    {
        return QTest::qWaitFor([&] { return !controller->model()->isLoading(); }, 10000);
    }

    static void key(PreviewWindowController *controller, Qt::Key k)
    {
        QTest::keyClick(controller->window(), k);
        QCoreApplication::processEvents();
    }

    // The window in both schemes at text sizes 1 and 4.
    static void writePngs(PreviewWindowController *controller, const QString &name)
    {
        AppearancePreference &preference = AppearancePreference::shared();
        // The preference and the font scale are shared by the whole process, so what is changed
        // here must be put back before the next test.
        const QString before = preference.appearance();
        const QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        for (const char *choice : {"light", "dark"}) {
            preference.setAppearance(QString::fromLatin1(choice));
            for (int level : {1, 4}) {
                AppFontScale::shared().setLevel(level);
                // Gives the new scheme and text size time to reach the scene before the frame is
                // grabbed.
                QTest::qWait(50);
                // The placeholders are filled in the file name before the folder is prepended, so
                // a percent sign in the folder path is left alone. "PreviewWindow-pdf" in dark at
                // level 4 gives PreviewWindow-pdf-dark-4.png.
                controller->window()->grabWindow().save(
                    folder + QStringLiteral("/%1-%2-%3.png").arg(name, QString::fromLatin1(choice)).arg(level));
            }
        }
        AppFontScale::shared().setLevel(1);
        preference.setAppearance(before);
    }

    // Members are destroyed in reverse order, so being declared first keeps the folder on disk
    // until the slot and the services using it are gone.
    QTemporaryDir m_dir;
    PreviewWindowController::Slot m_previews;
    PreviewViewModel::Services m_services;
    std::shared_ptr<FakeAddresses> m_addresses;
    bool m_isVIP = false;
    QStringList m_readerOpened;
    QPointer<QWindow> m_readerFrom;
};

TEST_F(PreviewWindowTest, PresentingAgainClosesTheOpenWindowAndOneFileDisablesBothArrows)
{
    const QByteArray pdf = pdfOfPages(3);
    // The name holds a line break, which the title checked below must show removed.
    const czk::FileItem only = previewFile(QStringLiteral("季度\n报告.pdf"), pdf.size());
    serve(only, pdf);
    QPointer<PreviewWindowController> first = present({only});
    ASSERT_TRUE(first);
    ASSERT_TRUE(loaded(first));
    EXPECT_EQ(first->model()->contentViewName(), QStringLiteral("pdf"));
    EXPECT_EQ(find(first, QStringLiteral("previewTitle"))->property("text").toString(), QStringLiteral("季度报告.pdf"));
    EXPECT_EQ(find(first, QStringLiteral("previewSubtitle"))->property("text").toString(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(find(first, QStringLiteral("pv.prev"))->isEnabled());
    EXPECT_FALSE(find(first, QStringLiteral("pv.next"))->isEnabled());
    EXPECT_EQ(first->window()->size(), PreviewWindowController::kDefaultSize) << "no anchor: the default size";
    EXPECT_FALSE(quorvel::isEligibleMainWindow(first->window())) << "never given the main window's close interceptor";
    // The end of loading doesn't mean that the pages have been painted; the pause lets the window
    // draw before it is grabbed.
    QTest::qWait(300);
    writePngs(first, QStringLiteral("PreviewWindow-pdf"));

    // Taken before the second present(). The spy must be listening when the first window is
    // closed, and its count is read before the deferred delete is flushed.
    PreviewViewModel *firstModel = first->model();
    QSignalSpy stopped(firstModel, &PreviewViewModel::contentChanged);
    const czk::FileItem next = previewFile(QStringLiteral("b.txt"), 3);
    serve(next, "abc");
    present({next});
    EXPECT_GE(stopped.count(), 1) << "the first model was stopped";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null only once the controller is really destroyed, so this proves that
    // replacing the window also frees it.
    EXPECT_FALSE(first);
}

TEST_F(PreviewWindowTest, TheEbookButtonFollowsTheFileAndTheArrowKeysStep)
{
    const QByteArray pdf = pdfOfPages(1);
    const QList<czk::FileItem> items = {previewFile(QStringLiteral("a.pdf"), pdf.size()), previewFile(QStringLiteral("b.log"), 5)};
    serve(items[0], pdf);
    serve(items[1], "hello");
    PreviewWindowController *preview = present(items);
    ASSERT_TRUE(preview && loaded(preview));
    // The same item is checked after each step: stepping changes its visibility and doesn't
    // rebuild it.
    QQuickItem *ebook = find(preview, QStringLiteral("pv.ebook"));
    EXPECT_TRUE(ebook->isVisible());

    key(preview, Qt::Key_Right);
    EXPECT_EQ(preview->index(), 1);
    ASSERT_TRUE(loaded(preview));
    EXPECT_FALSE(ebook->isVisible());
    // The subtitle counts from one: index 1 of two files reads "2 / 2".
    EXPECT_EQ(find(preview, QStringLiteral("previewSubtitle"))->property("text").toString(), QStringLiteral("2 / 2"));
    EXPECT_TRUE(find(preview, QStringLiteral("pv.prev"))->isEnabled());
    EXPECT_FALSE(find(preview, QStringLiteral("pv.next"))->isEnabled());

    key(preview, Qt::Key_Left);
    EXPECT_EQ(preview->index(), 0);
    EXPECT_TRUE(ebook->isVisible());

    // Space does nothing, except on a focused button, which it presses.
    key(preview, Qt::Key_Space);
    EXPECT_EQ(preview->index(), 0);
    // At index 0 of two files the next button is enabled, so once it has the focus, Space takes
    // the index from 0 to 1.
    find(preview, QStringLiteral("pv.next"))->forceActiveFocus(Qt::TabFocusReason);
    key(preview, Qt::Key_Space);
    EXPECT_EQ(preview->index(), 1);
}

TEST_F(PreviewWindowTest, EscapeLeavesFullScreenFirstThenCloses)
{
    // No body is scripted for this file and no load is awaited: the error content is expected as
    // soon as the window is up, and the keys must work over it too.
    QPointer<PreviewWindowController> preview = present({previewFile(QStringLiteral("m.mp4"), 10)});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->model()->contentViewName(), QStringLiteral("error"));
    preview->window()->showFullScreen();
    // The window system may apply full screen later. Without the wait, Escape could meet a window
    // that is still normal and close it at once.
    QTRY_COMPARE(preview->window()->visibility(), QWindow::FullScreen);
    key(preview, Qt::Key_Escape);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->window()->isVisible());
    EXPECT_NE(preview->window()->visibility(), QWindow::FullScreen);

    key(preview, Qt::Key_Escape);
    // Closing empties the slot immediately, but the controller lives on until the deferred delete
    // is flushed.
    EXPECT_EQ(m_previews.open(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
}

TEST_F(PreviewWindowTest, TheEbookButtonAsksForMembershipOrOpensTheReader)
{
    const QList<czk::FileItem> items = {previewFile(QStringLiteral("notes.txt"), 5), previewFile(QStringLiteral("x.txt"), 5)};
    serve(items[0], "notes");
    PreviewWindowController *preview = present(items);
    ASSERT_TRUE(preview && loaded(preview));
    QQuickItem *ebook = find(preview, QStringLiteral("pv.ebook"));
    // A real click at the button's centre, mapped to window coordinates, covers the path from the
    // input to the action; the second half of the test calls ebookAction() directly.
    QTest::mouseClick(preview->window(), Qt::LeftButton, {}, ebook->mapToScene(QPointF(ebook->width() / 2, ebook->height() / 2)).toPoint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview->model()->hasVipGuide());
    EXPECT_TRUE(m_readerOpened.isEmpty());
    QQuickItem *overlay = find(preview, QStringLiteral("previewVipOverlay"));
    EXPECT_TRUE(overlay->property("active").toBool());
    writePngs(preview, QStringLiteral("PreviewWindow-membership"));
    preview->model()->vipGuideClose();
    EXPECT_FALSE(overlay->property("active").toBool());

    // The window stays the same one: the hook reads the new value at the next ebook action.
    m_isVIP = true;
    // Window and spy are taken before ebookAction(), because that call closes the preview.
    const QPointer<QQuickWindow> window = preview->window();
    QSignalSpy closed(preview, &PreviewWindowController::closed);
    EXPECT_FALSE(preview->model()->hasVipGuide());
    preview->ebookAction();
    // Exactly one entry also shows that the earlier click without membership never reached the
    // reader.
    EXPECT_EQ(m_readerOpened, QStringList{"notes.txt"});
    EXPECT_EQ(m_readerFrom, window) << "the reader opens at the preview's frame";
    EXPECT_EQ(closed.count(), 1) << "the reader takes the preview's place";
}

} // namespace
} // namespace quorvel::test
