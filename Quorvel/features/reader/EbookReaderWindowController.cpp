/*
 * Opens the reader's window, feeds its toolbar and turns commands, keys and wheel events into
 * calls on the reader model. presentModel closes the reader already in the slot, makes a
 * controller and calls show, which builds the window, filters its events and connects the model's
 * signals to toolbarChanged. Input comes through eventFilter to handleKeyDown or
 * handleScrollWheel, which answer true when they used it. Closing runs in two steps, prepareClose
 * and then close, each guarded by its own flag because both can be reached more than once. The
 * model is shared with the final save, so it can outlive the controller.
 */
#include "Quorvel/features/reader/EbookReaderWindowController.h"

#include "Quorvel/features/reader/EbookAnnotationStore.h"

#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/preview/PreviewAssetCache.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QWheelEvent>

#include <cmath>

namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderWindow.qml"));

// Fractional seconds, the unit of kWheelInterval: 400,000,000 ns gives 0.4.
double seconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double>(time).count();
}

// In scroll mode the keys that turn pages scroll the chapter's text instead, as a reader of one
// long column does: a screen, a few lines, or to the chapter's ends. None in the paged modes, for
// fixed pages, or for another key.
std::optional<EbookScrollStep> scrollStepOf(const EbookReaderModel &model, const QKeyEvent &event)
{
    // The document check also covers the read of rightToLeft below. While no document is loaded
    // the answer is none, and handleKeyDown goes on to its page keys.
    if (model.settings().pageMode != EbookPageMode::scroll || !model.document())
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Space:
        return event.modifiers() & Qt::ShiftModifier ? EbookScrollStep::screenBack : EbookScrollStep::screenForward;
    case Qt::Key_PageDown:
        return EbookScrollStep::screenForward;
    case Qt::Key_PageUp:
        return EbookScrollStep::screenBack;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // The arrow towards the next page goes on, as it does in the paged modes.
        return (event.key() == Qt::Key_Right) != model.document()->rightToLeft ? EbookScrollStep::screenForward
                                                                                : EbookScrollStep::screenBack;
    case Qt::Key_Down:
        return EbookScrollStep::linesForward;
    case Qt::Key_Up:
        return EbookScrollStep::linesBack;
    case Qt::Key_Home:
        return EbookScrollStep::chapterStart;
    case Qt::Key_End:
        return EbookScrollStep::chapterEnd;
    default:
        return std::nullopt;
    }
}

// Keeps the model until the last save of its place has ended.
QCoro::Task<void> finalSave(std::shared_ptr<EbookReaderModel> model)
{
    // The parameter is taken by value, so the coroutine's frame holds its own share of the model.
    // A QCoro task starts at once and is not cancelled when the returned Task is dropped, so the
    // caller need not wait for it.
    co_await model->progressReporter().flush();
}

} // namespace

// m_view is built from m_model, so m_model must stay declared before it. That order also destroys
// the view model before this share of the model is given up.
EbookReaderWindowController::EbookReaderWindowController(Slot &slot, std::shared_ptr<EbookReaderModel> model,
                                                         std::shared_ptr<platform::Clock> clock)
    : m_slot(&slot), m_model(std::move(model)), m_view(std::make_unique<EbookReaderViewModel>(m_model.get())), m_clock(std::move(clock))
{
}

// The window goes first, while the view model and the model its items read are still there;
// members are destroyed only after this body. With m_isClosing set, a key or wheel event arriving
// meanwhile is not acted on.
EbookReaderWindowController::~EbookReaderWindowController()
{
    m_isClosing = true;
    if (m_window)
        delete m_window.data();
}

void EbookReaderWindowController::present(Slot &slot, EbookReaderServices readerServices, const czk::FileItem &item,
                                          std::optional<QString> shareId, QWindow *from)
{
    EbookReaderModel::Services services;
    services.client = &readerServices.api;
    services.defaults = &readerServices.defaults;
    czk::DownloadService &downloads = readerServices.downloads;
    // The shared pointer has a deleter that does nothing: the download service belongs to the
    // caller, and the book service letting go of it must not delete it.
    services.books = std::make_shared<czk::EbookService>(
        std::shared_ptr<czk::DownloadAddressSource>(&downloads, [](czk::DownloadAddressSource *) {}), czk::PreviewAssetCache::shared());
    presentModel(slot, std::make_shared<EbookReaderModel>(std::move(services), item, std::move(shareId)),
                 platform::SystemClock::shared(), from);
}

