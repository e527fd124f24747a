#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

class QPdfDocument;

namespace quorvel {

// One page of a PDF document drawn at the item's size, rendered on the main thread when first
// shown at that size (the list around it makes only the pages in view). `aspect` is the page's
// height over its width, for the list to size the item. Main thread.
class PdfPageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *document READ documentObject WRITE setDocumentObject NOTIFY documentChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY documentChanged)
    Q_PROPERTY(double aspect READ aspect NOTIFY documentChanged)
public:
    explicit PdfPageItem(QQuickItem *parent = nullptr);

    QObject *documentObject() const;
    void setDocumentObject(QObject *document);
    int page() const { return m_page; }
    void setPage(int page);
    double aspect() const;
    void paint(QPainter *painter) override;

signals:
    void documentChanged();

private:
    QPointer<QPdfDocument> m_document;
    int m_page = 0;
    QImage m_rendered;
};

} // namespace quorvel
