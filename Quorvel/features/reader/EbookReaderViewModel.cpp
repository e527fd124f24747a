/*
 * Joins the reader's model to the view: it owns the smaller view models, passes user actions to
 * the model and derives colours, sizes and flags from its state. Model signals end in refresh(),
 * which updates the dependent parts and then emits changed(). The view reports its size through
 * applyContainerSize(), which must run before pages can be laid out for that area. A settings
 * change repeats that step only when the layout key differs from the one last applied.
 */
#include "Quorvel/features/reader/EbookReaderViewModel.h"

#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double kSheetMaxWidth = 860;
constexpr double kSheetMinWidth = 520;
constexpr double kSheetWidthInset = 160;
constexpr double kSheetMaxHeight = 720;
constexpr double kSheetMinHeight = 380;
constexpr double kSheetHeightInset = 120;

} // namespace

// A null model is allowed: the parts are still created with it and owned through the QObject
// parent, but apart from the language signal nothing gets connected.
EbookReaderViewModel::EbookReaderViewModel(EbookReaderModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settingsPanel(new EbookSettingsPanelModel(model, this))
    , m_sidePanel(new EbookSidePanelModel(model, this))
    , m_selectionPopup(new EbookSelectionPopupModel(model ? &model->selection() : nullptr, this))
    , m_noteSheets(new EbookNoteSheetsModel(model, this))
    , m_pages(new EbookReaderPages(model, this))
    , m_footer(new EbookReaderFooter(model, this))
    , m_loading(new EbookReaderLoading(model, this))
    , m_autoTurn(new EbookAutoTurnBarModel(model, this))
    , m_bookInfo(new EbookBookInfoModel(model, this))
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookReaderViewModel::changed);
    if (!m_model)
        return;
    // A note row closes the side panel and shows the note.
    m_sidePanel->setOpenNote([this](const czk::BookAnnotation &note) {
        if (!m_model)
            return;
        // The panel is cleared before the overlay state is updated, so that the update sees it
        // closed.
        m_model->setActivePanel(std::nullopt);
        m_model->updateOverlayPresented();
        m_noteSheets->openViewer(note);
    });
    // The braced list deduces a single type, so a signal can join it only if its signature matches
    // the others.
    for (auto signal : {&EbookReaderModel::isLoadingChanged, &EbookReaderModel::errorMessageChanged, &EbookReaderModel::bookChanged,
                        &EbookReaderModel::loadProgressChanged, &EbookReaderModel::positionChanged, &EbookReaderModel::settingsChanged,
                        &EbookReaderModel::showSettingsChanged, &EbookReaderModel::activePanelChanged, &EbookReaderModel::toastChanged,
                        &EbookReaderModel::twoUpAllowedChanged, &EbookReaderModel::modelChanged, &EbookReaderModel::assetsChanged})
        connect(m_model, signal, this, &EbookReaderViewModel::refresh);
    // A new layout key (size, family, spacing, margin, mode, columns) lays the pages out again.
    connect(m_model, &EbookReaderModel::settingsChanged, this, [this] {
        // An empty area means the view has not been measured yet; the first applyContainerSize()
        // will then use the current settings anyway.
        const QSizeF area = m_pages->area();
        if (m_model && layoutKey(m_model->settings()) != m_layoutKey && !area.isEmpty())
            applyContainerSize(area.width(), area.height());
    });
    // Recorded at the start so that a first change of, say, the theme is not taken for a change of
    // layout.
    m_layoutKey = layoutKey(m_model->settings());
    // A failed annotation call is told once, as a failure toast.
    EbookAnnotationStore &store = m_model->annotations();
    // The store is the sender, so the captured reference is not used after the store is gone: Qt
    // drops the connection with it.
    connect(&store, &EbookAnnotationStore::lastErrorChanged, this, [this, &store] {
        if (!m_model || !store.lastError())
            return;
        // The message is copied before the store's error is cleared, because the toast still needs
        // it. The check for an error above also ends the handler if clearing emits the signal
        // again.
        const QString message = *store.lastError();
        store.clearLastError();
        m_model->showToast(UiText::key(message), EbookToastKind::failure);
    });
    // The window makes read-aloud with the reader; its bar follows its state.
    connect(&m_model->ensureSpeech(), &EbookSpeechController::stateChanged, this, &EbookReaderViewModel::speechChanged);
}

EbookSpeechController *EbookReaderViewModel::speech() const
{
    return m_model ? m_model->speech() : nullptr;
}

bool EbookReaderViewModel::speechBarShown() const
{
    return speech() && speech()->state() != EbookSpeechController::State::idle;
}

QColor EbookReaderViewModel::textColor() const
{
    // The qualifier is needed: inside the class the member textColor() hides the free function of
    // that name.
    return m_model ? quorvel::textColor(m_model->settings().theme) : QColor(Qt::black);
}

QSizeF EbookReaderViewModel::pageSizeFor(QSizeF area, EbookMargin margin, bool twoUp)
{
    // Both outer margins and the one gutter come off before halving. With a margin of 40, an area
    // 1136 wide leaves 1000, or 500 for each page of a spread. The gutter must be the one
    // EbookReaderPages::pageOrigins() uses, so that the centred spread starts exactly at the
    // margin.
    double width = area.width() - 2 * horizontalMargin(margin) - (twoUp ? EbookReaderPages::kGutter : 0);
    if (twoUp)
        width /= 2;
    const double height = area.height() - kPageTopSpace - kPageBottomSpace;
    // In a small area the minimums win, and a page can be larger than the space left for it.
    return {std::max(width, kMinimumPageWidth), std::max(height, kMinimumPageHeight)};
}

