// The preview window's views offscreen: the content per state, the picture's zoom, the plain
// text view, the PDF pages, the audio bar and the toolbar. Each writes its PNGs (light and
// dark, text sizes 1 and 4).
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/preview/PreviewFixtures.h"

#include "CoreZarnKit/playback/PlayerEngine.h"
#include "CoreZarnKit/preview/PreviewTextFile.h"
#include "Quorvel/features/preview/PlainTextLines.h"
#include "Quorvel/features/preview/PreviewAudioPlayer.h"
#include "Quorvel/features/preview/PreviewImageItem.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QPdfDocument>
#include <QQuickItem>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <future>
#include <limits>

using namespace std::chrono_literals;

namespace quorvel::test {
namespace {

const QUrl kContent(QStringLiteral("qrc:/Quorvel/features/preview/PreviewContent.qml"));
const QUrl kToolbar(QStringLiteral("qrc:/Quorvel/features/preview/PreviewToolbar.qml"));
const QSize kSize(640, 420);
const QStringList kThreeLanguages = {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en")};

ScreenOptions sized(QSize size = kSize)
{
    ScreenOptions options;
    options.size = size;
    return options;
}

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

TEST(PreviewContentTest, LoadingShowsTheBarAndCountsOnlyWithATotal)
{
    ScreenHarness h;
    ASSERT_NE(h.load(kContent, {{"view", "loading"}}, sized()), nullptr);
    EXPECT_TRUE(h.require(QStringLiteral("previewSpinner"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("previewProgressBar"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("previewProgressText"))->isVisible());

    h.root()->setProperty("received", 2.5 * 1048576);
    h.root()->setProperty("total", 10.0 * 1048576);
    h.root()->setProperty("progressText", QStringLiteral("2.50MB / 10.0MB"));
    h.settle();
    QQuickItem *bar = h.require(QStringLiteral("previewProgressBar"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_DOUBLE_EQ(bar->property("position").toDouble(), 0.25);
    EXPECT_FALSE(h.require(QStringLiteral("previewSpinner"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("previewProgressText"))->property("text").toString(), QStringLiteral("2.50MB / 10.0MB"));
    h.writeVariants(QStringLiteral("PreviewContent-loading"));

    // The cancel button is reached by its name and by the keyboard.
    QQuickItem *cancel = h.require(QStringLiteral("previewCancelLoading"));
    EXPECT_EQ(ScreenHarness::accessibleName(cancel), QStringLiteral("取消"));
    QSignalSpy cancelled(h.root(), SIGNAL(cancelLoading()));
    h.click(cancel);
    cancel->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Space);
    EXPECT_EQ(cancelled.count(), 2);
}

TEST(PreviewContentTest, ErrorsAndHintsShowTheirTranslatedText)
{
    ScreenHarness h;
    ASSERT_NE(h.load(kContent, {{"view", "error"}, {"errorMessage", QStringLiteral("数据解析失败")}}, sized()), nullptr);
    EXPECT_EQ(h.require(QStringLiteral("previewErrorText"))->property("text").toString(), QStringLiteral("数据解析失败"));
    h.writeVariants(QStringLiteral("PreviewContent-error"));

    h.root()->setProperty("view", QStringLiteral("hint"));
    for (const QString &hint : {QStringLiteral("请使用视频播放器打开视频文件"), QStringLiteral("请使用阅读器打开电子书"),
                                QStringLiteral("暂不支持预览此类型")}) {
        h.root()->setProperty("hintText", hint);
        h.settle();
        EXPECT_EQ(h.require(QStringLiteral("previewHint"))->property("text").toString(), hint);
        EXPECT_EQ(h.item(QStringLiteral("previewErrorText")), nullptr);
    }
    h.writeVariants(QStringLiteral("PreviewContent-refusal"));
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.require(QStringLiteral("previewHint"))->property("text").toString(), QStringLiteral("This type can't be previewed yet"));
}

TEST(PreviewContentTest, APictureFitsInsideTheViewAndZoomsInSteps)
{
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ScreenHarness h;
    ASSERT_NE(h.load(kContent, {{"view", "image"}, {"image", picture}}, sized()), nullptr);
    QQuickItem *image = h.require(QStringLiteral("previewImage"));
    // 640 × 420 less 20 px at each edge: the width decides.
    EXPECT_DOUBLE_EQ(image->width(), 600);
    EXPECT_DOUBLE_EQ(image->height(), 300);

    QQuickItem *percent = h.require(QStringLiteral("previewZoomPercent"));
    EXPECT_EQ(percent->property("text").toString(), QStringLiteral("100%"));
    h.click(h.require(QStringLiteral("previewZoomIn")));
    EXPECT_EQ(percent->property("text").toString(), QStringLiteral("125%"));
    EXPECT_DOUBLE_EQ(image->scale(), 1.25);
    h.writeVariants(QStringLiteral("PreviewContent-picture-125"));

    // The ends: 25 % after three steps down from 100 %, 400 % after twelve up; "适应" is 100 %.
    PreviewZoom zoom;
    const struct {
        std::function<void()> step;
        int times;
        QString expected;
    } cases[] = {
        {[&] { zoom.zoomOut(); }, 3, QStringLiteral("25%")},
        {[&] { zoom.zoomOut(); }, 5, QStringLiteral("25%")},
        {[&] { zoom.fit(); }, 1, QStringLiteral("100%")},
        {[&] { zoom.zoomIn(); }, 12, QStringLiteral("400%")},
        {[&] { zoom.zoomIn(); }, 2, QStringLiteral("400%")},
        {[&] { zoom.fit(); }, 1, QStringLiteral("100%")},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < c.times; ++i)
            c.step();
        EXPECT_EQ(zoom.percentText(), c.expected);
    }
}

// Every row of the file, as the list is given them.
QStringList shownRows(const PlainTextLines &lines)
{
    QStringList rows;
    for (int row = 0; row < lines.rowCount(); ++row)
        rows.append(lines.data(lines.index(row), PlainTextLines::LineRole).toString());
    return rows;
}

TEST(PreviewContentTest, PlainTextShowsTheDecodedLines)
{
    ScreenHarness h;
    ASSERT_NE(h.load(kContent, {{"view", "plainText"}, {"textSource", QUrl::fromLocalFile(fixturePath(QStringLiteral("ebooks/gb18030.txt")))}},
                     sized()),
              nullptr);
    auto *lines = qobject_cast<PlainTextLines *>(h.object(QStringLiteral("plainTextLines")));
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(waitFor([&] { return lines->complete(); }));
    EXPECT_GT(lines->rowCount(), 0);
    EXPECT_FALSE(shownRows(*lines).join(QLatin1Char('\n')).contains(QChar::ReplacementCharacter));
    h.settle();
    h.writeVariants(QStringLiteral("PreviewContent-text-gb18030"));
}

// The scan of a file held back until the test lets it go: the one worker of the pool is busy.
class HeldPool {
public:
    HeldPool() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] { m_released.get_future().wait(); });
    }
    ~HeldPool()
    {
        release();
        QThreadPool::globalInstance()->setMaxThreadCount(m_count);
    }
    void release()
    {
        if (!m_done) {
            m_done = true;
            m_released.set_value();
        }
    }

private:
    int m_count;
    std::promise<void> m_released;
    bool m_done = false;
};

TEST(PreviewContentTest, AOneLineFileShowsItsFirstRowsAfterTheLoadingStateAndScrollsToItsEnd)
{
    // Some megabytes of Chinese on one line: laid out whole it was one row the list could not
    // draw; cut into rows, its first ones show once the scan's first piece is read.
    QString text;
    const QString sentence = QStringLiteral("这是一行没有换行的中文文字，夹着 some English words 和标点符号。");
    for (int n = 0; text.size() < 3'000'000; ++n)
        text += sentence + QString::number(n);
    text += QStringLiteral("文件的结尾");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oneline.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    ScreenHarness h;
    HeldPool pool;
    ASSERT_NE(h.load(kContent, {{"view", "plainText"}, {"textSource", QUrl::fromLocalFile(path)}}, sized()), nullptr);
    auto *lines = qobject_cast<PlainTextLines *>(h.object(QStringLiteral("plainTextLines")));
    ASSERT_NE(lines, nullptr);
    QQuickItem *loading = h.require(QStringLiteral("plainTextLoading"));
    h.settle();
    EXPECT_FALSE(lines->loaded());
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("previewCancelLoading"))->isVisible());
    h.writeVariants(QStringLiteral("PreviewContent-text-oneline-loading"), {}, kThreeLanguages);

