/*
 * Shapes the reader model's contents, search state and tabs into lists of maps for QML, and passes
 * the panel's actions back to the model. The lists are computed anew at each read, and the model's
 * signals are gathered into one changed() that makes the bindings read again. Rows, hits and chips
 * are addressed by index, so an index coming back from the view must refer to the order last
 * delivered. Listing a book's contents waits for contentsReady(), because reading them too early
 * could load every chapter on the calling thread. Jumps from a contents row or a search hit end in
 * closePanel().
 */
#include "Quorvel/features/reader/EbookSidePanelModel.h"

#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "CoreZarnKit/support/KeywordMatcher.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <cmath>

namespace quorvel {

namespace {

// Entry A with children B and C, followed by D, comes out as A, B, C, D. The appended copies still
// hold their children, so users of the flat list must not descend into them again.
void flatten(const QList<czk::TocNode> &nodes, QList<czk::TocNode> &into)
{
    for (const czk::TocNode &node : nodes) {
        into.append(node);
        flatten(node.children, into);
    }
}

QString titleOf(ReaderPanel panel)
{
    switch (panel) {
    case ReaderPanel::toc: return QStringLiteral("目录");
    case ReaderPanel::bookmarks: return QStringLiteral("书签");
    case ReaderPanel::highlights: return QStringLiteral("划线");
    case ReaderPanel::notes: return QStringLiteral("记事");
    case ReaderPanel::search: return QStringLiteral("搜索");
    }
    return {};
}

} // namespace

// Walks the matches from left to right, with `at` standing just behind the last one. This relies
// on ranges() delivering them in ascending order without overlap. For "a<b" and the keyword "b"
// the result is "a&lt;" followed by the marked "b".
QString keywordHighlighted(const QString &text, const QString &keyword, QColor color)
{
    QString html;
    qsizetype at = 0;
    for (const czk::KeywordMatcher::Range &range : czk::KeywordMatcher::ranges(keyword, text)) {
        // Each piece is cut from the raw text first and escaped afterwards. Escaping the whole
        // text beforehand would shift the offsets, as "<" grows to the four characters of "&lt;".
        html += text.mid(at, range.location - at).toHtmlEscaped();
        // arg() is applied to the opening tag alone, before the text is joined on, so a "%1" in
        // the book's text is left as it is.
        html += QStringLiteral("<b><font color=\"%1\">").arg(color.name()) + text.mid(range.location, range.length).toHtmlEscaped() +
                QStringLiteral("</font></b>");
        at = range.location + range.length;
    }
    // The rest behind the last match; without a match this is the whole text, escaped.
    html += text.mid(at).toHtmlEscaped();
    return html;
}

EbookSidePanelModel::EbookSidePanelModel(EbookReaderModel *model, QObject *parent)
    : QObject(parent), m_model(model), m_annotations(new EbookAnnotationPanelModel(
                                           model, [this](const czk::BookAnnotation &note) {
                                               // m_openNote is read when a note is opened, not when
                                               // the lambda is made, so setOpenNote() can come
                                               // after construction. Until then opening a note does
                                               // nothing.
                                               if (m_openNote)
                                                   m_openNote(note);
                                           },
                                           this))
{
    if (!m_model)
        return;
    // The annotation tabs show the list of their kind.
    connect(m_model, &EbookReaderModel::activePanelChanged, this, [this] {
        // With no active panel, as after closing, the annotation list keeps the kind it had. The
        // contents and search tabs leave it alone too.
        if (!m_model || !m_model->activePanel())
            return;
        switch (*m_model->activePanel()) {
        case ReaderPanel::bookmarks: m_annotations->setType(czk::AnnotationType::bookmark); break;
        case ReaderPanel::highlights: m_annotations->setType(czk::AnnotationType::highlight); break;
        case ReaderPanel::notes: m_annotations->setType(czk::AnnotationType::note); break;
        default: break;
        }
    });
    // Connected after the lambda above on purpose of order: Qt runs the slots of a signal in the
    // order they were connected, so the annotation type is set before changed() goes out for
    // activePanelChanged. The braced list needs one common pointer type, so a signal with other
    // parameters can't join it.
    for (auto signal : {&EbookReaderModel::activePanelChanged, &EbookReaderModel::bookChanged, &EbookReaderModel::positionChanged,
                        &EbookReaderModel::searchChanged, &EbookReaderModel::searchHistoryChanged, &EbookReaderModel::settingsChanged})
        connect(m_model, signal, this, &EbookSidePanelModel::changed);
    // The contents once they can be read without a wait.
    connect(m_model, &EbookReaderModel::modelChanged, this, [this] {
        // Passes modelChanged on just when readiness differs from the last value seen here, which
        // spares the view from rebuilding its lists at each of the model's other changes.
        if (setIfChanged(m_contentsReady, contentsReady()))
            emit changed();
    });
}

QList<czk::TocNode> EbookSidePanelModel::tocEntries(const QList<czk::TocNode> &toc, bool ascending)
{
    QList<czk::TocNode> flat;
    flatten(toc, flat);
    // The flat list is reversed, not each level, so children then come before their parent: A, B,
    // C, D becomes D, C, B, A.
    if (!ascending)
        std::reverse(flat.begin(), flat.end());
    return flat;
}

QString EbookSidePanelModel::progressText(double fraction)
{
    // A NaN would pass through std::clamp unchanged and could not be converted to an integer.
    // Infinities take this way as well and give 0%, not 100%.
    if (!std::isfinite(fraction))
        return QStringLiteral("0%");
    // 0.125 becomes 12.5 and rounds to 13; 1.2 becomes 120 and is held at 100.
    const double percent = std::clamp(std::round(fraction * 100), 0.0, 100.0);
    return QString::number(qint64(percent)) + QLatin1Char('%');
}

QString cutToCharacters(const QString &text, qsizetype limit)
{
    // Counts graphemes, not UTF-16 units, so a character made of several code points is not split.
    // graphemePrefixLength() turns the limit back into the units left() expects. With a limit of
    // 3, "abc" stays as it is and "abcd" becomes "abc…".
    if (czk::graphemeCount(text) <= limit)
        return text;
    return text.left(czk::graphemePrefixLength(text, limit)) + QStringLiteral("…");
}

QString EbookSidePanelModel::hitName(const EbookSearchHit &hit)
{
    if (hit.chapterTitle.isEmpty())
        return hit.snippet;
    return hit.snippet + QStringLiteral(" — ") + hit.chapterTitle;
}

QString EbookSidePanelModel::chipLabel(const QString &keyword)
{
    return cutToCharacters(keyword, kChipCharacters);
}

bool EbookSidePanelModel::contentsReady() const
{
    // An EPUB's contents give their entries' percentages once every chapter is read, which the
    // first reading of the contents does in place: on the main thread it would hold the window
    // still while the whole book is read. The background count of characters reads them all;
    // after it the contents come at once.
    return !m_model || !m_model->document() || !m_model->chapterCharCounts().empty() || !m_model->document()->toc.isPending();
}

// The common source of tocRows(), tocCountText() and openRow(). They must agree on content and
// order, or a clicked index would open a different entry from the one shown.
QList<czk::TocNode> EbookSidePanelModel::entries() const
{
    if (m_model && m_model->pdfDoc())
        return tocEntries(m_model->pdfOutline(), m_tocAscending);
    if (!m_model || !m_model->document() || !contentsReady())
        return {};
    return tocEntries(m_model->document()->toc.all(), m_tocAscending);
}

QVariantList EbookSidePanelModel::tabs() const
{
    QVariantList list;
    if (!m_model)
        return list;
    // Taken from content(), so the contents tab is the selected one while no panel is active.
    const QString shown = content();
    for (ReaderPanel panel : m_model->availablePanels())
        list.append(QVariantMap{{QStringLiteral("raw"), toRaw(panel)},
                                {QStringLiteral("title"), titleOf(panel)},
                                {QStringLiteral("selected"), toRaw(panel) == shown}});
    return list;
}

QString EbookSidePanelModel::content() const
{
    if (!m_model || !m_model->activePanel())
        return toRaw(ReaderPanel::toc);
    return toRaw(*m_model->activePanel());
}

QString EbookSidePanelModel::tocCountText() const
{
    if (!contentsReady())
        return {};
    // Nested entries count as well, since the list is flat: two chapters with three sections each
    // give 8.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 章"), qint64(entries().size()));
}

QVariantList EbookSidePanelModel::tocRows() const
{
    QVariantList rows;
    if (!m_model || !contentsReady())
        return rows;
    const czk::ChineseVariant variant = m_model->settings().chineseVariant;
    const QList<czk::TocNode> nodes = entries();
    // In a PDF the current entry is the last one at or before the page shown.
    qint64 current = m_model->currentChapterIndex();
    // For a PDF, chapterIndex is compared with the page shown: entries at 0, 4 and 9 with page 6
    // shown give 4. The maximum is taken because the nodes may be in descending order. If every
    // entry lies behind the page, -1 remains and no row is marked.
    if (m_model->pdfDoc()) {
        current = -1;
        for (const czk::TocNode &node : nodes) {
            if (node.chapterIndex <= m_model->currentPageInChapter())
                current = std::max(current, node.chapterIndex);
        }
    }
    // Several entries in the chapter shown (anchors in one file): the last one that begins on the
    // pages shown or before them is current.
    std::optional<QString> currentId;
    if (!m_model->pdfDoc() && m_model->document() && current >= 0 && current < m_model->document()->chapters.size()) {
        const std::optional<qint64> shown = m_model->shownSourceEnd();
        const qint64 base = m_model->document()->chapters.at(current).sourceBaseOffset;
        const QHash<QString, qint64> &anchors = m_model->extractedText(current).anchors;
        std::optional<qint64> best;
        // Ascending whatever order the panel shows, because an entry at the same offset as the
        // best so far replaces it: the later one in the book is to win.
        for (const czk::TocNode &node : tocEntries(m_model->document()->toc.all(), true)) {
            if (node.chapterIndex != current)
                continue;
            // An entry without a fragment begins where its chapter does, and so does one whose
            // fragment has no known anchor.
            const qint64 at = node.fragment.isEmpty() ? base : anchors.value(node.fragment, base);
            // The chapter's first entry is taken unconditionally, so there is a current one even
            // when shownSourceEnd() has no value; it also fills `best` before that is
            // dereferenced. With entries at 100, 250 and 400 and the shown end at 300, 100 is
            // taken, then 250, and 400 is passed over.
            if (!currentId || (shown && at <= *shown && at >= *best)) {
                currentId = node.id;
                best = at;
            }
        }
    }
    for (const czk::TocNode &node : nodes) {
        // Once currentId is set the id decides, since several entries can share the chapter's
        // index. Otherwise the indices are compared, and the test for >= 0 keeps an entry without
        // a target from matching a `current` of -1.
        const bool isCurrent = currentId ? node.id == *currentId : node.chapterIndex >= 0 && node.chapterIndex == current;
        rows.append(QVariantMap{
            {QStringLiteral("title"), czk::ChineseVariantConverter::convert(node.title, variant)},
            {QStringLiteral("level"), int(node.level)},
            {QStringLiteral("current"), isCurrent},
            {QStringLiteral("percent"), node.progress ? progressText(*node.progress) : QString()}});
    }
    return rows;
}

QString EbookSidePanelModel::searchText() const
{
    return m_model ? m_model->searchQuery() : QString();
}

void EbookSidePanelModel::setSearchText(const QString &text)
{
    if (m_model)
        m_model->setSearchQuery(text);
}

// The history shows while the field is empty and no results are listed; the first typed character
// hides it, even before a search runs.
bool EbookSidePanelModel::showsHistory() const
{
    return m_model && m_model->searchResults().isEmpty() && !m_model->searchHistory().empty() && m_model->searchQuery().isEmpty();
}

QVariantList EbookSidePanelModel::chips() const
{
    QVariantList list;
    if (!m_model)
        return list;
    for (const czk::SearchHistoryEntry &entry : m_model->searchHistory())
        list.append(QVariantMap{{QStringLiteral("label"), chipLabel(entry.keyword)}, {QStringLiteral("keyword"), entry.keyword}});
    return list;
}

QString EbookSidePanelModel::resultCountText() const
{
    if (!m_model || m_model->searchResults().isEmpty())
        return {};
    const qint64 count = m_model->searchResults().size();
    // With more hits in the book than were collected, the size of the list is just a lower bound,
    // so the same number fills both places of the text.
    if (m_model->searchHasMore())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("找到超过 %lld 个结果，仅列出前 %lld 个"), count, count);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("找到 %lld 个结果"), qint64(count));
}

