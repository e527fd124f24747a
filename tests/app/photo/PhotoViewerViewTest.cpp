// The photo viewer's views offscreen over a real model: the stage per loading state, the
// toolbar and its zoom entry, strip and grid, the cards, keys, drags and trackpad swipes.
// Each state writes its PNGs (text sizes 1 and 4, both window schemes: the viewer stays dark).
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/TabChain.h"
#include "tests/app/photo/PhotoViewerFixture.h"

#include "Quorvel/features/photo/PhotoViewerImageProvider.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/features/photo/PhotoViewerViewState.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "CoreZarnKit/download/DownloadEngine.h"

#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quorvel::test {
namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/features/photo/PhotoViewerView.qml"));

class PhotoViewerViewTest : public PhotoViewerTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_state.reset();
        m_model.reset();
        PhotoViewerTest::TearDown();
    }

    // Shows the viewer over its model and lets its first load run to its end.
    ScreenHarness &show(QList<czk::FileItem> items, qsizetype index = 0, std::optional<QString> shareId = std::nullopt,
                        bool settle = true)
    {
        m_model = viewer(std::move(items), index, nullptr, std::move(shareId));
        m_state = std::make_unique<PhotoViewerViewState>(*m_model);
        m_harness = std::make_unique<ScreenHarness>();
        PhotoViewerImageProvider::install(m_harness->engine());
        ScreenOptions options;
        options.size = QSize(1000, 640);
        EXPECT_NE(m_harness->load(kView, {{"model", QVariant::fromValue(m_model.get())}, {"viewState", QVariant::fromValue(m_state.get())}},
                                  options),
                  nullptr);
        m_state->watch(m_harness->window());
        m_model->loadCurrent();
        if (settle)
            EXPECT_TRUE(settledLoad(*m_model));
        m_harness->settle();
        return *m_harness;
    }

    QString text(const QString &objectName) { return m_harness->require(objectName)->property("text").toString(); }
    // The zoom label for the model's scale over a picture of that size fitted to the stage:
    // the picture's pixels as drawn against its own.
    QString fittedZoomLabel(QSizeF picture)
    {
        QQuickItem *stage = m_harness->require(QStringLiteral("photoStage"));
        const double fit = std::min(stage->width() / picture.width(), stage->height() / picture.height());
        return QString::number(qint64(std::trunc(fit * m_model->scale() * 100))) + QLatin1Char('%');
    }
    bool shown(const QString &objectName) { return m_harness->require(objectName)->isVisible(); }
    void writeDark(const QString &name) { m_harness->writeVariants(name, {}, {QStringLiteral("zh-Hans")}); }

    void wheel(QPointF pixels, Qt::ScrollPhase phase)
    {
        QWheelEvent event(QPointF(500, 300), QPointF(500, 300), pixels.toPoint(), QPoint(), Qt::NoButton, Qt::NoModifier, phase,
                          false);
        QCoreApplication::sendEvent(m_harness->window(), &event);
    }

    // A drag by (dx, dy) window pixels from the photo's centre.
    void drag(double dx, double dy = 0)
    {
        // Only a shown picture takes drags.
        EXPECT_TRUE(waitUntil([&] { return m_model->hasImage(); }));
        m_harness->settle();
        QQuickItem *photo = m_harness->require(QStringLiteral("photoPicture"));
        const QPointF start = photo->mapToScene(QPointF(photo->width() / 2, photo->height() / 2));
        m_harness->press(photo, photo->mapFromScene(start));
        for (int step = 1; step <= 4; ++step)
            m_harness->moveTo(photo, photo->mapFromScene(start + QPointF(dx, dy) * (step / 4.0)));
        m_harness->release(photo, photo->mapFromScene(start + QPointF(dx, dy)));
        m_harness->settle();
    }

    std::unique_ptr<PhotoViewerModel> m_model;
    std::unique_ptr<PhotoViewerViewState> m_state;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(PhotoViewerViewTest, StageShowsEachLoadingState)
{
    auto photos = addPhotos(QStringLiteral("big.jpg"), QStringLiteral("IMG_{n}.jpg"), 3);
    auto &h = show(photos);
    EXPECT_TRUE(shown(QStringLiteral("photoStill")));
    EXPECT_EQ(h.require(QStringLiteral("photoStill"))->property("sourceSize").toSize(), QSize(4032, 3024));
    // Fitted to the stage the 4032-pixel picture is drawn at a fifth of its size or so, and the
    // zoom says so.
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoZoomPercent"))), fittedZoomLabel(QSizeF(4032, 3024)));
    EXPECT_LT(m_model->transform()->shownPercent(), 30);
    EXPECT_FALSE(shown(QStringLiteral("photoLoadingBadge")));
    EXPECT_EQ(text(QStringLiteral("photoHintText")), QStringLiteral("ESC 关闭 · ←→ 切换图片 · ↑↓ 缩放 · 双击重置 · 拖拽/滑动切换"));
    EXPECT_EQ(text(QStringLiteral("photoModeText")), QStringLiteral("适应模式 - 自动适应屏幕"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoPicture"))), QStringLiteral("IMG_1.jpg"));
    ASSERT_TRUE(waitUntil([&] { return m_model->thumbnailCount() == 3; })) << "the strip asked for its thumbnails";
    h.settle();
    writeDark(QStringLiteral("PhotoViewer-fit"));
    // In English the captions would take the toolbar past the 1000-wide window: its buttons show
    // their icons alone, and keep their captions as names; in Chinese the captions show. The
    // hint and mode texts follow the language.
    QQuickItem *toolbar = h.require(QStringLiteral("photoToolbar"));
    EXPECT_FALSE(toolbar->property("compact").toBool());
    for (int level : {1, 4}) {
        h.setLanguage(QStringLiteral("en"));
        h.setFontLevel(level);
        h.settle();
        EXPECT_TRUE(toolbar->property("compact").toBool()) << level;
        EXPECT_TRUE(QRectF(QPointF(0, 0), h.window()->size()).contains(h.sceneRect(toolbar))) << level;
        EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoGridButton"))), QStringLiteral("Grid"));
        EXPECT_EQ(text(QStringLiteral("photoModeText")), QStringLiteral("Fit mode - fitted to the window"));
        const QStringList faults = h.layoutFaults().filter(QStringLiteral("past"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.settle();
    EXPECT_FALSE(toolbar->property("compact").toBool());
    EXPECT_EQ(text(QStringLiteral("photoModeText")), QStringLiteral("适应模式 - 自动适应屏幕"));

    m_model->toggleViewMode();
    h.settle();
    EXPECT_EQ(text(QStringLiteral("photoModeText")), QStringLiteral("原图模式 - 显示真实尺寸"));
    EXPECT_TRUE(text(QStringLiteral("photoHintText")).endsWith(QStringLiteral(" · 拖拽查看")));
    EXPECT_EQ(h.require(QStringLiteral("photoPicture"))->width(), 4032);
    writeDark(QStringLiteral("PhotoViewer-original"));

    // The next photo's original is held back: its thumbnail shows under the badge.
    ScriptedAnswer held;
    held.host = kCDNHost;
    held.path = QStringLiteral("/origin/") + *photos[2].pickCode;
    held.hold = 0ms;
    held.gate = QStringLiteral("original");
    service().script(held);
    m_model->teardown();
    m_model->select(2);
    ASSERT_TRUE(waitUntil([&] { return m_model->isLoadingOriginal() && m_model->hasImage(); }));
    h.settle();
    EXPECT_TRUE(shown(QStringLiteral("photoLoadingBadge")));
    EXPECT_EQ(text(QStringLiteral("photoLoadingBadgeText")), QStringLiteral("正在加载原图..."));
    writeDark(QStringLiteral("PhotoViewer-loading-original"));
    service().openGate(held.gate);

    // A thumbnail of the strip stands blurred while the load starts; nothing else comes.
    m_model->teardown();
    m_model->requestThumbnail(0);
    ASSERT_TRUE(waitUntil([&] { return m_model->thumbnail(photos[0].id).has_value(); }));
    scriptStatus(kThumbHost, QStringLiteral("/%1_800").arg(*photos[0].pickCode), 404, 0ms, QStringLiteral("thumbnail"));
    scriptStatus(kCDNHost, QStringLiteral("/origin/") + *photos[0].pickCode, 404);
    m_model->select(0);
    h.settle();
    EXPECT_TRUE(m_model->isLoading());
    EXPECT_TRUE(shown(QStringLiteral("photoPlaceholder")));
    EXPECT_FALSE(shown(QStringLiteral("photoLoadingView")));
    EXPECT_EQ(text(QStringLiteral("photoLoadingBadgeText")), QStringLiteral("加载中..."));
    writeDark(QStringLiteral("PhotoViewer-thumbnail"));
    service().openGate(QStringLiteral("thumbnail"));

    ASSERT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
    h.settle();
    EXPECT_TRUE(shown(QStringLiteral("photoErrorView")));
    EXPECT_EQ(text(QStringLiteral("photoErrorText")), QStringLiteral("图片加载失败"));
    writeDark(QStringLiteral("PhotoViewer-error"));

    // Nothing to show yet: the centred loading view.
    m_model->teardown();
    scriptStatus(kThumbHost, QStringLiteral("/%1_100").arg(*photos[1].pickCode), 404, 0ms, QStringLiteral("small thumbnail"));
    m_model->select(1);
    h.settle();
    EXPECT_TRUE(shown(QStringLiteral("photoLoadingView")));
    EXPECT_FALSE(shown(QStringLiteral("photoLoadingBadge")));
    writeDark(QStringLiteral("PhotoViewer-loading"));
}

TEST_F(PhotoViewerViewTest, LiveBadgeSlideshowAndSharedToolbar)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("p{n}.jpg"), 11);
    photos.prepend(addPhotos(QStringLiteral("live.livp"), QStringLiteral("live.livp"))[0]);
    auto &h = show(photos);
    EXPECT_TRUE(shown(QStringLiteral("photoLiveHint")));
    EXPECT_EQ(text(QStringLiteral("photoLiveHint")), QStringLiteral("实况 · 按住播放"));
    // The clip's archive waits at a gate while the hint and its picture are read: the fetch of a
    // local stand-in can end within a settle (under OpenGL, one that waits for the render thread
    // on a busy machine), and the hint with it.
    QFile archive(qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/photos/live.livp"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly)) << archive.fileName().toStdString();
    ScriptedAnswer clip;
    clip.host = kCDNHost;
    clip.path = QStringLiteral("/source/") + *photos[0].pickCode;
    clip.body = archive.readAll();
    clip.gate = QStringLiteral("live clip");
    service().script(clip);
    m_model->playLive();
    h.settle();
    EXPECT_EQ(text(QStringLiteral("photoLiveHint")), QStringLiteral("实况 · 加载中…"));
    writeDark(QStringLiteral("PhotoViewer-live"));
    EXPECT_TRUE(m_model->isPreparingLive()) << "the picture shows the clip fetched";
    m_model->stopLive();
    service().openGate(clip.gate);

    // The clip plays over the photo once; its end drops the player, the press still held. The
    // view shows it at once: the two-second clip may end within a settle on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return !m_model->isPreparingLive(); }));
    m_model->playLive();
    EXPECT_TRUE(shown(QStringLiteral("photoLiveVideo")));
    EXPECT_TRUE(waitUntil([&] { return !m_model->isPlayingLive(); }, 10s)) << "the clip's end";
    h.settle();
    EXPECT_FALSE(shown(QStringLiteral("photoLiveVideo")));

    m_model->startSlideshow();
    advance(3);
    advance(3);
    h.settle();
    EXPECT_FALSE(shown(QStringLiteral("photoToolbar")));
    EXPECT_FALSE(shown(QStringLiteral("photoStrip")));
    EXPECT_FALSE(shown(QStringLiteral("photoHintBadge")));
    EXPECT_TRUE(shown(QStringLiteral("photoPause")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoPause"))), QStringLiteral("暂停播放"));
    ASSERT_TRUE(settledLoad(*m_model));
    h.settle();
    EXPECT_EQ(text(QStringLiteral("photoSlideshowCounterText")), QStringLiteral("3 / 12"));
    writeDark(QStringLiteral("PhotoViewer-slideshow"));
    h.click(h.require(QStringLiteral("photoPause")));
    EXPECT_FALSE(m_model->isSlideshow());

    m_harness.reset();
    m_state.reset();
    m_model.reset();
    // The shared folder's addresses of its photos' originals.
    for (const auto &photo : photos.mid(1, 3)) {
        ScriptedAnswer address;
        address.method = "*";
        address.path = QStringLiteral("/usershare/download");
        address.json = QStringLiteral(R"({"state":true,"data":{"url":"https://cdn.zarncdn.example/origin/%1"}})")
                           .arg(*photo.pickCode).toUtf8();
        service().script(address);
    }
    auto &shared = show(photos.mid(1, 3), 0, QStringLiteral("S1"));
    EXPECT_FALSE(m_model->errorMessage().has_value());
    EXPECT_FALSE(shown(QStringLiteral("photoManagement")));
    EXPECT_TRUE(shown(QStringLiteral("photoDownload")));
    shared.settle();
    writeDark(QStringLiteral("PhotoViewer-shared-toolbar"));
}

TEST_F(PhotoViewerViewTest, CardsGridAndTheEscChain)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 4);
    auto &h = show(photos);
    QSignalSpy closing(m_state.get(), &PhotoViewerViewState::closeRequested);

    h.click(h.require(QStringLiteral("photoGridButton")));
    EXPECT_TRUE(shown(QStringLiteral("photoGrid")));
    ASSERT_TRUE(waitUntil([&] { return m_model->thumbnailCount() == 4; }));
    h.settle();
    writeDark(QStringLiteral("PhotoViewer-grid"));

    // The toolbar's properties button (under the grid here).
    m_state->openInfo();
    ASSERT_TRUE(waitUntil([&] { return m_model->showsExifBlock(); }));
    h.settle();
    EXPECT_EQ(text(QStringLiteral("photoInfoName")), QStringLiteral("IMG_1.jpg"));
    // Stored 320 × 240 on its side (orientation 6), shown upright; taken before its last edit,
    // the camera's "2024:05:01 10:20:30" read as the card's other dates are.
    EXPECT_TRUE(text(QStringLiteral("photoInfoSize")).startsWith(QStringLiteral("240 X 320    ")));
    EXPECT_EQ(text(QStringLiteral("photoInfoTime")), QStringLiteral("2024-05-01 10:20"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoInfoLink0"))), QStringLiteral("根目录"));
    QStringList names;
    ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        if (item->isVisible() && item->property("text").toString() == QStringLiteral("设备："))
            names << QStringLiteral("设备：");
        if (item->isVisible() && item->property("text").toString() == QStringLiteral("Canon EOS R5"))
            names << QStringLiteral("Canon EOS R5");
        return false;
    });
    EXPECT_EQ(names, (QStringList{"设备：", "Canon EOS R5"}));
    writeDark(QStringLiteral("PhotoViewer-info"));

    m_state->openDeleteConfirm();
    m_state->setShowInfo(false);
    h.settle();
    EXPECT_EQ(text(QStringLiteral("photoDeleteMessage")), QStringLiteral("确定要删除「IMG_1.jpg」吗？删除后将移入回收站。"));
    writeDark(QStringLiteral("PhotoViewer-delete"));
    m_state->setShowInfo(true);

    // Esc closes one layer at a time, the viewer last.
    for (const char *layer : {"photoDeleteCard", "photoInfoCard", "photoGrid"}) {
        EXPECT_TRUE(shown(QString::fromLatin1(layer))) << layer;
        h.key(Qt::Key_Escape);
        h.settle();
        EXPECT_FALSE(shown(QString::fromLatin1(layer))) << layer;
        EXPECT_EQ(closing.count(), 0);
    }
    // A running slideshow is a mode of its own: Esc stops it and leaves the viewer open.
    m_model->startSlideshow();
    h.settle();
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(m_model->isSlideshow());
    EXPECT_EQ(closing.count(), 0) << "Escape in the slideshow closed the viewer";
    h.key(Qt::Key_Escape);
    EXPECT_EQ(closing.count(), 1);
}

// A download the disk cannot take is told over the photo, by the toolbar that asked for it; it
// leaves by itself, and the transfers list the failed task.
TEST_F(PhotoViewerViewTest, ADownloadTheDiskCannotTakeIsToldOverThePhoto)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 2);
    auto &h = show(photos);
    env().downloadEngine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(0); });
    QQuickItem *refusal = h.require(QStringLiteral("photoToast"));
    ASSERT_NE(refusal, nullptr);
    QQuickItem *toast = refusal->findChild<QQuickItem *>(QStringLiteral("shareToast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isVisible());
    h.click(h.require(QStringLiteral("photoDownload")));
    ASSERT_TRUE(h.settleUntil([&] { return toast->isVisible(); }));
    EXPECT_EQ(h.accessibleName(toast), QStringLiteral("磁盘空间不足"));
    const auto task = env().downloadEngine().task(*photos[0].pickCode);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->status, czk::DownloadTaskState::Status::failed);
    h.settleAnimations();
    writeDark(QStringLiteral("PhotoViewer-downloadRefused"));
    advance(ToastMessage::kErrorDuration + 0.1);
    EXPECT_TRUE(h.settleUntil([&] { return !toast->isVisible(); }));
}

// From the keyboard alone: Tab goes along the toolbar's buttons from left to right, and Return
// presses the one it holds.
TEST_F(PhotoViewerViewTest, TheToolbarTakesTheKeyboard)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 3);
    auto &h = show(photos);
    ASSERT_TRUE(settledLoad(*m_model));
    h.settle();
    const QList<QQuickItem *> stops = tabStops(h.require(QStringLiteral("photoToolbar")));
    ASSERT_FALSE(stops.isEmpty());
    const QList<QQuickItem *> chain = tabChain(h);
    QList<QQuickItem *> inToolbar;
    for (QQuickItem *item : chain) {
        if (stops.contains(item))
            inToolbar << item;
    }
    for (QQuickItem *stop : stops)
        EXPECT_TRUE(inToolbar.contains(stop)) << "Tab never reaches " << qPrintable(namesOf({stop}).front()) << " of "
                                              << qPrintable(namesOf(chain).join(QLatin1Char(' ')));
    for (qsizetype i = 1; i < inToolbar.size(); ++i)
        EXPECT_TRUE(readsAfter(inToolbar[i - 1], inToolbar[i])) << qPrintable(namesOf(inToolbar).join(QLatin1Char(' ')));
    h.require(QStringLiteral("photoInfo"))->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    h.settle();
    EXPECT_TRUE(m_state->showInfo());
}

