#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The height a growing text editor wants: the used height of its text plus its insets (8 above
// and below), kept between the least and the most height. It changes only when the new height
// differs by more than half a point, so fractional layout differences cannot make the editor
// and its frame feed each other. Main thread.
class AutoGrowHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double minHeight READ minHeight WRITE setMinHeight NOTIFY inputsChanged FINAL)
    Q_PROPERTY(double maxHeight READ maxHeight WRITE setMaxHeight NOTIFY inputsChanged FINAL)
    // The laid-out text's height, insets excluded.
    Q_PROPERTY(double usedHeight READ usedHeight WRITE setUsedHeight NOTIFY inputsChanged FINAL)
    Q_PROPERTY(double height READ height NOTIFY heightChanged FINAL)
public:
    static constexpr double kVerticalInsets = 16;
    static constexpr double kDeadBand = 0.5;

    explicit AutoGrowHeight(QObject *parent = nullptr);

    static double wanted(double used, double minHeight, double maxHeight);

    double minHeight() const { return m_minHeight; }
    void setMinHeight(double value);
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double value);
    double usedHeight() const { return m_usedHeight; }
    void setUsedHeight(double value);
    double height() const { return m_height; }

signals:
    void inputsChanged();
    void heightChanged();

private:
    void recalc();

    double m_minHeight = 107;
    double m_maxHeight = 392;
    double m_usedHeight = 0;
    double m_height = 107;
};

} // namespace quorvel
