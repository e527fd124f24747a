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
#include <QRegularExpression>
#include <QQuickItem>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <optional>
#include <set>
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

// 2,000 rows "line 0000 of many" to "line 1999 of many".
QByteArray manyNumberedRows()
{
    QByteArray text;
    for (int n = 0; n < 2000; ++n)
        text += QStringLiteral("line %1 of many\n").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
    return text;
}

// A text view's file written for the test, loaded in the content view until all its rows are
// counted and laid out.
struct LoadedText {
    QTemporaryDir dir;
    ScreenHarness h;
    PlainTextLines *lines = nullptr;
    QQuickItem *list = nullptr;

    bool load(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        if (!h.load(kContent, {{"view", "plainText"}, {"textSource", QUrl::fromLocalFile(path)}}, sized()))
            return false;
        lines = qobject_cast<PlainTextLines *>(h.object(QStringLiteral("plainTextLines")));
        list = h.require(QStringLiteral("previewPlainText"));
        if (!lines || !list || !waitFor([&] { return lines->complete(); }))
            return false;
        h.settle();
        return true;
    }
    // The rows drawn, by row.
    std::map<int, QQuickItem *> drawn() const
    {
        std::map<int, QQuickItem *> rows;
        for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (item->isVisible() && item->property("rowIndex").isValid())
                rows.emplace(item->property("rowIndex").toInt(), item);
        }
        return rows;
    }
    // The item's top and bottom in the view's own coordinates.
    std::pair<qreal, qreal> span(QQuickItem *item) const
    {
        const QRectF rect = list->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
        return {rect.top(), rect.bottom()};
    }
};

TEST(PreviewContentTest, RowsOfOneTextSizeStandEvenlyApartWhateverFontTheirCharactersFallBackTo)
{
    // Latin, Chinese (which the monospaced font leaves to a taller fallback font), emoji, empty
    // and mixed rows, and a row wrapped over several lines.
    QByteArray text;
    for (int n = 0; n < 30; ++n)
        text += "plain latin row\n中文的一行文字\nemoji \xF0\x9F\x99\x82 row\n\n" + QByteArray("wrapped ").repeated(60) + "\nmixed 中文 and latin\n";
    LoadedText view;
    ASSERT_TRUE(view.load(text));
    const auto start = view.drawn();
    ASSERT_GT(start.size(), 12u);
    // The height of a line of the text size: the first row's, one line of Latin letters.
    ASSERT_EQ(start.begin()->second->property("lineCount").toInt(), 1);
    const qreal line = start.begin()->second->height();
    EXPECT_EQ(view.list->property("lineStep").toReal(), line);
    const auto evenlySpaced = [&](const char *where) {
        std::optional<qreal> bottom;
        bool wrapped = false;
        for (const auto &[row, item] : view.drawn()) {
            const int lineCount = item->property("lineCount").toInt();
            wrapped = wrapped || lineCount > 1;
            EXPECT_EQ(item->height(), lineCount * line)
                << where << ", row " << row << ": " << item->property("text").toString().left(20).toStdString();
            if (bottom)
                EXPECT_EQ(view.span(item).first, *bottom) << where << ", row " << row;
            bottom = view.span(item).second;
        }
        EXPECT_TRUE(wrapped) << where;
    };
    evenlySpaced("first shown");
    view.h.writeVariants(QStringLiteral("PreviewContent-text-scripts"));
    // Rows given again to the rows drawn before them keep the height.
    view.list->setFocus(true);
    view.h.key(Qt::Key_End);
    evenlySpaced("at the end");
    view.h.key(Qt::Key_Home);
    evenlySpaced("back at the start");
}