QVariantList EbookSidePanelModel::hits() const
{
    QVariantList list;
    if (!m_model)
        return list;
    // Marked with activeSearchQuery(), not with the field's searchQuery(), which may have been
    // edited since these hits were found.
    for (const EbookSearchHit &hit : m_model->searchResults())
        list.append(QVariantMap{{QStringLiteral("chapterTitle"), hit.chapterTitle},
                                {QStringLiteral("snippet"), keywordHighlighted(hit.snippet, m_model->activeSearchQuery(), m_accent)},
                                {QStringLiteral("name"), hitName(hit)}});
    return list;
}

void EbookSidePanelModel::setAccent(QColor accent)
{
    m_annotations->setAccent(accent);
    if (setIfChanged(m_accent, accent))
        emit changed();
}

void EbookSidePanelModel::selectTab(const QString &raw)
{
    // A raw value that names no panel, or a panel this book doesn't offer, leaves the present tab
    // open.
    const std::optional<ReaderPanel> panel = readerPanelFromRaw(raw);
    if (!m_model || !panel || !m_model->availablePanels().contains(*panel))
        return;
    m_model->setActivePanel(panel);
}

void EbookSidePanelModel::closePanel()
{
    if (!m_model)
        return;
    // The panel is cleared first, so that updateOverlayPresented() already finds it closed.
    m_model->setActivePanel(std::nullopt);
    m_model->updateOverlayPresented();
}