TEST_F(PhotoViewerViewTest, ScreenReadersPressStripAndGridCells)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 3);
    auto &h = show(photos);
    const auto press = [&](const QString &objectName) {
        QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(h.require(objectName));
        ASSERT_TRUE(cell && cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        h.settle();
    };
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoStripCell2"))), QStringLiteral("IMG_3.jpg"));
    press(QStringLiteral("photoStripCell2"));
    EXPECT_EQ(m_model->index(), 2);
    m_state->setShowGrid(true);
    h.settle();
    press(QStringLiteral("photoGridCell1"));
    EXPECT_EQ(m_model->index(), 1);
    EXPECT_FALSE(m_state->showGrid()) << "the grid closes on the photo chosen";
}

TEST_F(PhotoViewerViewTest, TheShareSheetKeepsItsKeysAndItsManageActionClosesTheViewer)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 2);
    auto &h = show(photos, 1);
    QSignalSpy closing(m_state.get(), &PhotoViewerViewState::closeRequested);
    QSignalSpy asked(m_state.get(), &PhotoViewerViewState::shareRequested);
    h.click(h.require(QStringLiteral("photoShare")));
    h.settle();
    EXPECT_TRUE(m_state->shareSheetShown());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(m_state->shareName(), QStringLiteral("IMG_2.jpg"));
    m_state->share();
    EXPECT_EQ(asked.count(), 1) << "one dialog at a time";

    // Esc and the arrows belong to the dialog while it is up.
    h.key(Qt::Key_Left);
    EXPECT_EQ(m_model->index(), 1);
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_EQ(closing.count(), 0);
    m_state->closeShareSheet();
    EXPECT_FALSE(m_state->shareSheetShown());

    int posted = 0;
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::shareListRequested, &receiver, [&] { ++posted; });
    m_state->share();
    m_state->openShareManagement();
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(m_state->shareSheetShown());
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(PhotoViewerViewTest, ZoomEntryKeepsTheKeysWhileEdited)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 3);
    auto &h = show(photos);
    // The zoom reads the true scale: the small picture (240 × 320 upright) fitted to the stage is
    // drawn larger than its own size, at its own size it reads 100 %, and an entry asks for the
    // true scale too.
    QQuickItem *percent = h.require(QStringLiteral("photoZoomPercent"));
    const QSizeF upright(240, 320);
    EXPECT_EQ(h.accessibleName(percent), fittedZoomLabel(upright));
    EXPECT_GT(m_model->transform()->shownPercent(), 100);
    m_model->toggleViewMode();
    h.settle();
    EXPECT_EQ(h.accessibleName(percent), QStringLiteral("100%"));
    m_model->zoomIn();
    h.settle();
    EXPECT_EQ(h.accessibleName(percent), QStringLiteral("125%"));
    m_model->toggleViewMode();
    m_model->setZoomPercent(100);
    h.settle();
    EXPECT_EQ(h.accessibleName(percent), QStringLiteral("100%")) << "at scale " << m_model->scale();
    m_model->resetTransform();
    h.key(Qt::Key_Right);
    EXPECT_EQ(m_model->index(), 1);
    h.key(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(m_model->scale(), 1.25);
    h.key(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(m_model->scale(), 1.0);

    h.click(h.require(QStringLiteral("photoZoomPercent")));
    EXPECT_TRUE(shown(QStringLiteral("photoZoomField")));
    EXPECT_TRUE(h.require(QStringLiteral("photoZoomField"))->hasActiveFocus());
    writeDark(QStringLiteral("PhotoViewer-zoom-entry"));
    h.key(Qt::Key_Backspace);
    h.key(Qt::Key_Backspace);
    h.key(Qt::Key_Backspace);
    h.type(QStringLiteral("1000"));
    h.key(Qt::Key_Left);
    h.key(Qt::Key_Escape);
    EXPECT_EQ(m_model->index(), 1) << "the arrows went to the field";
    h.key(Qt::Key_Return);
    h.settle();
    EXPECT_DOUBLE_EQ(m_model->scale(), 3.0) << "1000 % is past the largest stop";
    EXPECT_FALSE(m_state->editingZoom());
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("photoZoomPercent"))), fittedZoomLabel(upright));
    h.key(Qt::Key_Right);
    EXPECT_EQ(m_model->index(), 2) << "the closed field keeps no keys";
    m_model->select(1);
    m_model->setScale(3.0);

    // Letters leave the zoom as it was.
    h.click(h.require(QStringLiteral("photoZoomPercent")));
    for (int i = 0; i < 3; ++i)
        h.key(Qt::Key_Backspace);
    h.type(QStringLiteral("ab"));
    h.key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(m_model->scale(), 3.0);

    // The focus moving on ends the entry unapplied.
    h.click(h.require(QStringLiteral("photoZoomPercent")));
    h.type(QStringLiteral("5"));
    h.key(Qt::Key_Tab);
    h.settle();
    EXPECT_FALSE(m_state->editingZoom());
    EXPECT_DOUBLE_EQ(m_model->scale(), 3.0);
}