TEST(PreviewContentTest, RowsFarDownALargeFileAreDrawnEvenlyApart)
{
    // Two million rows: the last ones lie tens of millions of pixels down the list, past what the
    // scene graph's single-precision places hold to the pixel.
    QByteArray text;
    text.reserve(2'000'000 * 7);
    for (int n = 0; n < 2'000'000; ++n)
        text += "\xE2\x96\x88\xE2\x96\x88\n";
    LoadedText view;
    ASSERT_TRUE(view.load(text));
    view.h.click(view.h.require(QStringLiteral("plainTextSelecting")), QPointF(200, 100));
    view.h.key(Qt::Key_End);
    ASSERT_GT(view.list->property("contentY").toReal(), 16'777'216.0);
    // Where each row's ink starts, down a column through the rows' first character.
    const QImage image = view.h.grab();
    const QRectF list = view.h.sceneRect(view.list);
    const qreal dpr = image.devicePixelRatio();
    const int x = int((list.left() + 12 + 3) * dpr);
    std::vector<int> starts;
    bool inInk = true;
    const int background = qGray(image.pixel(int((list.left() + 4) * dpr), int((list.top() + 2) * dpr)));
    // From a row's start below the view's top edge, which cuts the row there, to the keyboard's
    // mark round the view.
    for (int y = int((list.top() + 1) * dpr); y < int((list.bottom() - 2) * dpr); ++y) {
        const bool ink = std::abs(qGray(image.pixel(x, y)) - background) > 60;
        if (ink && !inInk)
            starts.push_back(y);
        inInk = ink;
    }
    ASSERT_GT(starts.size(), 10u);
    std::set<int> gaps;
    for (size_t i = 1; i < starts.size(); ++i)
        gaps.insert(starts[i] - starts[i - 1]);
    EXPECT_EQ(gaps.size(), 1u) << testing::PrintToString(gaps);

}

TEST(PreviewContentTest, ASelectionOverRowsDrawsTheLastLineOfEachRowWithItsDescenders)
{
    // One line of Chinese and English cut into rows: a line of Chinese stands taller in its
    // fallback font than the fixed line height, and the selection behind it reached past the
    // top of its row, over the descenders of the row above it.
    QString line;
    while (line.size() < 3 * czk::PreviewTextFile::kRowUnits)
        line += QStringLiteral("一行没有换行的中文文字，夹着 some single English words。");
    LoadedText view;
    ASSERT_TRUE(view.load(line.toUtf8()));
    ASSERT_GE(view.lines->rowCount(), 3);
    view.lines->select(0, 0, 2, view.lines->rowLength(2));
    view.h.settle();
    const QImage image = view.h.grab();
    const qreal dpr = image.devicePixelRatio();
    const qreal lineHeight = view.list->property("lineStep").toReal();
    // The ink in the part of a character's cell below its baseline (four fifths down its line):
    // how much darker than the background its pixels are, summed.
    const auto inkBelowBaseline = [&](QQuickItem *row, int position) {
        QRectF from, to;
        QMetaObject::invokeMethod(row, "positionToRectangle", Q_RETURN_ARG(QRectF, from), Q_ARG(int, position));
        QMetaObject::invokeMethod(row, "positionToRectangle", Q_RETURN_ARG(QRectF, to), Q_ARG(int, position + 1));
        const qreal lineTop = std::floor(from.center().y() / lineHeight) * lineHeight;
        const QRectF cell = view.h.sceneRect(row).translated(from.x(), lineTop);
        const QRgb background = image.pixel(int((cell.left() + 1) * dpr), int((cell.top() + 1) * dpr));
        int ink = 0;
        for (int y = int((cell.top() + lineHeight * 0.8 + 1) * dpr); y < int((cell.top() + lineHeight) * dpr); ++y) {
            for (int x = int(cell.left() * dpr); x < int((cell.left() + to.x() - from.x()) * dpr); ++x)
                ink += std::max(0, qGray(background) - qGray(image.pixel(x, y)));
        }
        return ink;
    };
    // Each row the view shows whole that has a row after it.
    int checked = 0;
    for (const auto &[at, row] : view.drawn()) {
        if (at >= view.lines->rowCount() - 1 || view.h.sceneRect(row).bottom() > view.h.sceneRect(view.list).bottom())
            continue;
        ++checked;
        const QString text = row->property("text").toString();
        const int lines = row->property("lineCount").toInt();
        ASSERT_GT(lines, 2);
        // A "g" of the row's first line, which the row's own selection is behind, and one of its
        // last, which the next row's selection met.
        std::optional<int> first, last;
        for (int position = 0; position < text.size(); ++position) {
            if (text.at(position) != QLatin1Char('g'))
                continue;
            QRectF rect;
            QMetaObject::invokeMethod(row, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, position));
            const int lineIndex = int(rect.center().y() / lineHeight);
            if (lineIndex == 0 && !first)
                first = position;
            if (lineIndex == lines - 1)
                last = position;
        }
        ASSERT_TRUE(first && last) << "row " << at;
        const int drawn = inkBelowBaseline(row, *first);
        EXPECT_GT(drawn, 0) << "row " << at;
        // As much of it as the first line's, to a tenth (the same letter, a fraction of a pixel
        // further along): under the next row's selection it kept from a fifth to four fifths.
        EXPECT_GE(inkBelowBaseline(row, *last), drawn * 9 / 10) << "row " << at;
    }
    EXPECT_GT(checked, 0);
    view.h.writePng(QStringLiteral("PreviewContent-text-selected-rows"));
}