    pool.release();
    ASSERT_TRUE(waitFor([&] { return lines->loaded(); }));
    h.settle();
    EXPECT_FALSE(loading->isVisible());
    QQuickItem *list = h.require(QStringLiteral("previewPlainText"));
    const auto drawnItem = [&](int row) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    };
    const auto drawn = [&](int row) {
        QQuickItem *item = drawnItem(row);
        return item ? item->property("text").toString() : QString();
    };
    const QString first = drawn(0);
    EXPECT_TRUE(text.startsWith(first));
    EXPECT_GE(first.size(), czk::PreviewTextFile::kRowUnits - 1);
    EXPECT_LE(first.size(), czk::PreviewTextFile::kRowUnits);
    h.writeVariants(QStringLiteral("PreviewContent-text-oneline"), {}, kThreeLanguages);

    // A drag from the first row's start into the second selects across the rows as one text.
    QQuickItem *selecting = h.require(QStringLiteral("plainTextSelecting"));
    QQuickItem *second = drawnItem(1);
    ASSERT_NE(second, nullptr);
    const QPointF into = selecting->mapFromItem(second, QPointF(40, 4));
    ASSERT_LT(into.y(), selecting->height());
    h.press(selecting, selecting->mapFromItem(drawnItem(0), QPointF(0, 2)));
    h.moveTo(selecting, into);
    h.release(selecting, into);
    ASSERT_TRUE(lines->hasSelection());
    const QString selected = lines->selectedText();
    EXPECT_GT(selected.size(), first.size());
    EXPECT_TRUE(text.startsWith(selected));
    EXPECT_EQ(drawnItem(0)->property("selectedText").toString(), first);
    EXPECT_EQ(selected, first + second->property("selectedText").toString());
    // The copy keys copy it.
    QGuiApplication::clipboard()->clear();
    h.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == selected) << QGuiApplication::clipboard()->text().size() << " " << selected.size();
    h.writeVariants(QStringLiteral("PreviewContent-text-oneline-selected"));
    lines->clearSelection();

    // The wheel over the rows still scrolls them: the selecting area above them lets it through.
    const qreal before = list->property("contentY").toReal();
    const QPointF middle = h.sceneRect(list).center();
    QWheelEvent wheel(middle, h.window()->mapToGlobal(middle), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(h.window(), &wheel);
    EXPECT_TRUE(h.settleUntil([&] { return list->property("contentY").toReal() > before; }));

    ASSERT_TRUE(waitFor([&] { return lines->complete(); }));
    const QStringList rows = shownRows(*lines);
    EXPECT_TRUE(rows.join(QString()) == text);
    EXPECT_EQ(rows.size(), (text.size() + czk::PreviewTextFile::kRowUnits - 1) / czk::PreviewTextFile::kRowUnits);

    // To the end by one drag of the scroll bar to its foot: the last row shows whole.
    QQuickItem *bar = h.require(QStringLiteral("plainTextScrollBar"));
    const QPointF top = h.sceneRect(bar).topLeft() + QPointF(bar->width() / 2, 2);
    h.press(h.window()->contentItem(), top);
    h.moveTo(h.window()->contentItem(), QPointF(top.x(), h.sceneRect(bar).bottom() - 1));
    h.release(h.window()->contentItem(), QPointF(top.x(), h.sceneRect(bar).bottom() - 1));
    h.settle();
    EXPECT_TRUE(list->property("atYEnd").toBool());
    QQuickItem *lastItem = drawnItem(lines->rowCount() - 1);
    ASSERT_NE(lastItem, nullptr);
    EXPECT_LE(h.sceneRect(lastItem).bottom(), h.sceneRect(list).bottom());
    const QString last = drawn(lines->rowCount() - 1);
    EXPECT_TRUE(last.endsWith(QStringLiteral("文件的结尾")));
    EXPECT_EQ(last, rows.back());
    h.writeVariants(QStringLiteral("PreviewContent-text-oneline-end"));
}

