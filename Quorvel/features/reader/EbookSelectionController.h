#pragma once

#include "CoreZarnKit/ebook/BookLocator.h"
#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "platform/async/CancelToken.h"
#include "platform/defaults/Preference.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class QQuickItem;

namespace quorvel {

class EbookReaderModel;

// What is selected in the open book: a stretch of a chapter's laid-out text (its source
// offsets) or of a PDF page's text (UTF-8 offsets into the page's text).
struct EbookSelection {
    qint64 chapterIndex = 0;
    // In the chapter's laid-out text, title line included; (0, 0) for a PDF selection.
    EbookTextRange renderedRange;
    // Half-open.
    qint64 sourceStart = 0;
    qint64 sourceEnd = 0;
    // The selected text, line feeds as blanks.
    QString excerpt;
    // Where it shows, in the reader window's content coordinates (origin top left).
    QRectF rect;
    // The first visible highlight its offsets overlap.
    std::optional<czk::BookAnnotation> existingHighlight;
    std::optional<qint64> pdfPageIndex;
    bool operator==(const EbookSelection &) const = default;
};

// The note being written: a new one over a selection, or an existing one being edited.
struct EbookNoteDraft {
    QString id;
    std::optional<QString> annotationId;
    QString excerpt;
    std::optional<std::pair<qint64, qint64>> sourceRange;
    std::optional<czk::BookLocator> existingLocator;
    QString contentHTML;
    std::optional<qint64> pdfPageIndex;
    bool operator==(const EbookNoteDraft &) const = default;
};

// The selection of the open book and what the selection pop-up does with it: highlight it
// (style and colour remembered in the user defaults), remove the highlight under it, copy it,
// search it on the web, read aloud from it, or start a note over it. Text selections come from
// the page items of the current chapter; a click clears the selection, and a click in a note
// opens that note 0.22 s later unless another selection comes first. It also holds the note
// being written and the note to show. It saves nothing itself: edits go through the book's
// annotation store. Main thread; it holds its reader model weakly.
class EbookSelectionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader model")
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString style READ styleRaw NOTIFY styleChanged FINAL)
    Q_PROPERTY(QString color READ colorRaw NOTIFY styleChanged FINAL)

public:
    static constexpr double kNotePreviewDelaySeconds = 0.22;
    static inline const platform::Preference<QString> kStyle{QStringLiteral("ebook.highlight.style")};
    static inline const platform::Preference<QString> kColor{QStringLiteral("ebook.highlight.color")};
    static inline const QString kDefaultWebSearchHost = QStringLiteral("www.baidu.com");
    // Where the web search goes: https://<host>/s?wd=<text>.
    static inline const platform::Preference<QString> kWebSearchHost{QStringLiteral("ebook.webSearchHost"), kDefaultWebSearchHost};

    explicit EbookSelectionController(EbookReaderModel *model, QObject *parent = nullptr);
    ~EbookSelectionController() override;

    const std::optional<EbookSelection> &selection() const { return m_selection; }
    void setSelection(std::optional<EbookSelection> selection);
    bool hasSelection() const { return m_selection.has_value(); }
    const std::optional<EbookNoteDraft> &noteDraft() const { return m_noteDraft; }
    void setNoteDraft(std::optional<EbookNoteDraft> draft);
    const std::optional<czk::BookAnnotation> &noteToPreview() const { return m_noteToPreview; }
    void setNoteToPreview(std::optional<czk::BookAnnotation> note);
    czk::HighlightStyle style() const { return m_style; }
    czk::HighlightColor color() const { return m_color; }
    QString styleRaw() const { return czk::wireValue(m_style); }
    QString colorRaw() const { return czk::wireValue(m_color); }
    bool hasNotePreviewPending() const { return m_notePreviewTask.has_value(); }

    // The selection of a page item changed to `selected` (length 0: a click at its location).
    // Only a page of the current chapter's layout counts.
    void textSelectionChanged(const QQuickItem *pageItem, const EbookChapterLayout &layout, qint64 page, EbookTextRange selected);
    void clearSelection();
    // Clears a PDF selection (a text selection stays).
    void clearPDFSelection();
    // The first visible highlight whose offsets overlap a half-open range.
    std::optional<czk::BookAnnotation> highlight(qint64 sourceStart, qint64 sourceEnd) const;
    // Where a range of a page shows in the window's content coordinates; none when it shows nowhere.
    static std::optional<QRectF> selectionRect(const QQuickItem *pageItem, const EbookChapterLayout &layout, qint64 page,
                                               EbookTextRange range);
    // The web search address of a text: none when it is blank.
    static std::optional<QUrl> webSearchUrl(const QString &host, const QString &text);

    void applyHighlight(czk::HighlightStyle style, czk::HighlightColor color);
    Q_INVOKABLE void applyHighlight(const QString &style, const QString &color);
    Q_INVOKABLE void removeExistingHighlight();
    Q_INVOKABLE void copySelection();
    Q_INVOKABLE void searchSelectionOnWeb();
    Q_INVOKABLE void readAloudFromSelection();
    // A new note over the selection, which clears.
    Q_INVOKABLE void beginNewNote();
    void beginEditingNote(const czk::BookAnnotation &note, const QString &contentHTML);

signals:
    void selectionChanged();
    void styleChanged();
    void noteDraftChanged();
    void noteToPreviewChanged();

private:
    static QCoro::Task<void> previewLater(QPointer<EbookSelectionController> self, czk::BookAnnotation note,
                                          platform::CancelToken token);
    void schedulePreview(const EbookChapterLayout &layout, qint64 renderedLocation);
    void cancelPreview();
    void setStyle(czk::HighlightStyle style);
    void setColor(czk::HighlightColor color);

    QPointer<EbookReaderModel> m_model;
    std::optional<EbookSelection> m_selection;
    std::optional<EbookNoteDraft> m_noteDraft;
    std::optional<czk::BookAnnotation> m_noteToPreview;
    czk::HighlightStyle m_style = czk::HighlightStyle::underline;
    czk::HighlightColor m_color = czk::HighlightColor::red;
    std::optional<platform::CancelToken> m_notePreviewTask;
};

} // namespace quorvel