// The rows in sight: the first and last the view shows a part of, and the first and last it
// shows whole.
struct Sight {
    int first = -1;
    int last = -1;
    int firstWhole = -1;
    int lastWhole = -1;
};

Sight inSight(const LoadedText &view)
{
    Sight sight;
    const qreal height = view.list->height();
    for (const auto &[row, item] : view.drawn()) {
        const auto [top, bottom] = view.span(item);
        if (bottom <= 0 || top >= height)
            continue;
        if (sight.first < 0)
            sight.first = row;
        sight.last = row;
        if (top >= -0.01 && bottom <= height + 0.01) {
            if (sight.firstWhole < 0)
                sight.firstWhole = row;
            sight.lastWhole = row;
        }
    }
    return sight;
}

TEST(PreviewContentTest, TheKeysScrollTheTextALineAScreenAndToItsEndsAndTheReaderIsToldTheRowsInSight)
{
    // Enough rows that the list lays out a small part of them and measures the rest by those.
    constexpr int kRows = 40000;
    QByteArray text;
    for (int n = 0; n < kRows; ++n)
        text += QStringLiteral("第%1行 row %1 of the text\n").arg(n, 5, 10, QLatin1Char('0')).toUtf8();
    LoadedText view;
    ASSERT_TRUE(view.load(text));
    ASSERT_EQ(view.lines->rowCount(), kRows);
    const QRegularExpression rowName(QStringLiteral("^第(\\d{5})行 row"));
    const auto rowsTold = [&] {
        std::set<int> told;
        for (const QString &node : view.h.accessibleTree().told.split(QLatin1Char('\n'))) {
            if (const auto match = rowName.match(node); match.hasMatch())
                told.insert(match.captured(1).toInt());
        }
        return told;
    };
    // A press in the text gives the view the keys, as a reader's click does.
    view.h.click(view.h.require(QStringLiteral("plainTextSelecting")), QPointF(200, 100));
    ASSERT_TRUE(view.list->hasActiveFocus());
    EXPECT_FALSE(view.lines->hasSelection());

    enum class Expect { start, end, lineDown, lineUp, pageDown, pageUp };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Expect expect;
    } steps[] = {
        {Qt::Key_End, Qt::NoModifier, Expect::end},
        {Qt::Key_Down, Qt::NoModifier, Expect::end},
        {Qt::Key_PageDown, Qt::NoModifier, Expect::end},
        {Qt::Key_PageUp, Qt::NoModifier, Expect::pageUp},
        {Qt::Key_PageUp, Qt::NoModifier, Expect::pageUp},
        {Qt::Key_PageDown, Qt::NoModifier, Expect::pageDown},
        {Qt::Key_PageDown, Qt::NoModifier, Expect::end},
        {Qt::Key_Home, Qt::NoModifier, Expect::start},
        {Qt::Key_Up, Qt::NoModifier, Expect::start},
        {Qt::Key_PageUp, Qt::NoModifier, Expect::start},
        {Qt::Key_Down, Qt::NoModifier, Expect::lineDown},
        {Qt::Key_Down, Qt::NoModifier, Expect::lineDown},
        {Qt::Key_Up, Qt::NoModifier, Expect::lineUp},
        {Qt::Key_PageDown, Qt::NoModifier, Expect::pageDown},
        {Qt::Key_PageDown, Qt::NoModifier, Expect::pageDown},
        {Qt::Key_PageUp, Qt::NoModifier, Expect::pageUp},
        {Qt::Key_End, Qt::ControlModifier, Expect::end},
        {Qt::Key_Up, Qt::NoModifier, Expect::lineUp},
        {Qt::Key_Home, Qt::ControlModifier, Expect::start},
    };
    const qreal height = view.list->height();
    for (const auto &step : steps) {
        const std::string name = QKeySequence(step.key | step.modifiers).toString().toStdString();
        const Sight before = inSight(view);
        view.h.key(step.key, step.modifiers);
        const Sight after = inSight(view);
        const auto rows = view.drawn();
        switch (step.expect) {
        case Expect::start:
            EXPECT_EQ(after.first, 0) << name;
            EXPECT_EQ(after.firstWhole, 0) << name;
            if (rows.count(0))
                EXPECT_EQ(view.span(rows.at(0)).first, 12) << name;
            break;
        case Expect::end:
            EXPECT_EQ(after.last, kRows - 1) << name;
            EXPECT_EQ(after.lastWhole, kRows - 1) << name;
            if (rows.count(kRows - 1))
                EXPECT_EQ(view.span(rows.at(kRows - 1)).second, height - 12) << name;
            break;
        case Expect::lineDown:
        case Expect::lineUp: {
            const int by = step.expect == Expect::lineDown ? 1 : -1;
            EXPECT_EQ(after.firstWhole, before.firstWhole + by) << name;
            EXPECT_EQ(after.lastWhole, before.lastWhole + by) << name;
            break;
        }
        case Expect::pageDown:
            // The last row shown whole stays in sight at the top: no row is passed over.
            EXPECT_EQ(after.first, before.lastWhole) << name;
            EXPECT_GE(after.lastWhole, before.lastWhole + (before.lastWhole - before.firstWhole) - 1) << name;
            break;
        case Expect::pageUp:
            EXPECT_EQ(after.last, before.firstWhole) << name;
            EXPECT_LE(after.firstWhole, before.firstWhole - (before.lastWhole - before.firstWhole) + 1) << name;
            break;
        }
        // The reader is told the rows in sight, and none the list keeps laid out past its edges.
        std::set<int> shown;
        for (int row = after.first; row >= 0 && row <= after.last; ++row)
            shown.insert(row);
        EXPECT_EQ(rowsTold(), shown) << name;
    }
    // Scrolling leaves the selection alone: the keys chose none.
    EXPECT_FALSE(view.lines->hasSelection());
    view.h.writeVariants(QStringLiteral("PreviewContent-text-keys"));
}