void EbookReaderWindowController::presentModel(Slot &slot, std::shared_ptr<EbookReaderModel> model,
                                               std::shared_ptr<platform::Clock> clock, QWindow *from)
{
    // The old reader leaves the slot inside this call, before the new one is kept there. Its
    // object lives on until the event loop runs its deleteLater.
    if (EbookReaderWindowController *open = slot.open())
        open->closeAction();
    // It has no parent; close() ends its life with deleteLater.
    auto *controller = new EbookReaderWindowController(slot, std::move(model), std::move(clock));
    slot.keep(controller);
    controller->show(from);
}

void EbookReaderWindowController::show(QWindow *from)
{
    m_window = makeOwnWindow(QuickUi::viewerWindowEngine(), kWindowView, {{QStringLiteral("controller"), QVariant::fromValue(this)}},
                             AppLog::window(), QStringLiteral("阅读器窗口"));
    if (!m_window)
        return;
    setWindowKind(m_window, WindowKind::viewer);
    m_window->setMinimumSize(kMinimumSize);
    placeAtViewerAnchor(*m_window, from, kDefaultSize);
    // The filter sits on the window itself, so it sees keys and wheel events before the window
    // hands them to its focused or hovered item.
    m_window->installEventFilter(this);
    observeModel();
    showActivated(*m_window);
    // The connected refreshes only follow a change in the model, so the state at opening is
    // announced here.
    emit toolbarChanged();
}

void EbookReaderWindowController::observeModel()
{
    // A refresh runs on a later turn of the loop, once the announced change is whole.
    const auto refresh = [this] { emit toolbarChanged(); };
    for (auto signal : {&EbookReaderModel::bookChanged, &EbookReaderModel::positionChanged, &EbookReaderModel::assetsChanged,
                        &EbookReaderModel::activePanelChanged, &EbookReaderModel::modelChanged, &EbookReaderModel::isLoadingChanged,
                        &EbookReaderModel::errorMessageChanged})
        connect(m_model.get(), signal, this, refresh, Qt::QueuedConnection);
    connect(&m_model->autoTurn(), &EbookAutoTurnController::stateChanged, this, refresh, Qt::QueuedConnection);
    // ensureSpeech gives a reference, so there is a controller to connect to from the start.
    // close() uses speech(), a pointer that it checks first.
    connect(&m_model->ensureSpeech(), &EbookSpeechController::stateChanged, this, refresh, Qt::QueuedConnection);
    connect(&m_model->annotations(), &EbookAnnotationStore::currentBookmarkChanged, this, refresh, Qt::QueuedConnection);
}

// --- toolbar

QString EbookReaderWindowController::bookTitle() const
{
    // Line breaks and tabs are removed, not replaced by spaces, so two words parted only by a line
    // break end up joined.
    return m_model ? m_model->bookTitle().remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('\t')) : QString();
}

QString EbookReaderWindowController::chapterTitle() const
{
    return m_model ? m_model->currentChapterTitle().remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('\t'))
                   : QString();
}

// The other toolbar checks start with this one. It is false without a model, which lets them use
// m_model after the && without a check of their own.
bool EbookReaderWindowController::controlsEnabled() const
{
    return m_model && !m_model->showsRefusal();
}

bool EbookReaderWindowController::previousChapterEnabled() const
{
    return controlsEnabled() && m_model->currentChapterIndex() > 0;
}

bool EbookReaderWindowController::nextChapterEnabled() const
{
    return controlsEnabled() && m_model->hasNextChapter();
}

bool EbookReaderWindowController::speakEnabled() const
{
    return controlsEnabled() && m_model->document() && !m_model->isFixedLayout();
}

bool EbookReaderWindowController::bookmarkEnabled() const
{
    return controlsEnabled() && m_model->assetsAvailable();
}

QString EbookReaderWindowController::bookmarkTooltip() const
{
    // Only missing reading assets get this text. Behind a refusal the bookmark is disabled too,
    // but the tooltip stays one of the two ordinary ones.
    if (controlsEnabled() && !bookmarkEnabled())
        return czk::AppLanguageBundle::localized(QStringLiteral("阅读资产暂不可用，无法添加书签"));
    return czk::AppLanguageBundle::localized(hasBookmark() ? QStringLiteral("移除本页书签") : QStringLiteral("为此页添加书签"));
}

