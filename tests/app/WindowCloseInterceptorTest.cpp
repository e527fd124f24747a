// File drops from the file manager onto the main window's drop zones, with real drag events
// sent to an offscreen window.
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Counts the drag events that reach the window itself (its items' drop areas in the program).
class RecordingWindow : public QWindow {
public:
    int dragEvents = 0;

protected:
    bool event(QEvent *event) override
    {
        // Leave events are not counted, so dragEvents tells how many enters, moves and drops got
        // past the zones.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)
            ++dragEvents;
        return QWindow::event(event);
    }
};

// Sends drag events straight to a window that is never shown. Most tests split its 800 by 600 area
// into zones 400 wide, and the callbacks write into the fixture's lists.
class DropZonesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(800, 600);
        m_interceptor = new WindowCloseInterceptor(&m_window);
    }

    // A zone that records its target changes (as "+name" and "-name") and its drops.
    void addZone(const QUuid &id, const QString &name, const QRectF &frame, bool accepts = true)
    {
        // The first callback hears target changes, the second takes the files and says whether it
        // accepts them. Both capture the fixture, so they must not be called after it is gone.
        m_interceptor->setDropZone(
            id, {frame, [this, name](bool on) { m_changes << (on ? QStringLiteral("+") : QStringLiteral("-")) + name; },
                 [this, name, accepts](const QList<QUrl> &urls) {
                     // Recorded before the answer is given, so a refused drop shows up in m_drops
                     // too.
                     m_drops.append({name, urls});
                     return accepts;
                 }});
    }
    static std::unique_ptr<QMimeData> files(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    // Sends a drag event; answers whether the window took it as a copy.
    bool move(const QMimeData &data, QPointF point, bool enter = false)
    {
        // sendEvent delivers synchronously, so the event can live on the stack and its answer be
        // read right after. Enter and move are separate event types and the zones have to handle
        // both.
        if (enter) {
            QDragEnterEvent event(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&m_window, &event);
            return event.isAccepted() && event.dropAction() == Qt::CopyAction;
        }
        QDragMoveEvent event(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_window, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&m_window, &event);
    }
    bool drop(const QMimeData &data, QPointF point)
    {
        QDropEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_window, &event);
        // Just the accepted flag is read, because that is where a zone's refusal shows.
        return event.isAccepted();
    }

    RecordingWindow m_window;
    WindowCloseInterceptor *m_interceptor = nullptr;
    QStringList m_changes;
    QList<std::pair<QString, QList<QUrl>>> m_drops;
    const QUuid m_left = QUuid::createUuid();
    const QUuid m_right = QUuid::createUuid();
};

TEST_F(DropZonesTest, ZonesHearOncePerChangeAsThePointerMoves)
{
    addZone(m_left, "left", QRectF(0, 0, 400, 600));
    addZone(m_right, "right", QRectF(400, 0, 400, 600));
    const auto data = files({QUrl::fromLocalFile("/home/u/a.txt"), QUrl::fromLocalFile("/home/u/b.txt")});
    EXPECT_TRUE(move(*data, {10, 10}, true));
    EXPECT_TRUE(move(*data, {20, 20}));
    EXPECT_TRUE(move(*data, {399, 20}));
    // Three events in the same zone give one "+left": a zone hears changes of target, not moves.
    EXPECT_EQ(m_changes, QStringList{"+left"});
    EXPECT_TRUE(move(*data, {400, 20})) << "a right edge belongs to the next zone";
    // The old zone is told before the new one. x = 399 still lies in the left zone, x = 400
    // already in the right.
    EXPECT_EQ(m_changes, (QStringList{"+left", "-left", "+right"}));
    EXPECT_FALSE(move(*data, {500, 600})) << "the bottom edge is outside";
    EXPECT_EQ(m_changes, (QStringList{"+left", "-left", "+right", "-right"}));
    // A plain move is enough to target a zone again after the pointer was outside all of them; no
    // new enter event is needed.
    EXPECT_TRUE(move(*data, {500, 10}));
    leave();
    EXPECT_EQ(m_changes, (QStringList{"+left", "-left", "+right", "-right", "+right", "-right"}));
    EXPECT_EQ(m_interceptor->activeDropZoneId(), std::nullopt);
}