TEST_F(PhotoViewerViewTest, DragsAndSwipesSwitchPhotos)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 3);
    show(photos);
    drag(-59);
    EXPECT_EQ(m_model->index(), 0) << "springs back";
    drag(-60);
    EXPECT_EQ(m_model->index(), 1);
    drag(60);
    EXPECT_EQ(m_model->index(), 0);
    drag(-30, -80);
    EXPECT_EQ(m_model->index(), 0) << "a mostly vertical drag";
    ASSERT_TRUE(settledLoad(*m_model));

    // One trackpad gesture switches once; a notched wheel passes.
    wheel({-30, 0}, Qt::ScrollBegin);
    wheel({-30, 0}, Qt::ScrollUpdate);
    EXPECT_EQ(m_model->index(), 1);
    wheel({-80, 0}, Qt::ScrollUpdate);
    EXPECT_EQ(m_model->index(), 1);
    for (int i = 0; i < 3; ++i) {
        wheel({20, 0}, i == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate);
        EXPECT_EQ(m_model->index(), i < 2 ? 1 : 0) << i;
    }
    QWheelEvent notched(QPointF(500, 300), QPointF(500, 300), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_harness->window(), &notched);
    EXPECT_EQ(m_model->index(), 0);

    // The last photo springs back; a zoomed photo pans instead.
    m_model->select(2);
    ASSERT_TRUE(settledLoad(*m_model));
    m_harness->settle();
    drag(-100);
    EXPECT_EQ(m_model->index(), 2);
    m_model->setScale(2.0);
    m_harness->settle();
    drag(100, 20);
    EXPECT_EQ(m_model->index(), 2);
    EXPECT_NEAR(m_model->offset().x(), 100, 1);
}

} // namespace
} // namespace quorvel::test
