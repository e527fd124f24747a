/*
 * Turns the annotation store's list of one kind into the texts, colours and row maps that a side
 * panel tab binds to, and passes clicks on the tab back to the store, the reader model or the note
 * callback. No list is cached here: the getters read the store when called, and the one signal
 * changed makes QML read them again. Clicks arrive as row indexes, which are checked against the
 * current list before use. The reader model is held by a guarded pointer, so once it is gone the
 * getters answer from an empty list and the actions on it do nothing.
 */
#include "Quorvel/features/reader/EbookAnnotationPanelModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookHighlightColors.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/EbookSidePanelModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QDateTime>
#include <QQuickItem>
#include <QVariantMap>

namespace quorvel {

namespace {

// A value outside the six colours falls past the switch and gives an empty name.
QString colorName(czk::HighlightColor color)
{
    switch (color) {
    case czk::HighlightColor::red: return localized("红色");
    case czk::HighlightColor::orange: return localized("橙色");
    case czk::HighlightColor::yellow: return localized("黄色");
    case czk::HighlightColor::green: return localized("绿色");
    case czk::HighlightColor::blue: return localized("蓝色");
    case czk::HighlightColor::purple: return localized("紫色");
    }
    return {};
}

QString styleName(czk::HighlightStyle style)
{
    switch (style) {
    case czk::HighlightStyle::background: return localized("背景");
    case czk::HighlightStyle::underline: return localized("下划线");
    case czk::HighlightStyle::wavy: return localized("波浪线");
    }
    return {};
}

QString pageLabel(const czk::BookAnnotation &annotation)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 页"), annotation.pageNo);
}

// A row whose chapter has no title is titled by its page, so it still has something to show.
QString titleOf(const czk::BookAnnotation &annotation)
{
    return annotation.chapterTitle.isEmpty() ? pageLabel(annotation) : annotation.chapterTitle;
}

// How a highlight's excerpt is marked in the list: a wavy highlight by a dotted underline.
QString decorationOf(const czk::BookAnnotation &annotation)
{
    // Notes, bookmarks and highlights without a colour get no decoration. A coloured highlight
    // without a style counts as background, the same default that colorAndStyleLabel uses.
    if (annotation.type != czk::AnnotationType::highlight || !annotation.color)
        return {};
    switch (annotation.style.value_or(czk::HighlightStyle::background)) {
    case czk::HighlightStyle::underline: return QStringLiteral("underline");
    case czk::HighlightStyle::wavy: return QStringLiteral("dotted");
    case czk::HighlightStyle::background: return QStringLiteral("background");
    }
    return {};
}

} // namespace

EbookAnnotationPanelModel::EbookAnnotationPanelModel(EbookReaderModel *model, std::function<void(const czk::BookAnnotation &)> openNote,
                                                     QObject *parent)
    : QObject(parent), m_model(model), m_openNote(std::move(openNote))
{
    // Without a model nothing is connected and the panel stays empty.
    if (!m_model)
        return;
    // The store reports changes of lists, counts, keywords and loading; the reader model reports
    // whether assets can be used, which the empty title and hint depend on.
    connect(&m_model->annotations(), &EbookAnnotationStore::annotationsChanged, this, &EbookAnnotationPanelModel::changed);
    connect(m_model, &EbookReaderModel::assetsChanged, this, &EbookAnnotationPanelModel::changed);
}

void EbookAnnotationPanelModel::setType(czk::AnnotationType type)
{
    if (!setIfChanged(m_type, type))
        return;
    // The pending delete belongs to a row of the former tab, so it is dropped with it. An alert
    // that is already open holds its own copy of the annotation and still acts on that one.
    m_pendingDelete.reset();
    emit changed();
}

void EbookAnnotationPanelModel::setTypeRaw(const QString &raw)
{
    // A word that maps to no kind leaves the current tab in place.
    if (const std::optional<czk::AnnotationType> type = czk::annotationTypeFromWire(raw))
        setType(*type);
}

void EbookAnnotationPanelModel::setAccent(QColor accent)
{
    // The accent is written into the marked texts of the rows, so a new one has to make QML build
    // the rows again.
    if (setIfChanged(m_accent, accent))
        emit changed();
}

