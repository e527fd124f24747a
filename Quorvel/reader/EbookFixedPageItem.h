#pragma once

#include "Quorvel/reader/EbookReaderModel.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// One page of a PDF or an image book, scaled to fit the item and centred on the paper. PDF pages
// are drawn in the reader's colours: multiplied over the paper (white becomes the paper, ink
// stays dark), or inverted for the dark theme. A page that cannot be drawn shows the paper.
// Main thread.
class EbookFixedPageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model WRITE setModel NOTIFY pageChanged FINAL)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(QColor paperColor READ paperColor WRITE setPaperColor NOTIFY pageChanged FINAL)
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
    // The page index a PDF of `count` pages shows for `index`: clamped into the document.
    static int clampedPdfPage(qint64 index, int count);
    // The largest rectangle of `content`'s proportions centred in `box`.
    static QRectF fitted(QSizeF content, QRectF box);

    void paint(QPainter *painter) override;

signals:
    void pageChanged();

private:
    std::optional<QImage> pageImage(QSize pixels);

    QPointer<EbookReaderModel> m_model;
    int m_page = 0;
    QColor m_paper = Qt::white;
    QImage m_cached;
    QString m_cacheKey;
};

} // namespace quorvel
