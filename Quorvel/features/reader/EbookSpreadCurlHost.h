#pragma once

#include "Quorvel/features/reader/EbookPageCurlAnimator.h"
#include "Quorvel/features/reader/EbookPageCurlHost.h"
#include "Quorvel/features/reader/EbookReaderModel.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace quorvel {

// The page curl of the reader's spread, whatever the book: text pages, comic pictures or PDF
// pages. It registers itself as its model's curl host, pictures the spread shown and the one a
// turn reveals with the same painters as the page items (synchronously), and lets its animator
// curl the turning page over `item`, the reading area: the right half of a two-page spread
// going forward, the left half going back, a single page whole, leaving leftwards forward; a
// book read right to left the other way round. When a curl completes it turns the model's page;
// the overlay goes once the new pages are in place. Main thread.
class EbookSpreadCurlHost : public quorvel::EbookPageCurlHost {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model WRITE setModel NOTIFY hostChanged FINAL)
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY hostChanged FINAL)
    // The paper under the pages (the theme's for text and PDF books).
    Q_PROPERTY(QColor paperColor READ paperColor WRITE setPaperColor NOTIFY hostChanged FINAL)
    Q_PROPERTY(bool curling READ isCurling NOTIFY curlingChanged FINAL)

public:
    // How long a completed curl's overlay waits for the new pages (a PDF's, in their view).
    static constexpr double kCommitCleanupSeconds = 0.3;
    static constexpr double kPdfCommitCleanupSeconds = 0.12;

    explicit EbookSpreadCurlHost(QObject *parent = nullptr);
    ~EbookSpreadCurlHost() override;

    EbookReaderModel *model() const { return m_model; }
    void setModel(EbookReaderModel *model);
    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    QColor paperColor() const { return m_paper; }
    void setPaperColor(QColor paper);
    EbookPageCurlAnimator &animator() { return m_curl; }
    quint64 curlGeneration() const { return m_curlGeneration; }

    // The turning page's rectangle in the item.
    QRectF curlRect(bool forward) const;
    // Whether a turn forward or back lifts the right-hand page and lays it over to the left.
    bool turnsLeftwards(bool forward) const;
    // Where the page was grabbed, from the rectangle's top (0) to its bottom (1); 0.5 for a
    // rectangle without height.
    static double grabFraction(QPointF inItem, QRectF rect);
    // A picture of the spread shown, or of the one a turn forward or back shows; none when there
    // is none that way.
    std::optional<QImage> currentPicture() const;
    std::optional<QImage> targetPicture(bool forward) const;

    bool isCurling() const override { return m_curl.isActive(); }
    bool beginCurl(bool forward, QPointF at) override;
    void updateCurl(double progress) override;
    void endCurl(bool commit) override;
    bool turnPageWithCurl(bool forward) override;
    void completeCurlNow() override;

signals:
    void hostChanged();
    void curlingChanged();

private:
    struct Spread {
        // Text books: the pages (chapter, page) shown.
        std::optional<EbookReaderModel::PageRef> left;
        std::optional<EbookReaderModel::PageRef> right;
        // PDF and image books: the first page shown, and whether its neighbour shows beside it.
        std::optional<qint64> fixedPage;
        bool fixedPair = false;
    };
    std::optional<Spread> spreadOf(bool current, bool forward) const;
    QImage paint(const Spread &spread) const;
    void settleEnded(bool completed, quint64 generation);
    void commitCurl();
    void registerHost();
    // Whether the text pages run right to left, as the view lays them out.
    bool readsRightToLeft() const;

    QPointer<EbookReaderModel> m_model;
    QPointer<QQuickItem> m_item;
    QColor m_paper = Qt::white;
    EbookPageCurlAnimator m_curl;
    quint64 m_curlGeneration = 0;
    // The way the curl under way turns the book.
    bool m_curlForward = true;
    bool m_isCommitting = false;
};

} // namespace quorvel
