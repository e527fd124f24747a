/*
 * Turns the state of a reader model into the values a view binds to: page rectangles, texts,
 * colours, loading progress and flags. Getters compute from the model when they are read, while
 * the container size, the layout key and the pair of pages on screen are kept here. Model signals
 * lead to refresh, which picks the left and right pages again and emits changed. A new container
 * size or a new layout key goes through applyContainerSize, which passes the page size to the
 * model before it refreshes. Without a model the getters give neutral defaults and the actions do
 * nothing to a book.
 */
#include "Quorvel/reader/EbookReaderViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/reader/EbookAnnotationStore.h"
#include "Quorvel/reader/EbookAutoTurnController.h"
#include "Quorvel/reader/EbookReaderModel.h"
#include "Quorvel/reader/EbookSpeechController.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Limits for sheetSizeFor: the reader's size less the inset, held between the minimum and the
// maximum of each direction.
constexpr double kSheetMaxWidth = 860;
constexpr double kSheetMinWidth = 520;
constexpr double kSheetWidthInset = 160;
constexpr double kSheetMaxHeight = 720;
constexpr double kSheetMinHeight = 380;
constexpr double kSheetHeightInset = 120;

} // namespace

// The four helper models are children of this object and are made even when the model is null, so
// the view can bind to them in either case. The selection popup takes the model's selection, which
// is why the null test is made here for it alone.
EbookReaderViewModel::EbookReaderViewModel(EbookReaderModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settingsPanel(new EbookSettingsPanelModel(model, this))
    , m_sidePanel(new EbookSidePanelModel(model, this))
    , m_selectionPopup(new EbookSelectionPopupModel(model ? &model->selection() : nullptr, this))
    , m_noteSheets(new EbookNoteSheetsModel(model, this))
{
    // The texts made here (the book's information, the error, the auto-turn step) read the new
    // language at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookReaderViewModel::changed);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookReaderViewModel::autoTurnChanged);
    // From here on the model is dereferenced. Without one, only the language connections above
    // exist.
    if (!m_model)
        return;
    // A note row closes the side panel and shows the note.
    m_sidePanel->setOpenNote([this](const czk::BookAnnotation &note) {
        if (!m_model)
            return;
        // The panel is closed and the overlay state recomputed before the viewer opens, so the
        // note does not open over a side panel that still counts as active.
        m_model->setActivePanel(std::nullopt);
        m_model->updateOverlayPresented();
        m_noteSheets->openViewer(note);
    });
    // The braces deduce a single element type, so a signal added to this list must have the same
    // signature as the others; one with other arguments needs its own connect.
    for (auto signal : {&EbookReaderModel::isLoadingChanged, &EbookReaderModel::errorMessageChanged, &EbookReaderModel::bookChanged,
                        &EbookReaderModel::loadProgressChanged, &EbookReaderModel::positionChanged, &EbookReaderModel::settingsChanged,
                        &EbookReaderModel::showSettingsChanged, &EbookReaderModel::activePanelChanged, &EbookReaderModel::toastChanged,
                        &EbookReaderModel::twoUpAllowedChanged, &EbookReaderModel::modelChanged, &EbookReaderModel::assetsChanged})
        connect(m_model, signal, this, &EbookReaderViewModel::refresh);
    // A new layout key (size, family, spacing, margin, mode, columns) lays the pages out again.
    connect(m_model, &EbookReaderModel::settingsChanged, this, [this] {
        // Changes outside the key, such as theme or brightness, stop here and need only the
        // refresh connected above. An empty reader size means that no container size has arrived
        // yet, and the first call of applyContainerSize will lay out with the settings of that
        // time.
        if (m_model && layoutKey(m_model->settings()) != m_layoutKey && !m_readerSize.isEmpty())
            applyContainerSize(m_readerSize.width(), m_readerSize.height());
    });
    // Records the starting key, so that the first settings change is compared with the real
    // settings and not with an empty string.
    m_layoutKey = layoutKey(m_model->settings());
    connect(&m_model->autoTurn(), &EbookAutoTurnController::stateChanged, this, &EbookReaderViewModel::autoTurnChanged);
    connect(&m_model->autoTurn(), &EbookAutoTurnController::speedChanged, this, &EbookReaderViewModel::autoTurnChanged);
    // A failed annotation call is told once, as a failure toast.
    EbookAnnotationStore &store = m_model->annotations();
    connect(&store, &EbookAnnotationStore::lastErrorChanged, this, [this, &store] {
        // Clearing the error below may emit this signal again; the nested call then finds no error
        // and ends here.
        if (!m_model || !store.lastError())
            return;
        // The text is copied before the store is cleared, since the optional it comes from no
        // longer holds it afterwards.
        const QString message = *store.lastError();
        store.clearLastError();
        m_model->showToast(UiText::key(message), EbookToastKind::failure);
    });
    // The window makes read-aloud with the reader; its bar follows its state.
    connect(&m_model->ensureSpeech(), &EbookSpeechController::stateChanged, this, &EbookReaderViewModel::speechChanged);
}

// May be null even with a model, so callers test the result, as speechBarShown does.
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
    return m_model ? quorvel::textColor(m_model->settings().theme) : QColor(Qt::black);
}