const QList<czk::BookAnnotation> &EbookAnnotationPanelModel::list() const
{
    // The function returns a reference, so the case without a model needs an empty list that
    // outlives the call.
    static const QList<czk::BookAnnotation> none;
    return m_model ? m_model->annotations().list(m_type) : none;
}

// Gives a copy, because the store may replace its list while a dialog or a request still uses the
// annotation. An index of -1 or one past the end, as a view may send after the list shrank, gives
// no value.
std::optional<czk::BookAnnotation> EbookAnnotationPanelModel::row(int index) const
{
    const QList<czk::BookAnnotation> &rows = list();
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    return rows.at(index);
}

QString EbookAnnotationPanelModel::placeholder() const
{
    switch (m_type) {
    case czk::AnnotationType::highlight: return QStringLiteral("搜索划线内容…");
    case czk::AnnotationType::note: return QStringLiteral("搜索记事内容…");
    // The bookmark tab shows no search field and so needs no text for one.
    case czk::AnnotationType::bookmark: break;
    }
    return {};
}

QString EbookAnnotationPanelModel::countText() const
{
    // The store's count is the total the service told, which can exceed the rows loaded so far:
    // with 20 rows loaded of 57, the line says 57. The number of loaded rows stands in until a
    // total is known.
    qint64 count = list().size();
    if (m_model) {
        if (const std::optional<qint64> total = m_model->annotations().count(m_type))
            count = *total;
    }
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 条"), count);
}

QString EbookAnnotationPanelModel::colorAndStyleLabel(const czk::BookAnnotation &annotation)
{
    return colorName(annotation.color.value_or(czk::HighlightColor::red)) + QStringLiteral(" · ") +
           styleName(annotation.style.value_or(czk::HighlightStyle::background));
}

QString EbookAnnotationPanelModel::shownExcerpt(const czk::BookAnnotation &annotation)
{
    const bool note = annotation.type == czk::AnnotationType::note;
    // The quotation marks go on after the cut, so they do not count towards the limit and the
    // closing one cannot be cut away.
    QString text = cutToCharacters(annotation.excerpt, note ? kNoteExcerptCharacters : kExcerptCharacters);
    if (annotation.type != czk::AnnotationType::bookmark)
        text = QStringLiteral("“") + text + QStringLiteral("”");
    return text;
}

// Builds one map per annotation. Keys that do not apply to a row are left out rather than set
// empty: a bookmark has a title but no badge, and a row without an excerpt has no decoration keys.
QVariantList EbookAnnotationPanelModel::rows() const
{
    const QString keyword = m_model ? m_model->annotations().keyword(m_type) : QString();
    QVariantList shown;
    for (const czk::BookAnnotation &annotation : list()) {
        const bool note = annotation.type == czk::AnnotationType::note;
        QVariantMap row{{QStringLiteral("id"), annotation.id}, {QStringLiteral("isNote"), note}};
        if (annotation.type == czk::AnnotationType::bookmark) {
            row[QStringLiteral("title")] = keywordHighlighted(titleOf(annotation), keyword, m_accent);
            // The page label of a bookmark is not marked for the keyword, but the other kinds'
            // footers are rich text, so it is escaped here to be shown by the same means.
            row[QStringLiteral("footer")] = pageLabel(annotation).toHtmlEscaped();
        } else {
            row[QStringLiteral("badge")] = note ? QStringLiteral("记事") : QStringLiteral("划线");
            row[QStringLiteral("badgeAsset")] = note ? QStringLiteral("client_note") : QStringLiteral("client_pen_underline");
            // The badge of a highlight takes the accent, not the highlight's own colour; that one
            // goes into decorationColor.
            row[QStringLiteral("badgeColor")] = note ? noteDecorationColor() : m_accent;
            if (!note)
                row[QStringLiteral("styleLabel")] = colorAndStyleLabel(annotation);
            row[QStringLiteral("footer")] =
                keywordHighlighted(titleOf(annotation) + QStringLiteral(" · ") + pageLabel(annotation), keyword, m_accent);
        }
        if (!annotation.excerpt.isEmpty()) {
            row[QStringLiteral("excerpt")] = keywordHighlighted(shownExcerpt(annotation), keyword, m_accent);
            row[QStringLiteral("decoration")] = decorationOf(annotation);
            row[QStringLiteral("decorationColor")] = highlightColor(annotation.color.value_or(czk::HighlightColor::red));
        }
        // The ellipsis is added before the marking, so it passes through the same conversion to
        // rich text as the preview itself.
        if (note && !annotation.contentPreview.isEmpty())
            row[QStringLiteral("preview")] = keywordHighlighted(
                annotation.contentPreview + (annotation.contentTruncated ? QStringLiteral("…") : QString()), keyword, m_accent);
        // updatedTime counts seconds since the epoch, not milliseconds.
        row[QStringLiteral("date")] = formatDateTime(QDateTime::fromSecsSinceEpoch(annotation.updatedTime, Qt::UTC));
        shown.append(row);
    }
    return shown;
}

