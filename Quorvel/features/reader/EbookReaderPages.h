#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>
#include <utility>

namespace quorvel {

class EbookReaderModel;

// Where the pages stand in the reading area: the pages of a text spread (which page of which
// chapter on the left and on the right, their size and where they start) and the pages of a PDF
// or image book (the first or only page and the one beside it). It holds the reading area's size
// and the text spread; the reader's view model tells it both. Main thread.
class EbookReaderPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the reader's view model")
    // Pages run right to left: a spread's first page stands on the right, the arrow to the next
    // page on the left.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed FINAL)
    Q_PROPERTY(bool hasLeftPage READ hasLeftPage NOTIFY changed FINAL)
    Q_PROPERTY(bool hasRightPage READ hasRightPage NOTIFY changed FINAL)
    Q_PROPERTY(int leftChapter READ leftChapter NOTIFY changed FINAL)
    Q_PROPERTY(int leftPage READ leftPage NOTIFY changed FINAL)
    Q_PROPERTY(int rightChapter READ rightChapter NOTIFY changed FINAL)
    Q_PROPERTY(int rightPage READ rightPage NOTIFY changed FINAL)
    Q_PROPERTY(double pageWidth READ pageWidth NOTIFY changed FINAL)
    Q_PROPERTY(double pageHeight READ pageHeight NOTIFY changed FINAL)
    Q_PROPERTY(double leftX READ leftX NOTIFY changed FINAL)
    Q_PROPERTY(double rightX READ rightX NOTIFY changed FINAL)
    // The pages of a PDF or image book: the first (or only) page and the one beside it.
    Q_PROPERTY(int fixedPage READ fixedPage NOTIFY changed FINAL)
    Q_PROPERTY(bool hasFixedRight READ hasFixedRight NOTIFY changed FINAL)
    Q_PROPERTY(QRectF fixedLeftRect READ fixedLeftRect NOTIFY changed FINAL)
    Q_PROPERTY(QRectF fixedRightRect READ fixedRightRect NOTIFY changed FINAL)

public:
    static constexpr double kGutter = 56;
    static constexpr double kFixedGutter = 24;
    static constexpr double kFixedInset = 12;

    explicit EbookReaderPages(EbookReaderModel *model, QObject *parent = nullptr);

    // "pdf", "image", "text" (paged) or "scroll": which page host shows `model`'s book.
    static QString hostFor(const EbookReaderModel *model);
    // Where the left and right page of a spread start in a view `width` wide: the spread is
    // centred, and a left page alone in a two-page spread keeps the place it has beside a right.
    static std::pair<double, double> spreadOrigins(double width, double leftWidth, std::optional<double> rightWidth,
                                                   double gutter, bool twoUp);
    // The boxes the pages of a PDF or image book are fitted into in a view of `size`: two beside
    // each other, or one of at most 3:4 in the middle.
    static std::pair<QRectF, QRectF> fixedPageBoxes(QSizeF size, bool twoPages);

    // The reading area's size, as the view last measured it.
    QSizeF area() const { return m_area; }
    void setArea(QSizeF area) { m_area = area; }
    // Reads the pages of the spread shown from the model again, and tells the view.
    void refresh();

    bool rightToLeft() const;
    bool hasLeftPage() const { return m_left.has_value(); }
    bool hasRightPage() const { return m_right.has_value(); }
    int leftChapter() const { return m_left ? m_left->first : 0; }
    int leftPage() const { return m_left ? m_left->second : 0; }
    int rightChapter() const { return m_right ? m_right->first : 0; }
    int rightPage() const { return m_right ? m_right->second : 0; }
    double pageWidth() const;
    double pageHeight() const;
    double leftX() const { return pageOrigins().first; }
    double rightX() const { return pageOrigins().second; }
    int fixedPage() const;
    bool hasFixedRight() const;
    QRectF fixedLeftRect() const;
    QRectF fixedRightRect() const { return fixedPageBoxes(m_area, hasFixedRight()).second; }

signals:
    void changed();

private:
    // Where the left and the right page of a text spread begin.
    std::pair<double, double> pageOrigins() const;

    QPointer<EbookReaderModel> m_model;
    QSizeF m_area;
    std::optional<std::pair<int, int>> m_left;
    std::optional<std::pair<int, int>> m_right;
};

} // namespace quorvel