TEST(PreviewContentTest, TheKeysWithShiftTakeTheSelectionAlongAndTheViewWithIt)
{
    LoadedText view;
    ASSERT_TRUE(view.load(manyNumberedRows()));
    QQuickItem *selecting = view.h.require(QStringLiteral("plainTextSelecting"));
    // A press in row 2 after "line 0"; Shift+Down takes the selection to the same place a row below.
    QQuickItem *row2 = view.drawn().at(2);
    QRectF at;
    QMetaObject::invokeMethod(row2, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, 6));
    view.h.click(selecting, selecting->mapFromItem(row2, QPointF(at.left() + 1, at.center().y())));
    view.h.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.lines->selectedText(), QStringLiteral("002 of many\nline 0"));
    view.h.key(Qt::Key_Down, Qt::ShiftModifier);
    view.h.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view.lines->selectedText(), QStringLiteral("002 of many\nline 0"));
    // Past the screen's foot the view follows the selection's end.
    view.h.key(Qt::Key_PageDown, Qt::ShiftModifier);
    view.h.key(Qt::Key_PageDown, Qt::ShiftModifier);
    const Sight sight = inSight(view);
    const QStringList selected = view.lines->selectedText().split(QLatin1Char('\n'));
    const int headRow = 2 + int(selected.size()) - 1;
    EXPECT_GT(headRow, 2 + 2 * (sight.lastWhole - sight.firstWhole) - 4);
    EXPECT_GE(headRow, sight.firstWhole);
    EXPECT_LE(headRow, sight.lastWhole);
    // To the file's end and back to its start, from the place pressed.
    view.h.key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(view.lines->selectedText().startsWith(QStringLiteral("002 of many\nline 0003")));
    EXPECT_TRUE(view.lines->selectedText().endsWith(QStringLiteral("line 1999 of many")));
    EXPECT_EQ(inSight(view).lastWhole, 1999);
    view.h.key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view.lines->selectedText(), QStringLiteral("line 0000 of many\nline 0001 of many\nline 0"));
    EXPECT_EQ(inSight(view).first, 0);
    // The copy keys copy what the keys selected.
    QGuiApplication::clipboard()->clear();
    view.h.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.lines->selectedText());
}