bool EbookAnnotationPanelModel::loadingMore() const
{
    // A load into an empty list is the first page and does not count as more. A reload that keeps
    // its rows on show does count.
    return m_model && m_model->annotations().isLoading(m_type) && !list().isEmpty();
}

QString EbookAnnotationPanelModel::emptyAsset() const
{
    // A keyword is checked before the kind, because an empty list then means a search without a
    // match.
    if (m_model && !m_model->annotations().keyword(m_type).isEmpty())
        return QStringLiteral("client_search");
    switch (m_type) {
    case czk::AnnotationType::bookmark: return QStringLiteral("client_bookmark_add");
    case czk::AnnotationType::highlight: return QStringLiteral("client_pen_underline");
    case czk::AnnotationType::note: return QStringLiteral("client_note");
    }
    return {};
}

QString EbookAnnotationPanelModel::emptyTitle() const
{
    // A search outranks missing assets: with a keyword set, the title speaks of no match even when
    // the assets are unavailable. emptyHint keeps the same order, so that title and hint agree.
    const bool searched = m_model && !m_model->annotations().keyword(m_type).isEmpty();
    if (!searched && m_model && !m_model->assetsAvailable())
        return QStringLiteral("阅读资产暂不可用");
    switch (m_type) {
    case czk::AnnotationType::bookmark: return searched ? QStringLiteral("未找到匹配的书签") : QStringLiteral("暂无书签");
    case czk::AnnotationType::highlight: return searched ? QStringLiteral("未找到匹配的划线") : QStringLiteral("暂无划线");
    case czk::AnnotationType::note: return searched ? QStringLiteral("未找到匹配的记事") : QStringLiteral("暂无记事");
    }
    return {};
}

QString EbookAnnotationPanelModel::emptyHint() const
{
    const bool searched = m_model && !m_model->annotations().keyword(m_type).isEmpty();
    if (searched)
        return QStringLiteral("试试其他关键词");
    // Without assets the hints on how to add an annotation could not be followed, so none is
    // shown.
    if (m_model && !m_model->assetsAvailable())
        return {};
    switch (m_type) {
    case czk::AnnotationType::bookmark: return QStringLiteral("在工具栏点书签图标为当前页添加");
    case czk::AnnotationType::highlight: return QStringLiteral("选中文字后在气泡里选择颜色");
    case czk::AnnotationType::note: return QStringLiteral("选中文字后点「记事」");
    }
    return {};
}

void EbookAnnotationPanelModel::submitKeyword(const QString &keyword)
{
    // The store keeps one keyword per kind, so a search among the notes leaves the highlights
    // unfiltered.
    if (m_model)
        m_model->annotations().setKeyword(keyword, m_type);
}

void EbookAnnotationPanelModel::clearKeyword()
{
    // An empty keyword counts as no search in the empty state, and the store reads the list again
    // from its first page.
    submitKeyword(QString());
}

void EbookAnnotationPanelModel::rowShown(int index)
{
    const QList<czk::BookAnnotation> &rows = list();
    // With 20 rows, index 19 asks for the next page and the others do nothing. The same row may
    // come into view repeatedly: the store ignores the call while it is loading or has no further
    // page.
    if (m_model && index >= 0 && index < rows.size() && rows.at(index).id == rows.last().id)
        m_model->annotations().loadMoreIfNeeded(m_type);
}