TEST(PlainTextLinesTest, SplitsLinesSelectsAcrossThemAndLeavesAnUnreadableFileEmpty)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\n", {"one", "two"}},
        {"a\n\nb", {"a", "", "b"}},
        {QByteArray("\xff\xfe", 2) + QByteArray("h\0i\0\n\0", 6), {"hi"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::number(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        PlainTextLines lines;
        lines.setSource(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitFor([&] { return lines.complete(); }));
        EXPECT_TRUE(lines.loaded());
        EXPECT_EQ(shownRows(lines), c.lines) << c.bytes.toStdString();
    }

    // A selection over rows of several lines is copied with their line breaks, either way round.
    const QString path = dir.filePath(QStringLiteral("lines"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one\r\ntwo\nthree");
    }
    PlainTextLines lines;
    lines.setSource(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitFor([&] { return lines.complete(); }));
    lines.select(2, 2, 0, 1);
    EXPECT_EQ(lines.selectedText(), QStringLiteral("ne\ntwo\nth"));
    EXPECT_EQ(lines.selectionIn(1), (QList<int>{0, 3}));
    lines.select(1, 1, 1, 1);
    EXPECT_FALSE(lines.hasSelection());

    PlainTextLines missing;
    missing.setSource(QUrl::fromLocalFile(dir.filePath(QStringLiteral("absent"))));
    ASSERT_TRUE(waitFor([&] { return missing.failed(); }));
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.rowCount(), 0);
}

TEST(PreviewContentTest, APdfShowsItsPagesFittedToTheWidth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdfOfPages(3));
    file.close();
    QPdfDocument document;
    ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
    ScreenHarness h;
    ASSERT_NE(h.load(kContent, {{"view", "pdf"}, {"pdfDocument", QVariant::fromValue<QObject *>(&document)}, {"pdfPageCount", 3}},
                     sized()),
              nullptr);
    QQuickItem *page = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->objectName() == QStringLiteral("previewPdfPage") && item->property("page").toInt() == 0;
    });
    ASSERT_NE(page, nullptr);
    EXPECT_DOUBLE_EQ(page->width(), kSize.width() - 20);
    const QSizeF points = document.pagePointSize(0);
    EXPECT_NEAR(page->height(), page->width() * points.height() / points.width(), 0.5);
    EXPECT_EQ(h.pixel(page, QPointF(4, 4)), QColor(Qt::white)) << "the page is drawn";
    h.writeVariants(QStringLiteral("PreviewContent-pdf"));

    // The keyboard scrolls the pages: Page Down by nearly a view's height (it did nothing), down
    // to the last page's foot and no further, and Page Up back to the top.
    QQuickItem *view = h.require(QStringLiteral("previewPdf"));
    view->forceActiveFocus(Qt::TabFocusReason);
    const qreal top = view->property("contentY").toReal();
    h.key(Qt::Key_PageDown);
    EXPECT_NEAR(view->property("contentY").toReal() - top, view->height() * 0.9, 0.5);
    for (int press = 0; press < 10; ++press)
        h.key(Qt::Key_PageDown);
    const auto number = [view](const char *name) { return view->property(name).toReal(); };
    EXPECT_NEAR(number("contentY"), number("originY") + number("contentHeight") + number("bottomMargin") - view->height(), 0.5)
        << "the last page's foot ends the view";
    for (int press = 0; press < 12; ++press)
        h.key(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(number("contentY"), number("originY") - number("topMargin")) << "the first page's top margin shows";
}

