// The drag monitor's X11 events on a real display: another program taking the drag selection,
// answering (or not) the request for its file list, and the left button pressed, moved and
// released through XTest (xdotool), as a hand does.
#include "Quorvel/features/transfers/X11DragEventSource.h"
#include "tests/support/WaitUntil.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

using quorvel::DragEventSource;
using quorvel::X11DragEventSource;
using quorvel::test::waitUntil;

namespace {

// Another program that takes the XDND selection on a connection and thread of its own, and
// answers requests for "text/uri-list" with `offer` (never, when silent).
class SelectionOwner {
public:
    enum class Answer { list, silent };

    SelectionOwner(Answer answer, QByteArray offer) : m_answer(answer), m_offer(std::move(offer))
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = atom("XdndSelection");
        m_uriList = atom("text/uri-list");
        m_thread = std::thread([this] { serve(); });
    }
    ~SelectionOwner()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_connection);
    }
    // Takes the selection, as a drag source does when its drag begins.
    void take()
    {
        m_take = true;
    }
    int requests() const { return m_requests; }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name),
                                            nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }
    void serve()
    {
        while (!m_stop) {
            if (m_take.exchange(false)) {
                xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
                xcb_flush(m_connection);
            }
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, 10);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
                std::free(event);
            }
        }
    }
    void answer(const xcb_selection_request_event_t &request)
    {
        ++m_requests;
        if (m_answer == Answer::silent)
            return;
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        if (request.target == m_uriList) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_uriList, 8,
                                uint32_t(m_offer.size()), m_offer.constData());
            notify.property = request.property;
        }
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        xcb_flush(m_connection);
    }

    Answer m_answer;
    QByteArray m_offer;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_uriList = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_take = false;
    std::atomic<int> m_requests = 0;
    std::thread m_thread;
};

class X11DragEventSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_source = X11DragEventSource::connect();
        ASSERT_TRUE(m_source) << "XFixes and XInput 2 on the display";
        ASSERT_TRUE(m_source->start({[this] { ++m_downs; }, [this] { ++m_drags; }, [this] { ++m_ups; }}));
    }
    void TearDown() override
    {
        if (m_source && m_source->isLeftButtonDown())
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    static void xdotool(const QStringList &arguments) { ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0); }
    // The owner takes the selection and the source has seen it change hands.
    void takenBy(SelectionOwner &owner)
    {
        // The last owner's going (its window destroyed) is a change too: it passes first.
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        const qint64 before = m_source->dragChangeCount();
        owner.take();
        ASSERT_TRUE(waitUntil([&] { return m_source->dragChangeCount() == before + 1; }));
    }

    std::unique_ptr<X11DragEventSource> m_source;
    int m_downs = 0;
    int m_drags = 0;
    int m_ups = 0;
};

TEST_F(X11DragEventSourceTest, TheOffersOfTheDragSelectionAreRead)
{
    const struct {
        const char *name;
        QByteArray offer;
        bool files;
    } cases[] = {
        {"two files", "file:///tmp/a.txt\r\nfile:///tmp/b%20c.txt\r\n", true},
        {"a comment line, then a file", "# dragged\r\nfile:///tmp/a.txt\r\n", true},
        {"web links only", "https://example.com/a\r\n", false},
        {"an empty list", "", false},
    };
    for (const auto &c : cases) {
        SelectionOwner owner(SelectionOwner::Answer::list, c.offer);
        takenBy(owner);
        EXPECT_EQ(m_source->dragHasFileURLs(), c.files) << c.name;
        EXPECT_EQ(owner.requests(), 1) << c.name;
    }
}

// The program asks once and gives up at its time limit (how far past it the answer comes back
// depends on the machine's load, which no bound here could know).
TEST_F(X11DragEventSourceTest, ASilentDragSourceIsNoFileDragAfterOneRequestAndTheTimeLimit)
{
    SelectionOwner owner(SelectionOwner::Answer::silent, {});
    takenBy(owner);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(m_source->dragHasFileURLs());
    EXPECT_GE(timer.elapsed(), X11DragEventSource::kSelectionTimeoutMs - 20);
    EXPECT_EQ(owner.requests(), 1);
}

TEST_F(X11DragEventSourceTest, TheLeftButtonsPressMovesAndReleaseAreReportedAnywhere)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("20"), QStringLiteral("10")});
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(m_drags, 0) << "moves without the button wake nothing";

    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return m_downs == 1; }));
    EXPECT_TRUE(m_source->isLeftButtonDown());
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("15"), QStringLiteral("15")});
    ASSERT_TRUE(waitUntil([&] { return m_drags >= 1; }));

    // Once a session needs no more moves, none are reported until the next press.
    m_source->skipDragsUntilRelease();
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    const int drags = m_drags;
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("15"), QStringLiteral("15")});
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(m_drags, drags);

    // The selection changing hands under the held button counts as a drag event.
    SelectionOwner owner(SelectionOwner::Answer::list, "file:///tmp/a.txt\r\n");
    takenBy(owner);
    EXPECT_EQ(m_drags, drags + 1);

    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return m_ups == 1; }));
    EXPECT_FALSE(m_source->isLeftButtonDown());
    m_source->stop();
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(m_downs, 1) << "a stopped source reports nothing";
}

} // namespace