// Home and End, with Ctrl or without, take the caret along with the view, as a text view's do:
// the selection that Shift then makes starts at the file's start or end, not at the place
// pressed before, and the one made before goes.
TEST(PreviewContentTest, HomeAndEndTakeTheCaretToTheFilesEnds)
{
    LoadedText view;
    ASSERT_TRUE(view.load(manyNumberedRows()));
    QQuickItem *selecting = view.h.require(QStringLiteral("plainTextSelecting"));
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        Qt::Key extend;
        QString selected;
    } cases[] = {
        {Qt::ControlModifier, Qt::Key_Home, Qt::Key_Down, QStringLiteral("line 0000 of many\n")},
        {Qt::ControlModifier, Qt::Key_End, Qt::Key_Up, QStringLiteral("\nline 1999 of many")},
        {Qt::NoModifier, Qt::Key_Home, Qt::Key_Down, QStringLiteral("line 0000 of many\n")},
        {Qt::NoModifier, Qt::Key_End, Qt::Key_Up, QStringLiteral("\nline 1999 of many")},
    };
    for (const auto &step : cases) {
        const std::string name = QKeySequence(step.key | step.modifiers).toString().toStdString();
        // A place pressed in row 2 and a selection from there, before the key.
        view.h.key(Qt::Key_Home, Qt::ControlModifier);
        QQuickItem *row2 = view.drawn().at(2);
        QRectF at;
        QMetaObject::invokeMethod(row2, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, 6));
        view.h.click(selecting, selecting->mapFromItem(row2, QPointF(at.left() + 1, at.center().y())));
        view.h.key(Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_TRUE(view.lines->hasSelection()) << name;

        view.h.key(step.key, step.modifiers);
        EXPECT_FALSE(view.lines->hasSelection()) << name;
        view.h.key(step.extend, Qt::ShiftModifier);
        EXPECT_EQ(view.lines->selectedText(), step.selected) << name;
    }
}

// In a text of one line cut into rows of many lines each, the last of them short, the keys
// with Shift move the caret a line at a time from the file's end into the tall row above, and a
// press on that row's last line is in it: a point there was taken for the start of the short
// row below, whose middle is nearer.
TEST(PreviewContentTest, ShiftWithUpFromTheFilesEndAndAPressGoOverTallRowsByTheirLines)
{
    QString line;
    while (line.size() < 3 * czk::PreviewTextFile::kRowUnits)
        line += QStringLiteral("一行没有换行的中文文字，夹着 some single English words。");
    line.truncate(3 * czk::PreviewTextFile::kRowUnits);
    const QString end = QStringLiteral("文件的结尾");
    LoadedText view;
    ASSERT_TRUE(view.load((line + end).toUtf8()));
    const int rows = view.lines->rowCount();
    ASSERT_EQ(rows, 4);
    QQuickItem *selecting = view.h.require(QStringLiteral("plainTextSelecting"));
    view.h.click(selecting, QPointF(200, 100));
    view.h.key(Qt::Key_End, Qt::ControlModifier);
    QQuickItem *tall = view.drawn().at(rows - 2);
    ASSERT_EQ(view.drawn().at(rows - 1)->property("text").toString(), end);
    const QString tallText = tall->property("text").toString();
    const int tallLines = tall->property("lineCount").toInt();
    const qreal lineHeight = view.list->property("lineStep").toReal();
    // The line of the tall row the selection starts on, and what is selected from there.
    const auto startLine = [&] {
        const int start = view.lines->selectionIn(rows - 2).value(0);
        QRectF rect;
        QMetaObject::invokeMethod(tall, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, start));
        EXPECT_EQ(view.lines->selectedText(), tallText.mid(start) + end);
        return int(rect.center().y() / lineHeight);
    };
    constexpr int kUp = 12;
    ASSERT_GT(tallLines, kUp);
    for (int up = 1; up <= kUp; ++up) {
        view.h.key(Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_EQ(startLine(), tallLines - up) << up << " up";
    }
    QGuiApplication::clipboard()->clear();
    view.h.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.lines->selectedText());

    // A press on the tall row's last line, then the selection from there to the file's end.
    QRectF lastLine;
    QMetaObject::invokeMethod(tall, "positionToRectangle", Q_RETURN_ARG(QRectF, lastLine), Q_ARG(int, int(tallText.size())));
    view.h.click(selecting, selecting->mapFromItem(tall, QPointF(100, lastLine.center().y())));
    view.h.key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(startLine(), tallLines - 1);
}