// Gives the size of one page, not of the spread. With two pages the gutter is taken off before
// halving: an area 1000 wide with margins of 50 and a gutter of 40 leaves 860, so 430 for each
// page. The minimums apply last and per page, so in a very small area the pages can be larger than
// the space there is.
QSizeF EbookReaderViewModel::pageSizeFor(QSizeF area, EbookMargin margin, bool twoUp)
{
    double width = area.width() - 2 * horizontalMargin(margin) - (twoUp ? kGutter : 0);
    if (twoUp)
        width /= 2;
    const double height = area.height() - kPageTopSpace - kPageBottomSpace;
    return {std::max(width, kMinimumPageWidth), std::max(height, kMinimumPageHeight)};
}

// A reader of 1000 by 700 gives a sheet of 840 by 580; one of 1400 by 900 reaches the maximum, 860
// by 720. At 600 by 400 the insets would leave 440 by 280, so the minimum of 520 by 380 is used.
// The minimum does not look at the reader, so below that size the sheet is larger than the reader.
QSizeF EbookReaderViewModel::sheetSizeFor(QSizeF reader)
{
    return {std::min(kSheetMaxWidth, std::max(kSheetMinWidth, reader.width() - kSheetWidthInset)),
            std::min(kSheetMaxHeight, std::max(kSheetMinHeight, reader.height() - kSheetHeightInset))};
}

// Centres the page or spread and returns where its left and right pages start. In a width of 1000,
// two pages of 400 with a gutter of 40 take 840, so they start at 80 and 520. Content wider than
// the reader starts at 0 instead of at a negative place.
std::pair<double, double> EbookReaderViewModel::spreadOrigins(double width, double leftWidth, std::optional<double> rightWidth,
                                                              double gutter, bool twoUp)
{
    // A missing right page is counted at the left page's width, so a left page standing alone
    // stays where it would be in a full spread.
    const double extra = twoUp ? rightWidth.value_or(leftWidth) + gutter : 0;
    const double x0 = std::max((width - (leftWidth + extra)) * 0.5, 0.0);
    return {x0, x0 + leftWidth + gutter};
}

// Two boxes leave the fixed gutter around the middle and the inset at the outer edges: the left
// one ends half a gutter before the centre and the right one starts half a gutter after it.
std::pair<QRectF, QRectF> EbookReaderViewModel::fixedPageBoxes(QSizeF size, bool twoPages)
{
    const double w = size.width();
    const double h = size.height();
    // Before the reader has a size both rectangles are null, which avoids negative widths.
    if (w <= 0 || h <= 0)
        return {};
    if (twoPages) {
        const double pageWidth = (w - kFixedGutter) * 0.5 - kFixedInset;
        return {QRectF(kFixedInset, kFixedInset, pageWidth, h - 2 * kFixedInset),
                QRectF(0.5 * w + 0.5 * kFixedGutter, kFixedInset, pageWidth, h - 2 * kFixedInset)};
    }
    // A single page is three quarters as wide as the full height, so 600 for a height of 800,
    // unless the reader less its insets is narrower. Only the width gives way then; the height
    // stays the same.
    const double pageWidth = std::min(0.75 * h, w - 2 * kFixedInset);
    return {QRectF((w - pageWidth) * 0.5, kFixedInset, pageWidth, h - 2 * kFixedInset), QRectF()};
}

