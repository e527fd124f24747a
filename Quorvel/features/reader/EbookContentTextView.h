#pragma once

#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "Quorvel/features/reader/EbookReaderModel.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace quorvel {

// One page of a laid-out chapter: the page, its marks and the paragraph being read, then the
// selection, painted by the glyph-box rule (as high as the glyphs, a point over). Text is
// selected by dragging or by double-clicking a word; a press tells the model's selection
// controller of a click, a finished selection of its range in the chapter's laid-out text, and
// the view follows when the controller clears it; a click that selects nothing follows the
// book's link under it. While a panel or the settings cover the pages the pointer is the arrow. Main thread.
class EbookContentTextView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model WRITE setModel NOTIFY pageChanged FINAL)
    Q_PROPERTY(int chapter READ chapter WRITE setChapter NOTIFY pageChanged FINAL)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool readerOverlayPresented READ readerOverlayPresented NOTIFY overlayChanged FINAL)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int selectionLength READ selectionLength NOTIFY selectionChanged FINAL)
    // The x (this item's coordinates) from which a panel lies over the page: a line that runs
    // under it shows only its words that end before it. Past the page's width: nothing covers it.
    Q_PROPERTY(double coveredFrom READ coveredFrom WRITE setCoveredFrom NOTIFY coveredFromChanged FINAL)
public:
    explicit EbookContentTextView(QQuickItem *parent = nullptr);

    EbookReaderModel *model() const { return m_model; }
    void setModel(EbookReaderModel *model);
    int chapter() const { return m_chapter; }
    void setChapter(int chapter);
    int page() const { return m_page; }
    void setPage(int page);
    bool readerOverlayPresented() const;
    // -1 and 0 without a selection.
    int selectionStart() const { return m_selection ? int(m_selection->location) : -1; }
    int selectionLength() const { return m_selection ? int(m_selection->length) : 0; }
    double coveredFrom() const { return m_coveredFrom; }
    void setCoveredFrom(double x);

    void paint(QPainter *painter) override;

signals:
    void pageChanged();
    void overlayChanged();
    void selectionChanged();
    void coveredFromChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<EbookChapterLayout> layout() const;
    void setSelection(std::optional<EbookTextRange> selection, bool publish);
    // Tells the selection controller what this page selects (length 0: a click there).
    void publishSelection(EbookTextRange range);
    void followModel();
    void updateCursor();

    QPointer<EbookReaderModel> m_model;
    int m_chapter = 0;
    int m_page = 0;
    std::optional<EbookTextRange> m_selection;
    std::optional<qint64> m_anchor;
    double m_coveredFrom = EbookChapterLayout::kUncovered;
};

} // namespace quorvel
