#pragma once

#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class EbookReaderModel;
class EbookScrollView;

// Automatic reading: the paragraphs of the visible text pages are highlighted one after another,
// each for its share of the page time the speed gives, then the page is turned, until the end of
// the book. Pages without paginated text (PDF, image books) are turned on the same timing without
// a highlight; in scroll mode the text shown is scrolled on instead, a screen less a line at a
// time as Space does (on into the next chapter's top from a chapter's end), also unmarked, until
// the end of the last chapter is in view. The highlight is painted over the layout, never put in
// its text. Main thread.
class EbookAutoTurnController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMinSpeed = 1;
    static constexpr qint64 kMaxSpeed = 9;
    static constexpr qint64 kDefaultSpeed = 5;
    static constexpr double kMinParagraphSeconds = 0.35;

    EbookAutoTurnController(EbookReaderModel *model, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    ~EbookAutoTurnController() override;

    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }
    bool isSelfAdvancing() const { return m_selfAdvancing; }
    qint64 speed() const { return m_speed; }
    // Stored clamped into 1...9; a running page keeps its shares, the next page uses it.
    void setSpeed(qint64 speed);
    // Seconds a page is read at a speed: 20 − 2 × (speed − 1).
    static double pageSeconds(qint64 speed);
    qint64 paragraphCursor() const { return m_paragraphCursor; }
    void setParagraphCursor(qint64 cursor) { m_paragraphCursor = cursor; }
    // The highlighted paragraph, in the highlighted layout's text.
    const std::optional<EbookTextRange> &highlightedRange() const { return m_highlightedRange; }

    void start();
    void stop();
    void togglePause();
    // Cancels the running cycle, clears the highlight and starts a new cycle at paragraphCursor.
    void restartCycle();
    void clearHighlight();
    // Runs a move of automatic reading's own (the page it turns, the text it scrolls on and the
    // place that scroll comes to rest at): the model's move handling leaves the cycle running.
    void advanceBySelf(const std::function<void()> &move);
    // The view that shows the chapter in scroll mode, held weakly: there the cycle scrolls its
    // text rather than turn the model's page, which that view does not show.
    void setScrollView(EbookScrollView *view);
    EbookScrollView *scrollView() const;

signals:
    void stateChanged();
    void speedChanged();
    void highlightChanged();

private:
    static QCoro::Task<void> runCycle(QPointer<EbookAutoTurnController> self, platform::CancelToken token);
    static QCoro::Task<void> readVisiblePages(QPointer<EbookAutoTurnController> self, platform::CancelToken token);
    bool shouldEnd(const platform::CancelToken &token) const { return token.isCancelled() || !m_running || m_paused; }
    void cancelTask();
    void setState(bool running, bool paused);

    QPointer<EbookReaderModel> m_model;
    std::shared_ptr<platform::Clock> m_clock;
    bool m_running = false;
    bool m_paused = false;
    qint64 m_speed = kDefaultSpeed;
    std::optional<platform::CancelToken> m_task;
    std::weak_ptr<EbookChapterLayout> m_highlightLayout;
    std::optional<EbookTextRange> m_highlightedRange;
    bool m_selfAdvancing = false;
    qint64 m_paragraphCursor = 0;
    QPointer<QObject> m_scrollView;
};

} // namespace quorvel