// The move comes first, so that positionDidChange works on the new place, and the overlay is
// updated last, when the active panel is already cleared.
void EbookAnnotationPanelModel::jump(const czk::BookAnnotation &annotation)
{
    if (!m_model)
        return;
    // The panel closes even when the place cannot be found yet.
    m_model->navigate(annotation.locator);
    m_model->positionDidChange();
    m_model->setActivePanel(std::nullopt);
    m_model->updateOverlayPresented();
}

void EbookAnnotationPanelModel::openRow(int index)
{
    const std::optional<czk::BookAnnotation> annotation = row(index);
    if (!annotation)
        return;
    if (annotation->type == czk::AnnotationType::note) {
        // A note is opened instead of jumped to, and without a callback the click does nothing.
        if (m_openNote)
            m_openNote(*annotation);
        return;
    }
    jump(*annotation);
}

// Jumps for notes too, which openRow does not do.
void EbookAnnotationPanelModel::locateRow(int index)
{
    if (const std::optional<czk::BookAnnotation> annotation = row(index))
        jump(*annotation);
}

void EbookAnnotationPanelModel::viewNote(int index)
{
    // Rows of other kinds are ignored, so the callback receives notes only.
    const std::optional<czk::BookAnnotation> annotation = row(index);
    if (annotation && annotation->type == czk::AnnotationType::note && m_openNote)
        m_openNote(*annotation);
}

void EbookAnnotationPanelModel::editNote(int index)
{
    const std::optional<czk::BookAnnotation> annotation = row(index);
    if (!annotation || !m_model)
        return;
    // The coroutine captures nothing and takes its data as parameters: parameters live in its
    // frame, while captures would be gone with the lambda when this function returns.
    auto edit = [](QPointer<EbookReaderModel> model, czk::BookAnnotation note) -> QCoro::Task<void> {
        const std::optional<czk::NoteDetail> detail = co_await model->annotations().noteDetail(note.id);
        // The reader may have been closed while the note was fetched.
        if (!model)
            co_return;
        // The row's note, with the whole content when it came.
        model->selection().beginEditingNote(note, detail ? detail->content : QString());
    };
    // Letting go of the task does not stop the coroutine; QCoro runs it on to its end.
    auto task = edit(m_model, *annotation);
    Q_UNUSED(task);
}

void EbookAnnotationPanelModel::requestDelete(int index, QQuickItem *from)
{
    const std::optional<czk::BookAnnotation> annotation = row(index);
    SheetHost *host = from ? SheetHost::of(from->window()) : nullptr;
    // A delete still pending blocks the next request, so a second click does not put another alert
    // over the first.
    if (!annotation || !host || !m_model || m_pendingDelete)
        return;
    // Set before the coroutine starts, so pendingDelete is already true when the alert appears.
    m_pendingDelete = annotation;
    emit changed();
    auto ask = [](QPointer<EbookAnnotationPanelModel> self, QPointer<EbookReaderModel> model, SheetHost *host,
                  czk::BookAnnotation annotation) -> QCoro::Task<void> {
        // The annotation's own text goes in verbatim, as it is no string-table key. A note without
        // an excerpt is recognised by its content preview.
        const Alert alert{UiText::key("确定要删除这条标注吗？"),
                          UiText::verbatim(annotation.excerpt.isEmpty() ? annotation.contentPreview : annotation.excerpt),
                          {{UiText::key("取消")}, {UiText::key("删除"), true, true}}};
        const std::optional<int> answer = co_await presentAlert(*host, alert);
        // Either answer ends the pending state, and before the deletion is awaited, so another row
        // can be asked about while the service works.
        if (self) {
            self->m_pendingDelete.reset();
            emit self->changed();
        }
        // The answer is the button's index: 0 is cancel, 1 is delete, and no answer equals
        // neither. The panel is not needed here, so a confirmed deletion goes on after it has
        // closed.
        if (answer == 1 && model)
            co_await model->annotations().deleteAnnotation(annotation);
    };
    auto task = ask(this, m_model, host, *annotation);
    Q_UNUSED(task);
}

} // namespace quorvel
