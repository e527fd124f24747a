#pragma once

#include "Quorvel/features/reader/EbookSelectionController.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// What the selection pop-up shows beside the selection: where it stands (above the selection
// when there is room, else below, kept 8 from the container's edges, its pointer at the
// selection's middle), the three styles and the five colours offered with the last choice
// marked, and the five actions. Every action goes to the selection controller. Main thread.
class EbookSelectionPopupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader view")
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    // The pop-up's top left in the container, and whether it stands above the selection.
    Q_PROPERTY(double x READ x NOTIFY changed FINAL)
    Q_PROPERTY(double y READ y NOTIFY changed FINAL)
    Q_PROPERTY(bool above READ above NOTIFY changed FINAL)
    Q_PROPERTY(double pointerShift READ pointerShift NOTIFY changed FINAL)
    // The last chosen colour, which the style glyphs and the highlight action are drawn in.
    Q_PROPERTY(QColor currentColor READ currentColor NOTIFY changed FINAL)
    // {raw, title, selected} per style; {raw, title, color, selected} per colour offered.
    Q_PROPERTY(QVariantList styles READ styles NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList colors READ colors NOTIFY changed FINAL)
    // "划线", or "取消划线" over a highlight.
    Q_PROPERTY(QString highlightTitle READ highlightTitle NOTIFY changed FINAL)

public:
    static constexpr double kWidth = 274;
    static constexpr double kHeight = 107;
    static constexpr double kPanelHeight = 99;
    static constexpr double kMargin = 8;
    static constexpr double kGap = 6;
    static constexpr double kAboveGap = 8;
    static constexpr double kPointerReach = 119;

    struct Placement {
        QPointF centre;
        bool above = false;
        double pointerShift = 0;
        bool operator==(const Placement &) const = default;
    };
    // Where the pop-up of a selection at `rect` stands in a container of `container`.
    static Placement place(QRectF rect, QSizeF container);

    explicit EbookSelectionPopupModel(EbookSelectionController *controller, QObject *parent = nullptr);

    bool shown() const;
    double x() const { return placement().centre.x() - kWidth / 2; }
    double y() const { return placement().centre.y() - kHeight / 2; }
    bool above() const { return placement().above; }
    double pointerShift() const { return placement().pointerShift; }
    QColor currentColor() const;
    QVariantList styles() const;
    QVariantList colors() const;
    QString highlightTitle() const;

    Q_INVOKABLE void setContainerSize(double width, double height);
    Q_INVOKABLE void chooseStyle(const QString &raw);
    Q_INVOKABLE void chooseColor(const QString &raw);
    // "划线" highlights in the last style and colour; "取消划线" removes the highlight.
    Q_INVOKABLE void highlightAction();
    Q_INVOKABLE void noteAction();
    Q_INVOKABLE void copyAction();
    Q_INVOKABLE void searchAction();
    Q_INVOKABLE void readAloudAction();

signals:
    void changed();

private:
    Placement placement() const;

    QPointer<EbookSelectionController> m_controller;
    QSizeF m_container;
};

} // namespace quorvel