QSizeF EbookReaderViewModel::sheetSizeFor(QSizeF reader)
{
    // A reader of 1000 by 700 gives a sheet of 840 by 580. Below 680 wide the minimum of 520
    // applies, above 1020 the maximum of 860.
    return {std::min(kSheetMaxWidth, std::max(kSheetMinWidth, reader.width() - kSheetWidthInset)),
            std::min(kSheetMaxHeight, std::max(kSheetMinHeight, reader.height() - kSheetHeightInset))};
}

QString EbookReaderViewModel::layoutKey(const EbookSettings &settings)
{
    // A setting that affects the layout has to be part of this key, or changing it will not lay
    // the pages out again. The font size counts to one decimal, so 18.01 and 18.04 give the same
    // key.
    return QStringList{QString::number(settings.fontSize, 'f', 1), toRaw(settings.fontFamily), toRaw(settings.lineSpacing),
                       toRaw(settings.margin), toRaw(settings.pageMode), toRaw(settings.columns)}
        .join(QLatin1Char('-'));
}

QColor EbookReaderViewModel::paperColor() const
{
    return m_model ? quorvel::paperColor(m_model->settings().theme) : QColor(Qt::white);
}

double EbookReaderViewModel::dimming() const
{
    // Brightness is a percentage: 70 gives 0.3, and values outside 0 to 100 are clamped.
    return m_model ? std::clamp((100 - m_model->settings().brightness) / 100, 0.0, 1.0) : 0;
}

bool EbookReaderViewModel::showsArrows() const
{
    if (!m_model || m_model->showsRefusal())
        return false;
    // Fixed pages have arrows whatever the page mode; text needs a loaded document and a paged
    // mode.
    return m_model->isFixedLayout() || (m_model->document() && m_model->settings().pageMode != EbookPageMode::scroll);
}

bool EbookReaderViewModel::canGoBack() const
{
    return m_model && m_model->canGoBack();
}

bool EbookReaderViewModel::canGoForward() const
{
    return m_model && m_model->canGoForward();
}

QString EbookReaderViewModel::toastMessage() const
{
    return m_model ? m_model->toastMessage().value_or(QString()) : QString();
}

bool EbookReaderViewModel::toastIsFailure() const
{
    return m_model && m_model->toastKind() == EbookToastKind::failure;
}

bool EbookReaderViewModel::showSettings() const
{
    return m_model && m_model->showSettings();
}

bool EbookReaderViewModel::panelOpen() const
{
    return m_model && m_model->activePanel().has_value();
}

void EbookReaderViewModel::appear()
{
    if (m_model)
        m_model->openBook();
    refresh();
}

void EbookReaderViewModel::applyContainerSize(double width, double height)
{
    if (!m_model)
        return;
    const QSizeF area(width, height);
    m_pages->setArea(area);
    m_model->setFixedViewport(area);
    // Stored with each layout, so the settings handler compares against the key last applied.
    m_layoutKey = layoutKey(m_model->settings());
    // The permission is updated before isTwoUp() is asked below, so that the page size can follow
    // the new width.
    const bool allowed = width >= kTwoUpMinimumWidth;
    if (allowed != m_model->twoUpAllowed())
        m_model->setTwoUpAllowed(allowed);
    // Scroll mode lays its text out at the size of one page too: without it the book would have
    // no layout, and its place could be neither saved nor restored.
    const bool twoUp = m_model->settings().pageMode != EbookPageMode::scroll && m_model->isTwoUp();
    const QSizeF page = pageSizeFor(area, m_model->settings().margin, twoUp);
    m_model->updatePageSize(page.width(), page.height());
    // Comes last because the page origins depend on the area and page size set above.
    refresh();
}

void EbookReaderViewModel::turnPage(bool forward)
{
    if (m_model)
        m_model->turnPage(forward);
}

void EbookReaderViewModel::seek(double fraction)
{
    if (!m_model)
        return;
    // A fraction beyond either end, such as 1.2 from a drag, goes to the end of the book.
    m_model->goToFraction(std::clamp(fraction, 0.0, 1.0));
    refresh();
}

void EbookReaderViewModel::cancelLoading()
{
    if (m_model)
        m_model->cancelLoading();
}

void EbookReaderViewModel::dismissPanel()
{
    if (!m_model)
        return;
    m_model->setActivePanel(std::nullopt);
    m_model->updateOverlayPresented();
}

void EbookReaderViewModel::dismissSettings()
{
    if (!m_model)
        return;
    m_model->setShowSettings(false);
    m_model->updateOverlayPresented();
}

void EbookReaderViewModel::refresh()
{
    // The parts are brought up to date first, so whoever reacts to changed() reads their new
    // values.
    m_pages->refresh();
    m_footer->refresh();
    m_loading->refresh();
    m_bookInfo->refresh();
    emit changed();
}

} // namespace quorvel