// An engine that only records what it is asked.
class RecordingEngine : public czk::PlayerEngine {
public:
    explicit RecordingEngine(RecordingEngine *&self) : m_self(self) { self = this; }
    ~RecordingEngine() override { m_self = nullptr; }
    RecordingEngine *&m_self;
    QStringList calls;
    std::map<QString, QString> headers;
    czk::EngineState m_state;
    float rate() const override { return 1; }
    void setRate(float) override {}
    double audioDelay() const override { return 0; }
    void setAudioDelay(double) override {}
    float volume() const override { return 1; }
    void setVolume(float) override {}
    void open(const QString &url, const std::map<QString, QString> &h, double) override
    {
        calls.append(QStringLiteral("open ") + url);
        headers = h;
    }
    void play() override { calls.append(QStringLiteral("play")); }
    void pause() override { calls.append(QStringLiteral("pause")); }
    void seek(double to) override { calls.append(QStringLiteral("seek %1").arg(to)); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    void setEqualizer(bool, float, const std::vector<float> &) override {}
    void setDiscISO(bool) override {}
    const czk::EngineState &state() const override { return m_state; }
    void stepFrame(bool) override {}
    void applyRate() override {}
    void setVideoFilters(std::optional<czk::FFVideoFilters>) override {}
    void selectSubtitleTrack(int, bool) override {}
    const std::vector<float> &eqGains() const override { return m_gains; }
    void applyEqualizer() override {}
    void setPreferSACD(bool) override {}
    const std::vector<czk::FFChapter> &chapters() const override { return m_chapters; }
    const QStringList &audioTrackTitles() const override { return m_titles; }
    const std::shared_ptr<czk::FFDisplayLayer> &displayLayer() const override { return m_layer; }
    const std::shared_ptr<czk::FFDisplayLayer> &subtitleLayer() const override { return m_layer; }
    std::vector<czk::FFSubtitleTrack> subtitleTracks() const override { return {}; }
    void selectAudioTrack(int) override {}
    std::pair<int, int> videoPixelSize() const override { return {0, 0}; }
    void updateCookie(const QString &) override {}
    std::optional<QString> cacheMapPath() const override { return std::nullopt; }
    double demuxReadPosition() const override { return std::numeric_limits<double>::quiet_NaN(); }
    qint64 netBytesTotal() const override { return 0; }
    double bufferFill() const override { return 1; }
    std::vector<float> m_gains;
    std::vector<czk::FFChapter> m_chapters;
    QStringList m_titles;
    std::shared_ptr<czk::FFDisplayLayer> m_layer;
};

TEST(PreviewContentTest, TheAudioBarOpensTheStreamWithItsHeadersAndPlaysOnDemand)
{
    RecordingEngine *engine = nullptr;
    PreviewAudioPlayer::setEngineFactory(
        [&](PreviewAudioPlayer &) -> std::unique_ptr<czk::PlayerEngine> { return std::make_unique<RecordingEngine>(engine); });
    {
        ScreenHarness h;
        const QVariantMap headers{{"Cookie", "UID=1"}, {"User-Agent", "Quorvel"}};
        ASSERT_NE(h.load(kContent, {{"view", "audio"}, {"audioSource", QUrl(QStringLiteral("https://cdn.example/a.mp3"))}, {"audioHeaders", headers}},
                         sized()),
                  nullptr);
        h.settle();
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->calls, QStringList{"open https://cdn.example/a.mp3"});
        EXPECT_EQ(engine->headers, (std::map<QString, QString>{{"Cookie", "UID=1"}, {"User-Agent", "Quorvel"}}));

        auto *player = qobject_cast<PreviewAudioPlayer *>(h.require(QStringLiteral("previewAudioBar"))->property("player").value<QObject *>());
        ASSERT_NE(player, nullptr);
        QQuickItem *play = h.require(QStringLiteral("previewAudioPlay"));
        EXPECT_EQ(ScreenHarness::accessibleName(play), QStringLiteral("播放"));
        h.click(play);
        EXPECT_EQ(engine->calls.last(), QStringLiteral("play"));
        player->engineState(czk::EngineState::playing());
        player->engineDuration(185);
        player->engineTime(61.6);
        h.settle();
        EXPECT_EQ(ScreenHarness::accessibleName(play), QStringLiteral("暂停"));
        EXPECT_EQ(h.require(QStringLiteral("previewAudioPosition"))->property("text").toString(), QStringLiteral("01:01"));
        EXPECT_EQ(h.require(QStringLiteral("previewAudioDuration"))->property("text").toString(), QStringLiteral("03:05"));
        h.writeVariants(QStringLiteral("PreviewContent-audio"));
        h.click(play);
        EXPECT_EQ(engine->calls.last(), QStringLiteral("pause"));
        player->seek(500);
        EXPECT_EQ(engine->calls.last(), QStringLiteral("seek 185"));
    }
    EXPECT_EQ(engine, nullptr) << "the engine goes with the bar";
    PreviewAudioPlayer::setEngineFactory({});
}