TEST(PreviewContentTest, TheKeysTakeATextOfOneLongLineToItsEndAndBackALineAtATime)
{
    // Rows cut from one line of a few megabytes, each wrapped over many lines of the view.
    QByteArray text = "开头。";
    while (text.size() < 3'000'000)
        text += "一行没有换行的中文文字，夹着 some English words。";
    text += "文件的结尾";
    LoadedText view;
    ASSERT_TRUE(view.load(text));
    view.h.click(view.h.require(QStringLiteral("plainTextSelecting")), QPointF(200, 100));
    ASSERT_TRUE(view.list->hasActiveFocus());
    const qreal line = view.list->property("lineStep").toReal();
    const int rows = view.lines->rowCount();
    // The place at a point of the view, and where that place is drawn afterwards.
    const auto placeAt = [&](qreal y) {
        QVariant place;
        QMetaObject::invokeMethod(view.list, "placeAt", Q_RETURN_ARG(QVariant, place), Q_ARG(QVariant, 100), Q_ARG(QVariant, y));
        const QVariantList parts = place.toList();
        return std::pair(parts.value(0).toInt(), parts.value(1).toInt());
    };
    const auto topOf = [&](std::pair<int, int> place) -> std::optional<qreal> {
        if (!view.drawn().count(place.first))
            return std::nullopt;
        QQuickItem *item = view.drawn().at(place.first);
        QRectF rect;
        QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, place.second));
        return view.list->mapFromItem(item, rect.topLeft()).y();
    };

    // Down moves the text up by one line; Page Down brings the line at the foot to the top.
    const auto second = placeAt(12 + line * 1.5);
    const std::optional<qreal> secondAt = topOf(second);
    ASSERT_TRUE(secondAt.has_value());
    view.h.key(Qt::Key_Down);
    view.h.key(Qt::Key_Down);
    EXPECT_EQ(topOf(second), *secondAt - 2 * line);
    const auto foot = placeAt(view.list->height() - line / 2);
    view.h.key(Qt::Key_PageDown);
    const std::optional<qreal> footNow = topOf(foot);
    ASSERT_TRUE(footNow.has_value());
    EXPECT_GT(*footNow, -line);
    EXPECT_LT(*footNow, line);

    view.h.key(Qt::Key_End);
    ASSERT_EQ(inSight(view).lastWhole, rows - 1);
    EXPECT_TRUE(view.drawn().at(rows - 1)->property("text").toString().endsWith(QStringLiteral("文件的结尾")));
    EXPECT_EQ(view.span(view.drawn().at(rows - 1)).second, view.list->height() - 12);
    view.h.writeVariants(QStringLiteral("PreviewContent-text-oneline-keys-end"));
    view.h.key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(inSight(view).firstWhole, 0);
    EXPECT_EQ(view.span(view.drawn().at(0)).first, 12);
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