bool EbookReaderWindowController::offers(ReaderPanel panel) const
{
    return controlsEnabled() && m_model->availablePanels().contains(panel);
}

bool EbookReaderWindowController::autoTurnRunning() const
{
    return m_model && m_model->autoTurn().isRunning();
}

// --- commands

void EbookReaderWindowController::prevChapterAction()
{
    if (m_model)
        m_model->previousChapter();
}

void EbookReaderWindowController::nextChapterAction()
{
    if (m_model)
        m_model->nextChapter();
}

void EbookReaderWindowController::togglePanel(const QString &raw)
{
    // An unknown name or a panel the book does not offer is ignored. The T and N keys come here
    // without passing the toolbar's enabled state, so the check cannot be left to the buttons.
    const std::optional<ReaderPanel> panel = readerPanelFromRaw(raw);
    if (!m_model || !panel || !m_model->availablePanels().contains(*panel))
        return;
    // Naming the open panel closes it; naming another replaces the open one directly.
    m_model->setActivePanel(m_model->activePanel() == panel ? std::nullopt : panel);
    m_model->updateOverlayPresented();
    // Opening a panel hides the settings, and settingsAction does the reverse, so the two do not
    // stay open together. Closing a panel leaves the settings as they are.
    if (m_model->activePanel()) {
        m_model->setShowSettings(false);
        m_model->updateOverlayPresented();
    }
}

void EbookReaderWindowController::settingsAction()
{
    if (!m_model)
        return;
    m_model->setShowSettings(!m_model->showSettings());
    m_model->updateOverlayPresented();
    if (m_model->showSettings()) {
        m_model->setActivePanel(std::nullopt);
        m_model->updateOverlayPresented();
    }
}

void EbookReaderWindowController::speakAction()
{
    // Reading aloud starts, pauses and resumes through its controller; one that was shut down
    // takes no command.
    if (!m_model || m_isClosing)
        return;
    // The closing check above matters here: ensureSpeech must not be asked for a controller once
    // teardown has run.
    EbookSpeechController &speech = m_model->ensureSpeech();
    if (!speech.isShutDown())
        speech.togglePlayback();
}

void EbookReaderWindowController::bookmarkAction()
{
    if (!m_model)
        return;
    // The B key arrives here even when the toolbar's button is disabled, so the reason is shown as
    // a toast.
    if (!m_model->assetsAvailable()) {
        m_model->showToast(UiText::key(QStringLiteral("阅读资产暂不可用，无法添加书签")), EbookToastKind::failure);
        return;
    }
    // The store tells its outcome itself.
    m_model->annotations().toggleBookmark();
}

bool EbookReaderWindowController::hasBookmark() const
{
    return m_model && m_model->annotations().currentBookmark().has_value();
}

void EbookReaderWindowController::fullscreenAction()
{
    // What changes is the window's maximized state.
    if (m_window)
        toggleMaximized(*m_window);
}

void EbookReaderWindowController::autoTurnAction()
{
    if (!m_model)
        return;
    EbookAutoTurnController &autoTurn = m_model->autoTurn();
    if (autoTurn.isRunning())
        autoTurn.stop();
    else
        autoTurn.start();
}

void EbookReaderWindowController::bookInfoAction()
{
    // The sheet's state is in the view model, which exists as long as the controller does, so no
    // model check is needed.
    m_view->bookInfo()->setShown(true);
}

void EbookReaderWindowController::searchAction(const QString &text)
{
    if (!m_model)
        return;
    // performSearch takes no text, so the query has to be set before it. The panel is then set
    // rather than toggled: a second search leaves it open.
    m_model->setSearchQuery(text);
    m_model->performSearch();
    m_model->setActivePanel(ReaderPanel::search);
    m_model->updateOverlayPresented();
    m_model->setShowSettings(false);
    m_model->updateOverlayPresented();
}

void EbookReaderWindowController::closeAction()
{
    prepareClose();
    close();
}

void EbookReaderWindowController::windowWillClose()
{
    // Tells close() that the window is already on its way out, so that it does not ask it to close
    // again.
    m_windowClosing = true;
    prepareClose();
    close();
}

void EbookReaderWindowController::prepareClose()
{
    if (m_isClosing)
        return;
    // Set before the save and teardown, so that keys, wheel events and the speech command are
    // refused from here on, and a second call returns above.
    m_isClosing = true;
    if (!m_model)
        return;
    // The save reads the place at once, before teardown releases the book; a PDF or comic turned
    // a moment ago would otherwise lose its place.
    if (m_model->assetsAvailable())
        finalSave(m_model);
    m_model->teardown();
}