TEST(PreviewToolbarTest, ShowsTheNameAndPositionAndTheButtonsThatApply)
{
    ScreenHarness h;
    ASSERT_NE(h.load(kToolbar,
                     {{"title", QStringLiteral("季度报告.pdf")}, {"subtitle", QStringLiteral("2 / 3")}, {"canOpenInReader", true},
                      {"hasPrevious", true}, {"hasNext", false}},
                     {}),
              nullptr);
    for (const auto &[name, label, enabled] :
         {std::tuple{"pv.ebook", "电子书预览", true}, std::tuple{"pv.prev", "上一个", true}, std::tuple{"pv.next", "下一个", false},
          std::tuple{"pv.zoom", "放大", true}, std::tuple{"pv.close", "关闭", true}}) {
        QQuickItem *button = h.require(QString::fromLatin1(name));
        EXPECT_EQ(ScreenHarness::accessibleName(button), QString::fromUtf8(label)) << name;
        EXPECT_EQ(button->isEnabled(), enabled) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    h.writeVariants(QStringLiteral("PreviewToolbar"));
    h.root()->setProperty("canOpenInReader", false);
    h.root()->setProperty("subtitle", QString());
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("pv.ebook"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("previewSubtitle"))->isVisible());
}

} // namespace
} // namespace quorvel::test