TEST_F(DropZonesTest, DropsHandTheFilesOnceEachToTheZoneUnderThePointer)
{
    addZone(m_left, "left", QRectF(0, 0, 400, 600));
    addZone(m_right, "right", QRectF(400, 0, 400, 600), false);
    // Of the four URLs two remain, in order: "/home/u/./a.txt" cleans to the first path, and the
    // https address is no file.
    const auto data = files({QUrl::fromLocalFile("/home/u/a.txt"), QUrl::fromLocalFile("/home/u/./a.txt"),
                             QUrl("https://example.com/x.png"), QUrl::fromLocalFile("/home/u/b.txt")});
    EXPECT_TRUE(move(*data, {10, 10}, true));
    EXPECT_TRUE(drop(*data, {10, 10}));
    ASSERT_EQ(m_drops.size(), 1);
    EXPECT_EQ(m_drops[0].second, (QList<QUrl>{QUrl::fromLocalFile("/home/u/a.txt"), QUrl::fromLocalFile("/home/u/b.txt")}))
        << "file URLs only, a path that cleans to another once";
    // The drop itself ends the targeting, so "-left" comes without a leave event.
    EXPECT_EQ(m_changes, (QStringList{"+left", "-left"}));
    // The right zone's handler did run, which is why the list below grows to two, but its false
    // leaves the event unaccepted.
    EXPECT_FALSE(drop(*data, {500, 10})) << "the zone refused";
    EXPECT_EQ(m_drops.size(), 2);

    // The legacy form: paths in plain text, used only without file URLs.
    QMimeData legacy;
    // One file comes out of three lines: the relative path is skipped and the repeated one is
    // taken once. No enter event precedes this drop, so the zone is found from the drop's own
    // position.
    legacy.setText(QStringLiteral("/home/u/c.txt\nrelative.txt\n/home/u/c.txt\n"));
    EXPECT_TRUE(drop(legacy, {10, 10}));
    EXPECT_EQ(m_drops.last().second, QList<QUrl>{QUrl::fromLocalFile("/home/u/c.txt")});

    // A drag without files passes on to the window's own handling.
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(move(text, {10, 10}, true));
    EXPECT_FALSE(drop(text, {10, 10}));
    EXPECT_EQ(m_drops.size(), 3);
}

TEST_F(DropZonesTest, OutsideEveryZoneADragReachesTheWindowsOwnItems)
{
    addZone(m_left, "left", QRectF(0, 0, 400, 600));
    const auto data = files({QUrl::fromLocalFile("/home/u/a.txt")});
    EXPECT_TRUE(move(*data, {10, 10}, true));
    EXPECT_EQ(m_window.dragEvents, 0) << "the zone's";
    // This move and the drop after it each reach the window, giving the count of 2. Leaving the
    // zone also sends its "-left", though no leave event was sent.
    move(*data, {600, 10});
    drop(*data, {600, 10});
    EXPECT_EQ(m_window.dragEvents, 2) << "outside the zone the window's own";
    EXPECT_EQ(m_changes, (QStringList{"+left", "-left"}));
    EXPECT_TRUE(m_drops.isEmpty());
    EXPECT_TRUE(move(*data, {10, 10}));
    // Back over the zone the move is the zone's again, so the window's count stands still.
    EXPECT_EQ(m_window.dragEvents, 2);
}

TEST_F(DropZonesTest, RemovingTheTargetedZoneTellsItFirst)
{
    addZone(m_left, "left", QRectF(0, 0, 400, 600));
    // Width 0 makes this zone empty, so setDropZone does not keep it.
    addZone(m_right, "empty", QRectF(400, 0, 0, 600));
    EXPECT_EQ(m_interceptor->dropZones().size(), 1) << "a zone without area is not kept";
    const auto data = files({QUrl::fromLocalFile("/home/u/a.txt")});
    EXPECT_TRUE(move(*data, {10, 10}, true));
    // The zone hears "-left" although the pointer did not move; without that call its highlight
    // would have no end.
    m_interceptor->removeDropZone(m_left);
    EXPECT_EQ(m_changes, (QStringList{"+left", "-left"}));
    EXPECT_TRUE(m_interceptor->dropZones().isEmpty());
    // Removing an id that is already gone does nothing and calls nobody.
    m_interceptor->removeDropZone(m_left);
    EXPECT_EQ(m_changes.size(), 2);
    EXPECT_FALSE(drop(*data, {10, 10})) << "without zones the window's own handling applies";
}

} // namespace
} // namespace quorvel::test