void EbookSidePanelModel::close()
{
    closePanel();
}

void EbookSidePanelModel::toggleOrder()
{
    m_tocAscending = !m_tocAscending;
    emit changed();
}

void EbookSidePanelModel::openRow(int index)
{
    const QList<czk::TocNode> rows = entries();
    // A negative chapterIndex marks an entry that leads nowhere; its row does nothing and the
    // panel stays open.
    if (!m_model || index < 0 || index >= rows.size() || rows[index].chapterIndex < 0)
        return;
    m_model->goToTocEntry(rows[index]);
    closePanel();
}

void EbookSidePanelModel::search()
{
    if (m_model)
        m_model->performSearch();
}

void EbookSidePanelModel::clearSearch()
{
    if (m_model)
        m_model->clearSearch();
}

void EbookSidePanelModel::openHit(int index)
{
    if (!m_model || index < 0 || index >= m_model->searchResults().size())
        return;
    // A copy, so the hit stays valid whatever goToChapter() does to the model's results.
    const EbookSearchHit hit = m_model->searchResults().at(index);
    m_model->goToChapter(hit.chapterIndex, hit.charOffset);
    closePanel();
}

void EbookSidePanelModel::clearHistory()
{
    if (m_model)
        m_model->clearSearchHistory();
}

void EbookSidePanelModel::tapChip(int index)
{
    // The test for a negative index must come before the cast, which would turn -1 into a huge
    // unsigned number.
    if (!m_model || index < 0 || size_t(index) >= m_model->searchHistory().size())
        return;
    // The query goes in first, as performSearch() takes no argument and works from the model's
    // state. It is the full keyword, not the shortened label of the chip.
    m_model->setSearchQuery(m_model->searchHistory().at(size_t(index)).keyword);
    m_model->performSearch();
}

void EbookSidePanelModel::removeChip(int index)
{
    if (!m_model || index < 0 || size_t(index) >= m_model->searchHistory().size())
        return;
    // A copy, because the call below is to remove this very entry from the list a reference would
    // point into.
    const czk::SearchHistoryEntry entry = m_model->searchHistory().at(size_t(index));
    m_model->deleteSearchHistory(entry);
}

} // namespace quorvel
