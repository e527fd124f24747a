#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

class QKeyEvent;
class QWheelEvent;

namespace czk {
class APIClient;
class DownloadService;
} // namespace czk

namespace platform {
class UserDefaults;
}

namespace quorvel {

class EbookReaderModel;

// What the reader opens a drive book with: the API client and the downloads, which give the
// addresses of the book's files, and the user defaults it keeps its settings in. All outlive the
// reader.
struct EbookReaderServices {
    czk::APIClient &api;
    czk::DownloadService &downloads;
    // Where the reader's settings and reading aloud keep their preferences.
    platform::UserDefaults &defaults;
};

// The ebook reader window, one at a time in the slot it is presented in (the shell's: one in the
// program). Presenting closes the open reader first (with its final save), then shows the book in a window of its own at the frame of the window it is opened from (else
// 1100 × 760, centred), never smaller than 760 × 520.
//
// The controller owns the reader model for the window's life, keeps the toolbar in step with it
// and routes the toolbar's commands, the keys and the scroll wheel to it. Keys and wheel events
// are heard before the window's items; they pass on while a text field or a sheet has focus (and
// Space while a button has it), and while a panel or the settings are shown (Escape then closes
// those). In scroll mode the keys scroll the text rather than turn pages (the view shown does it:
// EbookReaderModel::scrollText), and the wheel is the view's. Mouse wheels turn at most one page
// per 0.4 s; a trackpad gesture (a wheel event with a scroll phase) turns one page once
// it passed 18 pixels, or drives the page curl in flip mode; momentum never turns.
//
// Every way of closing runs one close preparation: the final save of the place is started while
// the book is still open (so its place is taken before the book is released), and the model's
// work is stopped; the save keeps the model alive until it ends. Main thread.
class EbookReaderWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by EbookReaderWindowController::present")
    Q_PROPERTY(QString bookTitle READ bookTitle NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(QString chapterTitle READ chapterTitle NOTIFY toolbarChanged FINAL)
    // Whether the toolbar's controls act: not while the reader shows a refusal instead of a book.
    Q_PROPERTY(bool controlsEnabled READ controlsEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool previousChapterEnabled READ previousChapterEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool nextChapterEnabled READ nextChapterEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool speakEnabled READ speakEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool bookmarkEnabled READ bookmarkEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool hasBookmark READ hasBookmark NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(QString bookmarkTooltip READ bookmarkTooltip NOTIFY toolbarChanged FINAL)
    // The side panels (and the in-book search) the book offers.
    Q_PROPERTY(bool tocEnabled READ tocEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool bookmarkListEnabled READ bookmarkListEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool highlightListEnabled READ highlightListEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool noteListEnabled READ noteListEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(bool autoTurnRunning READ autoTurnRunning NOTIFY toolbarChanged FINAL)
    Q_PROPERTY(quorvel::EbookReaderViewModel *view READ view CONSTANT FINAL)

public:
    static constexpr QSize kDefaultSize{1100, 760};
    static constexpr QSize kMinimumSize{760, 520};
    static constexpr double kWheelInterval = 0.4;
    static constexpr double kSwipeThreshold = 18;
    static constexpr double kCurlStartDistance = 6;
    static constexpr double kCurlTravel = 260;
    static constexpr double kCurlCommitProgress = 0.32;
    static constexpr double kCurlFlickDelta = 26;

    ~EbookReaderWindowController() override;

    using Slot = WindowSlot<EbookReaderWindowController>;

    // `from`: the window the request comes from, whose frame the reader takes.
    static void present(Slot &slot, EbookReaderServices services, const czk::FileItem &item,
                        std::optional<QString> shareId = std::nullopt, QWindow *from = nullptr);
    // `present` with a model made by the caller; `clock` times the mouse wheel (tests).
    static void presentModel(Slot &slot, std::shared_ptr<EbookReaderModel> model,
                             std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(),
                             QWindow *from = nullptr);

    EbookReaderModel *model() const { return m_model.get(); }
    EbookReaderViewModel *view() const { return m_view.get(); }
    QQuickWindow *window() const { return m_window; }
    bool isClosing() const { return m_isClosing; }

    QString bookTitle() const;
    QString chapterTitle() const;
    bool controlsEnabled() const;
    bool previousChapterEnabled() const;
    bool nextChapterEnabled() const;
    bool speakEnabled() const;
    bool bookmarkEnabled() const;
    bool hasBookmark() const;
    QString bookmarkTooltip() const;
    bool offers(ReaderPanel panel) const;
    bool tocEnabled() const { return offers(ReaderPanel::toc); }
    bool bookmarkListEnabled() const { return offers(ReaderPanel::bookmarks); }
    bool highlightListEnabled() const { return offers(ReaderPanel::highlights); }
    bool noteListEnabled() const { return offers(ReaderPanel::notes); }
    bool searchEnabled() const { return offers(ReaderPanel::search); }
    bool autoTurnRunning() const;

    Q_INVOKABLE void prevChapterAction();
    Q_INVOKABLE void nextChapterAction();
    // Opens the panel of that raw name, or closes it when it is open.
    Q_INVOKABLE void togglePanel(const QString &panel);
    Q_INVOKABLE void settingsAction();
    Q_INVOKABLE void speakAction();
    Q_INVOKABLE void bookmarkAction();
    Q_INVOKABLE void fullscreenAction();
    Q_INVOKABLE void autoTurnAction();
    Q_INVOKABLE void bookInfoAction();
    Q_INVOKABLE void searchAction(const QString &text);
    // The close button, Escape and the view's close action.
    Q_INVOKABLE void closeAction();
    // The window is closing by itself.
    Q_INVOKABLE void windowWillClose();

    // One wheel event in logical pixels (a mouse wheel's eighths of a degree count as degrees).
    struct Wheel {
        QPointF delta;
        Qt::ScrollPhase phase = Qt::NoScrollPhase;
        QPointF at;
        static Wheel of(const QWheelEvent &event);
    };

    // Answer whether the event was used (it then goes no further).
    bool handleKeyDown(const QKeyEvent &event);
    bool handleScrollWheel(const Wheel &event);

signals:
    void toolbarChanged();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EbookReaderWindowController(Slot &slot, std::shared_ptr<EbookReaderModel> model, std::shared_ptr<platform::Clock> clock);
    void show(QWindow *from);
    void observeModel();
    void prepareClose();
    void close();
    void turn(bool forward);
    void driveCurl(double eventDelta, QPointF at, bool ends);
    bool focusInside(const char *className) const;

    QPointer<WindowSlotBase> m_slot;
    std::shared_ptr<EbookReaderModel> m_model;
    std::unique_ptr<EbookReaderViewModel> m_view;
    std::shared_ptr<platform::Clock> m_clock;
    QPointer<QQuickWindow> m_window;
    std::optional<double> m_lastTurn;
    bool m_gestureHandled = false;
    double m_gestureAccum = 0;
    bool m_isClosing = false;
    bool m_windowClosing = false;
    bool m_closed = false;
    bool m_curlForward = true;
};

} // namespace quorvel