void EbookReaderWindowController::close()
{
    if (m_closed)
        return;
    // Set before the window is closed below: closing it can lead back through windowWillClose to
    // this method, which must then do nothing.
    m_closed = true;
    if (m_window) {
        m_window->removeEventFilter(this);
        if (!m_windowClosing)
            m_window->close();
    }
    // The final save can keep the model alive after this controller is done, so the model's
    // signals are cut off here.
    disconnect(m_model.get(), nullptr, this, nullptr);
    if (m_model) {
        disconnect(&m_model->autoTurn(), nullptr, this, nullptr);
        if (m_model->speech())
            disconnect(m_model->speech(), nullptr, this, nullptr);
    }
    // The slot is held weakly and may be gone before the reader.
    if (m_slot)
        m_slot->release(this);
    emit closed();
    // Deletion waits for the event loop, because this can run inside the controller's own event
    // filter (Escape) or the window's closing, and those calls still return through this object.
    deleteLater();
}

// --- keys and the scroll wheel

void EbookReaderWindowController::turn(bool forward)
{
    if (m_model)
        m_model->turnPage(forward);
}

// The focus can be on the note editor's web view, whose page's own item is read as the view
// (ItemTypes).
bool EbookReaderWindowController::focusInside(const char *className) const
{
    // Walks from the focused item up through its parents, so focus deep inside a pop-up counts as
    // inside it. inherits() also matches derived classes. Without a window or a focused item the
    // answer is false.
    for (QQuickItem *item = m_window ? ItemTypes::item(m_window->activeFocusItem()) : nullptr; item; item = item->parentItem()) {
        if (item->inherits(className))
            return true;
    }
    return false;
}

