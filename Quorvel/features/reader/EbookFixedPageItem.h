#pragma once

#include "Quorvel/features/reader/EbookPdfText.h"
#include "Quorvel/features/reader/EbookReaderModel.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

#include <optional>

class QPdfDocument;

namespace quorvel {

// One page of a PDF or an image book, scaled to fit the item and centred on the paper. PDF pages
// are drawn in the reader's colours: multiplied over the paper (white becomes the paper, ink
// stays dark), or inverted for the dark theme; an image book's picture whose dark drawing would
// be lost on a dark paper is drawn on a light page of its own. A page that cannot be drawn shows the paper; an
// image book's page whose picture cannot be shown says so (`failureText`). Main thread.
class EbookFixedPageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model WRITE setModel NOTIFY pageChanged FINAL)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(QColor paperColor READ paperColor WRITE setPaperColor NOTIFY pageChanged FINAL)
    // A PDF page's text selected by a drag: UTF-8 offsets into the page's text (-1 without one).
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged FINAL)
    // Why an image book's page shows no picture, a key of the string tables; "" when it shows one.
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged FINAL)
public:
    explicit EbookFixedPageItem(QQuickItem *parent = nullptr);

    EbookReaderModel *model() const { return m_model; }
    void setModel(EbookReaderModel *model);
    int page() const { return m_page; }
    void setPage(int page);
    QColor paperColor() const { return m_paper; }
    void setPaperColor(QColor paper);

    // A rendered PDF page (white paper, dark ink) in the reader's colours.
    static QImage themed(const QImage &rendered, QColor paper, bool dark);
    // Whether an image book's picture is drawn on a light page of its own on `paper`: on a dark
    // paper, a picture whose dark drawing has no background of its own (line art on
    // transparency) would be lost.
    static bool needsLightPaper(const QImage &picture, QColor paper);
    // The page index a PDF of `count` pages shows for `index`: clamped into the document.
    static int clampedPdfPage(qint64 index, int count);
    // The largest rectangle of `content`'s proportions centred in `box`.
    static QRectF fitted(QSizeF content, QRectF box);
    // A page of the model's PDF (in the reader's colours, fitted into `pixels`) or image book;
    // none when it cannot be drawn.
    static std::optional<QImage> renderPage(EbookReaderModel &model, int page, QSize pixels);
    // The highlights and notes of a PDF's annotations, by its pages' texts and line rectangles.
    static QList<EbookPdfMark> pdfMarksOf(QPdfDocument &pdf, const QList<czk::BookAnnotation> &annotations);
    // Draws the marks of a page over the page fitted at `pageRect` (`points` the page's size).
    static void drawMarks(QPainter &painter, const QList<EbookPdfMark> &marks, qint64 page, QRectF pageRect, QSizeF points);
    // Draws a page as the item does: the paper, then the page fitted into `box`.
    static void drawPage(QPainter &painter, EbookReaderModel &model, int page, QRectF box, QColor paper, qreal ratio);

    void paint(QPainter *painter) override;
    int selectionStart() const { return m_selection ? int(m_selection->first) : -1; }
    int selectionEnd() const { return m_selection ? int(m_selection->second) : -1; }
    const QString &selectedText() const { return m_selectedText; }
    QString failureText() const;
    // Selects the PDF text between two points of the item (a drag's press and its last place).
    void selectBetween(QPointF from, QPointF to);
    void clearSelection();

signals:
    void pageChanged();
    void selectionChanged();
    void failureTextChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<QImage> pageImage(QSize pixels);
    // A point of the item in the page's points; none outside the drawn page.
    std::optional<QPointF> pagePoint(QPointF inItem) const;
    // Hands the drag's selection to the selection controller (which drops a PDF selection when
    // there is none).
    void publishSelection();

    QPointer<EbookReaderModel> m_model;
    int m_page = 0;
    QColor m_paper = Qt::white;
    QImage m_cached;
    QString m_cacheKey;
    // needsLightPaper() of the picture and paper last drawn.
    std::pair<qint64, QRgb> m_lightPaperKey{0, 0};
    bool m_lightPaper = false;
    // The marks of the visible annotations, rebuilt only when their signature changes.
    QList<EbookPdfMark> m_marks;
    QString m_markSignature;
    std::optional<QPointF> m_dragFrom;
    std::optional<std::pair<qint64, qint64>> m_selection;
    QList<QRectF> m_selectionLines;
    QString m_selectedText;
};

} // namespace quorvel