// Holds just the settings that move text, so two settings with equal keys need no new layout. The
// font size is written with one decimal: 16 and 16.04 both give 16.0 and count as the same. A new
// setting that affects layout must be added here, or changing it will not lay the pages out again.
QString EbookReaderViewModel::layoutKey(const EbookSettings &settings)
{
    return QStringList{QString::number(settings.fontSize, 'f', 1), toRaw(settings.fontFamily), toRaw(settings.lineSpacing),
                       toRaw(settings.margin), toRaw(settings.pageMode), toRaw(settings.columns)}
        .join(QLatin1Char('-'));
}

// Page 3 of 8 gives 37.5%. A total of 0 or 1 divides by 1, so an empty book causes no division by
// zero.
QString EbookReaderViewModel::percentFor(qint64 current, qint64 total)
{
    const double fraction = double(current) / double(total < 2 ? 1 : total);
    return QString::asprintf("%.1f%%", fraction * 100);
}

QColor EbookReaderViewModel::paperColor() const
{
    return m_model ? quorvel::paperColor(m_model->settings().theme) : QColor(Qt::white);
}

// Brightness is a percentage: 70 gives a dimming of 0.3, and values of 100 or more give none.
double EbookReaderViewModel::dimming() const
{
    return m_model ? std::clamp((100 - m_model->settings().brightness) / 100, 0.0, 1.0) : 0;
}

// The kind of book comes before the page mode, so a PDF or an image book keeps its own host even
// when the settings say scroll. refresh compares this result with "text", so the names must stay
// the same in both places.
QString EbookReaderViewModel::pageHost() const
{
    if (!m_model)
        return QStringLiteral("text");
    if (m_model->pdfDoc())
        return QStringLiteral("pdf");
    if (m_model->imageBook())
        return QStringLiteral("image");
    return m_model->settings().pageMode == EbookPageMode::scroll ? QStringLiteral("scroll") : QStringLiteral("text");
}

bool EbookReaderViewModel::showsArrows() const
{
    if (!m_model)
        return false;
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

double EbookReaderViewModel::pageWidth() const
{
    return m_model ? m_model->pageSize().width() : 0;
}

double EbookReaderViewModel::pageHeight() const
{
    return m_model ? m_model->pageSize().height() : 0;
}

bool EbookReaderViewModel::rightToLeft() const
{
    return m_model && m_model->document() && m_model->document()->rightToLeft;
}

double EbookReaderViewModel::leftX() const
{
    return pageOrigins().first;
}

double EbookReaderViewModel::rightX() const
{
    return pageOrigins().second;
}

// Uses the pages chosen by the last refresh and the size from the last applyContainerSize.
std::pair<double, double> EbookReaderViewModel::pageOrigins() const
{
    const bool twoUp = m_model && m_model->isTwoUp();
    // A spread's last page alone keeps the slot it has beside its neighbour: the right one in a
    // book read left to right, the left one in a book read right to left.
    const bool leftSlot = m_left || (twoUp && rightToLeft());
    // Read right to left, a lone page is held in m_right while the left slot still counts at full
    // width. With a reader of 1000, pages of 400 and a gutter of 40, it therefore starts at 520,
    // as it would beside a neighbour.
    const std::optional<double> right = m_right ? std::optional(pageWidth()) : std::nullopt;
    return spreadOrigins(m_readerSize.width(), leftSlot ? pageWidth() : 0, right, twoUp ? kGutter : 0, twoUp);
}

QString EbookReaderViewModel::pageNumberText() const
{
    const auto [current, total] = m_model ? m_model->bookProgress() : std::pair<qint64, qint64>{1, 1};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第%lld页 / 共%lld页"), current, total);
}

QString EbookReaderViewModel::remainingText() const
{
    return m_model ? m_model->pagesLeftInChapterText() : QString();
}

QString EbookReaderViewModel::percentText() const
{
    const auto [current, total] = m_model ? m_model->bookProgress() : std::pair<qint64, qint64>{1, 1};
    return percentFor(current, total);
}

double EbookReaderViewModel::fraction() const
{
    const auto [current, total] = m_model ? m_model->bookProgress() : std::pair<qint64, qint64>{1, 1};
    return double(current) / double(total < 2 ? 1 : total);
}

// Rows whose value may be missing are either left out or shown with a dash, so the number of rows
// varies from book to book.
QList<EbookReaderViewModel::InfoRow> EbookReaderViewModel::bookInfoRows(const EbookReaderModel &model)
{
    const auto label = [](const char *key) { return czk::AppLanguageBundle::localized(QString::fromUtf8(key)); };
    const QString none = QStringLiteral("\u2014");
    const std::optional<czk::BookFileInfo> &server = model.serverFile();
    // Times are seconds since the epoch, read as UTC; a value below 1 means no time is known and
    // gives the dash.
    const auto time = [&](qint64 seconds) {
        return seconds < 1 ? none : formatDateTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    };
    QList<InfoRow> rows{{label("格式"), model.formatLabel()}};
    if (model.document() && model.document()->metadata.author && !model.document()->metadata.author->isEmpty())
        rows.append({label("作者"), *model.document()->metadata.author});
    // The server's size comes first; the local item's size stands in when there is no server
    // record.
    rows.append({label("大小"), formatFileSize(server ? server->fileSize : model.item().size)});
    if (server) {
        if (!server->fileSha1.isEmpty())
            rows.append({QStringLiteral("SHA1"), server->fileSha1});
        if (!server->path.isEmpty())
            rows.append({label("位置"), server->path.join(QStringLiteral(" / "))});
        rows.append({label("创建时间"), time(server->createTime)});
        rows.append({label("修改时间"), time(server->updateTime)});
        // Unlike the two times above, an unknown last opening drops its row instead of showing a
        // dash.
        if (server->lastOpenTime >= 1)
            rows.append({label("上次打开"), time(server->lastOpenTime)});
    } else if (!model.assetsAvailable()) {
        rows.append({label("提示"), label("阅读资产暂不可用，仅显示本地信息")});
    }
    rows.append({label("章节数"), model.document() ? QString::number(model.document()->chapters.size()) : none});
    return rows;
}

bool EbookReaderViewModel::autoTurnRunning() const
{
    return m_model && m_model->autoTurn().isRunning();
}

bool EbookReaderViewModel::autoTurnPaused() const
{
    return m_model && m_model->autoTurn().isPaused();
}

int EbookReaderViewModel::autoTurnSpeed() const
{
    return m_model ? int(m_model->autoTurn().speed()) : int(EbookAutoTurnController::kDefaultSpeed);
}

// Rounds to a whole step and then holds it within the controller's limits. Infinite and NaN values
// are refused first, because clamping does not remove NaN and converting it to an integer is
// undefined.
void EbookReaderViewModel::setAutoTurnSpeed(double speed)
{
    if (!m_model || !std::isfinite(speed))
        return;
    const double clamped = std::clamp(std::round(speed), double(EbookAutoTurnController::kMinSpeed), double(EbookAutoTurnController::kMaxSpeed));
    m_model->autoTurn().setSpeed(qint64(clamped));
}

QString EbookReaderViewModel::autoTurnSpeedText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 档"), qint64(autoTurnSpeed()));
}

void EbookReaderViewModel::toggleAutoTurnPause()
{
    if (m_model)
        m_model->autoTurn().togglePause();
}

void EbookReaderViewModel::stopAutoTurn()
{
    if (m_model)
        m_model->autoTurn().stop();
}

void EbookReaderViewModel::setShowBookInfo(bool show)
{
    if (setIfChanged(m_showBookInfo, show))
        emit changed();
}

QString EbookReaderViewModel::bookInfoTitle() const
{
    if (!m_model)
        return {};
    return stripLineBreaks(m_model->serverFile() ? m_model->serverFile()->fileName : m_model->item().name);
}

QVariantList EbookReaderViewModel::bookInfoRowList() const
{
    QVariantList list;
    if (!m_model)
        return list;
    for (const InfoRow &row : bookInfoRows(*m_model))
        list.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return list;
}

// A strip of 700 in a reader of 1000 starts at 150. A strip wider than the reader gets a negative
// start and so stays centred. An image book without a strip size falls through to the ordinary
// page boxes.
QRectF EbookReaderViewModel::fixedLeftRect() const
{
    // A strip stands at its width over the screen's height; the page item shows the part read.
    if (m_model && m_model->imageBook()) {
        if (const std::optional<QSizeF> strip = m_model->stripSize())
            return QRectF((m_readerSize.width() - strip->width()) / 2, EbookReaderModel::kStripInset, strip->width(),
                          std::max(m_readerSize.height() - 2 * EbookReaderModel::kStripInset, 0.0));
    }
    return fixedPageBoxes(m_readerSize, hasFixedRight()).first;
}

int EbookReaderViewModel::fixedPage() const
{
    return m_model ? int(m_model->currentPageInChapter()) : 0;
}

// Page indexes count from zero here: with 9 pages, index 6 has a right neighbour, but index 8 does
// not, as 8 + 1 is not below 9. That last page then gets the single, centred box.
bool EbookReaderViewModel::hasFixedRight() const
{
    if (!m_model || !m_model->isFixedLayout() || !m_model->isTwoUp())
        return false;
    return m_model->currentPageInChapter() + 1 < m_model->pageCountOfCurrentChapter();
}

bool EbookReaderViewModel::isLoading() const
{
    return m_model && m_model->isLoading();
}

// A total below 1 counts as unknown. loadFraction and loadBytesText dereference the progress only
// after this test, which also keeps the division from meeting zero.
bool EbookReaderViewModel::loadHasTotal() const
{
    return m_model && m_model->loadProgress() && m_model->loadProgress()->second >= 1;
}

double EbookReaderViewModel::loadFraction() const
{
    if (!loadHasTotal())
        return 0;
    const auto [done, total] = *m_model->loadProgress();
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

QString EbookReaderViewModel::loadBytesText() const
{
    if (!loadHasTotal())
        return {};
    const auto [done, total] = *m_model->loadProgress();
    return formatFileSize(done) + QStringLiteral(" / ") + formatFileSize(total);
}

// An error is held back while a load is running. errorText relies on this test for both the model
// and the message being there.
bool EbookReaderViewModel::showsError() const
{
    return m_model && !m_model->isLoading() && m_model->errorMessage().has_value();
}

QString EbookReaderViewModel::errorText() const
{
    // The message is a key of the tables when it has an entry there, and shown as it is
    // otherwise; it is never a format.
    return showsError() ? czk::AppLanguageBundle::localized(*m_model->errorMessage()) : QString();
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

// The order matters: the viewport and the two-page permission are set before isTwoUp is asked, and
// the page size, which depends on the answer, comes after.
void EbookReaderViewModel::applyContainerSize(double width, double height)
{
    if (!m_model)
        return;
    m_readerSize = QSizeF(width, height);
    m_model->setFixedViewport(m_readerSize);
    // Stored before the layout, so later settings changes are compared with the key these pages
    // were laid out for.
    m_layoutKey = layoutKey(m_model->settings());
    const bool allowed = width >= kTwoUpMinimumWidth;
    if (allowed != m_model->twoUpAllowed())
        m_model->setTwoUpAllowed(allowed);
    // Scroll mode lays its text out at the size of one page too: without it the book would have
    // no layout, and its place could be neither saved nor restored.
    const bool twoUp = m_model->settings().pageMode != EbookPageMode::scroll && m_model->isTwoUp();
    const QSizeF page = pageSizeFor(m_readerSize, m_model->settings().margin, twoUp);
    m_model->updatePageSize(page.width(), page.height());
    refresh();
}

// Does not refresh here, unlike seek; the view follows through the model signals connected in the
// constructor.
void EbookReaderViewModel::turnPage(bool forward)
{
    if (m_model)
        m_model->turnPage(forward);
}

void EbookReaderViewModel::seek(double fraction)
{
    if (!m_model)
        return;
    m_model->goToFraction(std::clamp(fraction, 0.0, 1.0));
    refresh();
}

void EbookReaderViewModel::cancelLoading()
{
    if (m_model)
        m_model->cancelLoading();
}

// The overlay state is recomputed after the panel is cleared, so that it sees the panel as closed.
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

// Picks the pages to draw and tells the view. In a spread read right to left, with page 4 current
// and page 5 second, the swap puts 5 on the left and 4 on the right.
void EbookReaderViewModel::refresh()
{
    // Both are cleared first, so a change to the scroll, PDF or image host leaves no old text
    // pages behind.
    m_left.reset();
    m_right.reset();
    if (m_model && pageHost() == QStringLiteral("text")) {
        if (const auto page = m_model->currentPage())
            m_left = std::pair{int(page->chapter), int(page->page)};
        if (const auto page = m_model->secondPage())
            m_right = std::pair{int(page->chapter), int(page->page)};
        // Read right to left, a spread begins on the right.
        if (rightToLeft() && m_model->isTwoUp())
            std::swap(m_left, m_right);
    }
    // Emitted even when the pages are the same, since the getters also depend on settings,
    // progress and errors that may have changed.
    emit changed();
}

} // namespace quorvel