bool EbookReaderWindowController::handleKeyDown(const QKeyEvent &event)
{
    // Text being typed and sheets keep their keys; keyboard users press a focused button with Space.
    if (!m_model || m_isClosing || focusInside("QQuickTextInput") || focusInside("QQuickTextEdit") ||
        focusInside("QQuickPopupItem") || (event.key() == Qt::Key_Space && focusInside("QQuickAbstractButton")))
        return false;
    // Esc takes away what is on top, one thing a press: the selection and its pop-up (drawn over
    // everything), then the settings or the side panel, and only then the window.
    if (event.key() == Qt::Key_Escape && m_model->selection().hasSelection()) {
        m_model->selection().clearSelection();
        return true;
    }
    // Behind a refusal only Esc acts, and closes the window.
    if (m_model->showsRefusal() && event.key() != Qt::Key_Escape)
        return false;
    // Keys other than Escape are left to the open panel or settings, so a page does not turn
    // beneath them.
    if (m_model->showSettings() || m_model->activePanel()) {
        if (event.key() != Qt::Key_Escape)
            return false;
        if (m_model->showSettings())
            m_model->setShowSettings(false);
        else
            m_model->setActivePanel(std::nullopt);
        m_model->updateOverlayPresented();
        return true;
    }
    // Asked only after the overlays had their turn. Escape and the letter keys give no step and
    // reach the switch below in scroll mode too.
    if (const std::optional<EbookScrollStep> step = scrollStepOf(*m_model, event)) {
        m_model->scrollText(*step, event.isAutoRepeat());
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Space:
        // Shift+Space goes back, as in every pager.
        turn(!(event.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        turn(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        turn(false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        // The arrow towards the next page: leftwards in a book read right to left.
        const bool rightToLeft = m_model->document() && m_model->document()->rightToLeft;
        // The Left key in a right-to-left book compares false with true, which differ, so it turns
        // forward; in a left-to-right book both are false and it turns back.
        turn((event.key() == Qt::Key_Right) != rightToLeft);
        return true;
    }
    case Qt::Key_Escape:
        closeAction();
        return true;
    case Qt::Key_F:
        fullscreenAction();
        return true;
    case Qt::Key_T:
        togglePanel(toRaw(ReaderPanel::toc));
        return true;
    case Qt::Key_B:
        bookmarkAction();
        return true;
    case Qt::Key_N:
        togglePanel(toRaw(ReaderPanel::notes));
        return true;
    default:
        return false;
    }
}

EbookReaderWindowController::Wheel EbookReaderWindowController::Wheel::of(const QWheelEvent &event)
{
    // Pixel deltas are taken when the device gives them. Otherwise the angle is converted: a usual
    // wheel notch of 120 becomes 15.
    const QPointF delta = event.pixelDelta().isNull() ? QPointF(event.angleDelta()) / 8.0 : QPointF(event.pixelDelta());
    return {delta, event.phase(), event.position()};
}

bool EbookReaderWindowController::handleScrollWheel(const Wheel &event)
{
    if (!m_model || m_isClosing || m_model->settings().pageMode == EbookPageMode::scroll || m_model->showSettings() ||
        m_model->activePanel() || m_model->showsRefusal())
        return false;
    // Momentum is used up without effect, so the glide after a swipe neither turns a page nor
    // reaches the items below.
    if (event.phase == Qt::ScrollMomentum)
        return true;
    // The larger axis decides, and a tie goes to the horizontal one: (-30, 10) gives -30. Negative
    // values mean forward.
    const double value = std::abs(event.delta.y()) <= std::abs(event.delta.x()) ? event.delta.x() : event.delta.y();
    if (event.phase != Qt::NoScrollPhase) {
        // The reset is needed at the start too: a gesture too short to begin a curl leaves
        // driveCurl early, with its sum still standing.
        if (event.phase == Qt::ScrollBegin) {
            m_gestureHandled = false;
            m_gestureAccum = 0;
        }
        m_gestureAccum += value;
        const bool ends = event.phase == Qt::ScrollEnd;
        if (m_model->usesPageCurl() && m_model->curlHost()) {
            driveCurl(value, event.at, ends);
            return true;
        }
        // The sum of the gesture counts, not one event: three steps of -8 reach -16, then -24, and
        // the third turns forward. The flag then holds off further turns until the gesture ends.
        if (!m_gestureHandled && std::abs(m_gestureAccum) > kSwipeThreshold) {
            m_gestureHandled = true;
            turn(m_gestureAccum < 0);
        }
        if (ends) {
            m_gestureHandled = false;
            m_gestureAccum = 0;
        }
        return true;
    }
    const double now = seconds(m_clock->monotonic());
    // The first notch turns at once. After a turn at 10.0 s, a notch at 10.3 s is dropped and one
    // at 10.5 s turns. Dropped notches do not move m_lastTurn, so steady rolling keeps turning
    // pages instead of blocking itself.
    if (std::abs(value) > 1 && (!m_lastTurn || now - *m_lastTurn > kWheelInterval)) {
        m_lastTurn = now;
        turn(value < 0);
    }
    return true;
}

void EbookReaderWindowController::driveCurl(double eventDelta, QPointF at, bool ends)
{
    EbookPageCurlHost *host = m_model->curlHost();
    if (!host->isCurling()) {
        // Up to 6 pixels nothing moves, as the direction is not yet clear; the distance keeps
        // adding up in m_gestureAccum.
        if (std::abs(m_gestureAccum) <= kCurlStartDistance)
            return;
        const bool forward = m_gestureAccum < 0;
        if (!host->beginCurl(forward, at)) {
            m_gestureHandled = true;
            return;
        }
        // The direction is fixed for the whole curl, so moving back lowers its progress instead of
        // starting a turn the other way.
        m_curlForward = forward;
    }
    // Travel is positive in the curl's own direction. Forward with a sum of -130 gives 130 / 260 =
    // 0.5; moving back past the start gives a negative travel, shown as 0.
    const double travel = m_curlForward ? -m_gestureAccum : m_gestureAccum;
    host->updateCurl(travel >= 0 ? travel / kCurlTravel : 0);
    if (ends) {
        // The page turns from about 83 pixels of travel (0.32 of 260), or on a final event of 26
        // or more. A travel of 60 gives 0.23, so it turns only with such a flick.
        const bool commit = (travel >= 0 && travel / kCurlTravel >= kCurlCommitProgress) || std::abs(eventDelta) >= kCurlFlickDelta;
        host->endCurl(commit);
        m_gestureHandled = false;
        m_gestureAccum = 0;
    }
}

bool EbookReaderWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // True stops the event here, and false lets the window deliver it to its items as usual. The
    // type checks make the casts valid.
    if (watched == m_window) {
        if (event->type() == QEvent::KeyPress)
            return handleKeyDown(*static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::Wheel)
            return handleScrollWheel(Wheel::of(*static_cast<QWheelEvent *>(event)));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvel
