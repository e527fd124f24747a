/*
 * Turns a range selected in the laid-out chapter into source offsets, an excerpt and a window
 * rectangle, and keeps that as the one current selection for the highlight, copy, search, speech
 * and note actions. Those actions need a selection, and the ones that succeed clear it, so each
 * takes what it needs before clearing. An empty selection instead looks for a note at that spot
 * and shows it after a delay, through a coroutine that the next selection change or clear cancels.
 * Highlight style and colour outlive the selection, being written to the model's defaults.
 */
#include "Quorvel/features/reader/EbookSelectionController.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>

#include <algorithm>

namespace quorvel {

namespace {

// Tests that both ends are present, not that they are non-zero: a span starting at offset 0
// counts. Callers dereference both ends right after this check.
bool hasSpan(const czk::BookLocator &locator)
{
    return locator.start && locator.end;
}

} // namespace

EbookSelectionController::EbookSelectionController(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    if (!m_model)
        return;
    const platform::UserDefaults &defaults = m_model->defaults();
    // A stored value that does not parse falls back to underline here, and to red for the colour
    // below.
    m_style = czk::highlightStyleFromWire(kStyle.read(defaults)).value_or(czk::HighlightStyle::underline);
    m_color = czk::highlightColorFromWire(kColor.read(defaults)).value_or(czk::HighlightColor::red);
}

EbookSelectionController::~EbookSelectionController()
{
    cancelPreview();
}

void EbookSelectionController::setSelection(std::optional<EbookSelection> selection)
{
    if (m_selection == selection)
        return;
    // Stored before the signal goes out, so that a slot reading the selection back sees the new
    // value. The comparison above keeps an equal selection from signalling again.
    m_selection = std::move(selection);
    emit selectionChanged();
}

void EbookSelectionController::setNoteDraft(std::optional<EbookNoteDraft> draft)
{
    if (m_noteDraft == draft)
        return;
    m_noteDraft = std::move(draft);
    emit noteDraftChanged();
}

void EbookSelectionController::setNoteToPreview(std::optional<czk::BookAnnotation> note)
{
    if (m_noteToPreview == note)
        return;
    m_noteToPreview = std::move(note);
    emit noteToPreviewChanged();
}

// Cancels the wait as well as forgetting its token; a reset alone would let the sleeping coroutine
// go on and show its note.
void EbookSelectionController::cancelPreview()
{
    if (m_notePreviewTask)
        m_notePreviewTask->cancel();
    m_notePreviewTask.reset();
}

void EbookSelectionController::clearSelection()
{
    setSelection(std::nullopt);
    cancelPreview();
}

// Leaves a selection made in laid-out text alone, and unlike clearSelection does not touch a
// pending preview.
void EbookSelectionController::clearPDFSelection()
{
    if (m_selection && m_selection->pdfPageIndex)
        setSelection(std::nullopt);
}

std::optional<czk::BookAnnotation> EbookSelectionController::highlight(qint64 sourceStart, qint64 sourceEnd) const
{
    if (!m_model)
        return std::nullopt;
    for (const czk::BookAnnotation &annotation : m_model->annotations().visibleAnnotations()) {
        // Half-open ranges that overlap: a highlight over 10 to 20 matches a selection of 19 to
        // 25, but not one of 20 to 25, which only touches it. The first match in the store's order
        // is returned.
        if (annotation.type == czk::AnnotationType::highlight && hasSpan(annotation.locator) && *annotation.locator.start < sourceEnd &&
            sourceStart < *annotation.locator.end)
            return annotation;
    }
    return std::nullopt;
}

std::optional<QRectF> EbookSelectionController::selectionRect(const QQuickItem *pageItem, const EbookChapterLayout &layout, qint64 page,
                                                              EbookTextRange range)
{
    if (range.location < 0 || range.length <= 0 || range.end() > layout.text().size())
        return std::nullopt;
    // Unites the boxes of the range's pieces on this page: pieces spanning x 10 to 50 and x 0 to
    // 30 on two lines give one rectangle from x 0 to 50 over both lines. Without a piece, or
    // without a window to map into, there is no rectangle.
    QRectF bounds;
    for (const EbookChapterLayout::MarkPiece &piece : layout.markPieces(range, page))
        bounds = bounds.united(piece.box);
    if (bounds.isEmpty() || !pageItem || !pageItem->window())
        return std::nullopt;
    return pageItem->mapRectToItem(pageItem->window()->contentItem(), bounds);
}

void EbookSelectionController::textSelectionChanged(const QQuickItem *pageItem, const EbookChapterLayout &layout, qint64 page,
                                                    EbookTextRange selected)
{
    if (!m_model)
        return;
    // Only the pages of the chapter shown select (a stale page of another layout does not).
    if (m_model->layout(m_model->currentChapterIndex()) != &layout)
        return;
    // Nothing is selected, only a position given. Clearing comes first because it also cancels the
    // preview; the other way round it would cancel the one just scheduled.
    if (selected.length < 1) {
        clearSelection();
        schedulePreview(layout, selected.location);
        return;
    }
    cancelPreview();
    const std::optional<QRectF> rect = selectionRect(pageItem, layout, page, selected);
    if (!rect) {
        clearSelection();
        return;
    }
    // A selection that starts in the title line counts from the start of the body.
    const qint64 bodyStart = std::max<qint64>(selected.location - layout.titlePrefixLength(), 0);
    // Annotations are kept in source offsets, while the selection counts rendered characters,
    // title included. With a title prefix of 5, a selection at 12 of length 4 has its body start
    // at 7, and the source map is asked for 7 and 11.
    const qint64 start = layout.sourceMap().sourceOffset(bodyStart);
    const qint64 end = layout.sourceMap().sourceOffset(bodyStart + selected.length);
    // Both ends can map to the same source offset, which leaves no span to annotate.
    if (start >= end) {
        clearSelection();
        return;
    }
    // The excerpt is cut from the rendered text, so it uses the unshifted location. Line breaks
    // become spaces one for one.
    QString excerpt = layout.text().mid(selected.location, selected.length);
    excerpt.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setSelection(EbookSelection{m_model->currentChapterIndex(), selected, start, end, excerpt, *rect, highlight(start, end), std::nullopt});
}

void EbookSelectionController::schedulePreview(const EbookChapterLayout &layout, qint64 renderedLocation)
{
    cancelPreview();
    if (!m_model)
        return;
    const qint64 offset = layout.sourceMap().sourceOffset(std::max<qint64>(renderedLocation - layout.titlePrefixLength(), 0));
    for (const czk::BookAnnotation &annotation : m_model->annotations().visibleAnnotations()) {
        if (annotation.type != czk::AnnotationType::note || !hasSpan(annotation.locator))
            continue;
        // The end is exclusive: a note over 10 to 20 answers at 10 but not at 20. The first note
        // that holds the offset wins, even if others overlap it.
        if (*annotation.locator.start <= offset && offset < *annotation.locator.end) {
            platform::CancelToken token;
            // Stored before the coroutine starts, so that cancelPreview has the token for the
            // whole wait.
            m_notePreviewTask = token;
            previewLater(this, annotation, token);
            return;
        }
    }
}

// Takes the note and token by value and the controller as a QPointer, because the caller's
// references and the controller itself may be gone when the sleep ends.
QCoro::Task<void> EbookSelectionController::previewLater(QPointer<EbookSelectionController> self, czk::BookAnnotation note,
                                                         platform::CancelToken token)
{
    if (!self || !self->m_model)
        co_return;
    // This shared pointer keeps the clock alive across the wait, whatever happens to the model.
    const std::shared_ptr<platform::Clock> clock = self->m_model->clock();
    try {
        co_await clock->sleep(kNotePreviewDelaySeconds, token);
    } catch (...) {
        platform::logCaught("EbookSelectionController：等待预览笔记");
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    // The stored token is still this wait's own: a newer preview would have cancelled this one and
    // returned above.
    self->m_notePreviewTask.reset();
    self->setNoteToPreview(std::move(note));
}

void EbookSelectionController::setStyle(czk::HighlightStyle style)
{
    m_style = style;
    if (m_model)
        kStyle.write(m_model->defaults(), czk::wireValue(style));
    // Signals even when the style is unchanged, and shares its signal with setColor, so applying a
    // highlight emits it twice.
    emit styleChanged();
}

void EbookSelectionController::setColor(czk::HighlightColor color)
{
    m_color = color;
    if (m_model)
        kColor.write(m_model->defaults(), czk::wireValue(color));
    emit styleChanged();
}

void EbookSelectionController::applyHighlight(czk::HighlightStyle style, czk::HighlightColor color)
{
    if (!m_selection || !m_model)
        return;
    setStyle(style);
    setColor(color);
    // A copy, since clearSelection empties m_selection before the store is called.
    const EbookSelection chosen = *m_selection;
    clearSelection();
    m_model->annotations().addHighlight(chosen.sourceStart, chosen.sourceEnd, chosen.excerpt, style, color, chosen.pdfPageIndex);
}

void EbookSelectionController::applyHighlight(const QString &style, const QString &color)
{
    const std::optional<czk::HighlightStyle> parsedStyle = czk::highlightStyleFromWire(style);
    const std::optional<czk::HighlightColor> parsedColor = czk::highlightColorFromWire(color);
    // Both names must parse; one unknown name drops the request, leaving the selection and the
    // remembered style as they were.
    if (parsedStyle && parsedColor)
        applyHighlight(*parsedStyle, *parsedColor);
}

void EbookSelectionController::removeExistingHighlight()
{
    if (!m_selection || !m_selection->existingHighlight || !m_model)
        return;
    // Copied out because the annotation lives inside the selection that the next line discards.
    const czk::BookAnnotation existing = *m_selection->existingHighlight;
    clearSelection();
    m_model->annotations().deleteAnnotation(existing);
}

void EbookSelectionController::copySelection()
{
    if (!m_selection)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_selection->excerpt);
    clearSelection();
    if (m_model)
        m_model->showToast(UiText::key(QStringLiteral("已复制")), EbookToastKind::success);
}

std::optional<QUrl> EbookSelectionController::webSearchUrl(const QString &host, const QString &text)
{
    const QString query = text.trimmed();
    if (query.isEmpty() || host.isEmpty())
        return std::nullopt;
    // The text is one query value: "&", "=", "+" and "#" are encoded too, so it is searched as
    // typed and never read as more of the query or as a fragment.
    const QByteArray encoded = QUrl::toPercentEncoding(query);
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "a&b=c" arrives
    // as "a%26b%3Dc".
    QUrl url(QStringLiteral("https://%1/s?wd=").arg(host) + QString::fromLatin1(encoded), QUrl::StrictMode);
    // The parsed host must equal the given one, which refuses a setting that carries more than a
    // host, such as a port or a path.
    if (!url.isValid() || url.host() != host)
        return std::nullopt;
    return url;
}

void EbookSelectionController::searchSelectionOnWeb()
{
    if (!m_selection)
        return;
    const QString host = m_model ? kWebSearchHost.read(m_model->defaults()) : kDefaultWebSearchHost;
    const std::optional<QUrl> url = webSearchUrl(host, m_selection->excerpt);
    // Without a usable address the selection stays, as clearing happens only once there is
    // something to open.
    if (!url)
        return;
    clearSelection();
    QDesktopServices::openUrl(*url);
}

void EbookSelectionController::readAloudFromSelection()
{
    if (!m_selection || !m_model || m_selection->pdfPageIndex)
        return;
    // Speech starts from the rendered position, not the source offset that annotations use.
    const qint64 from = m_selection->renderedRange.location;
    clearSelection();
    m_model->ensureSpeech().start(from);
}

void EbookSelectionController::beginNewNote()
{
    if (!m_selection)
        return;
    // A new note carries a fresh id, no existing note's id, and the source span to attach to. The
    // draft is built before the selection it reads is cleared.
    setNoteDraft(EbookNoteDraft{QUuid::createUuid().toString(QUuid::WithoutBraces), std::nullopt, m_selection->excerpt,
                                std::pair{m_selection->sourceStart, m_selection->sourceEnd}, std::nullopt, QString(),
                                m_selection->pdfPageIndex});
    clearSelection();
}

void EbookSelectionController::beginEditingNote(const czk::BookAnnotation &note, const QString &contentHTML)
{
    // Editing fills both id fields with the note's own id and passes its locator in place of a
    // source span, so no selection is needed.
    setNoteDraft(EbookNoteDraft{note.id, note.id, note.excerpt, std::nullopt, note.locator, contentHTML, std::nullopt});
}

} // namespace quorvel
