#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class AppFontScale;

// `FontSizePicker`: the track on which the application-wide text-size level is chosen, one
// tick per level. While a drag runs only the picker follows the pointer; the level is handed
// to AppFontScale when the drag ends (a click is a drag that ends where it began).
//
// Pointer positions are in the coordinates of the track's input area, which reaches half a
// knob beyond either end of the track: x = 0 is half a knob left of tick 0.
class FontSizePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings screen")
    Q_PROPERTY(int levelCount READ levelCount CONSTANT FINAL)
    Q_PROPERTY(double trackWidth READ trackWidth CONSTANT FINAL)
    Q_PROPERTY(double trackHeight READ trackHeight CONSTANT FINAL)
    Q_PROPERTY(double tickSize READ tickSize CONSTANT FINAL)
    Q_PROPERTY(double knobWidth READ knobWidth CONSTANT FINAL)
    Q_PROPERTY(double knobHeight READ knobHeight CONSTANT FINAL)
    // The distance between two ticks.
    Q_PROPERTY(double spacing READ spacing CONSTANT FINAL)
    // The level under the pointer while a drag runs, else the application's level.
    Q_PROPERTY(int shownLevel READ shownLevel NOTIFY shownLevelChanged FINAL)
    // What screen readers say of it: "第 3 档，共 5 档".
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY accessibleValueChanged FINAL)

public:
    static constexpr double kTrackWidth = 220;
    static constexpr double kTrackHeight = 4;
    static constexpr double kTickSize = 6;
    static constexpr double kKnobWidth = 16;
    static constexpr double kKnobHeight = 24;

    explicit FontSizePickerModel(AppFontScale &scale, QObject *parent = nullptr);

    int levelCount() const;
    double trackWidth() const { return kTrackWidth; }
    double trackHeight() const { return kTrackHeight; }
    double tickSize() const { return kTickSize; }
    double knobWidth() const { return kKnobWidth; }
    double knobHeight() const { return kKnobHeight; }
    double spacing() const;
    int shownLevel() const;
    QString accessibleValue() const;

    // The level under a pointer position: to the nearest tick (halves away from zero), kept
    // within the levels.
    Q_INVOKABLE int levelAt(double x) const;
    // The pointer went down or moved during a drag.
    Q_INVOKABLE void dragTo(double x);
    // The drag ended there: the level is set (nothing is written when it is the current one).
    Q_INVOKABLE void endDrag(double x);
    // The arrow keys: one level down or up at once.
    Q_INVOKABLE void step(int levels);
    // A key pressed on the track: Left and Right step a level, Home and End go to the smallest
    // and the largest; answers whether the key was the track's.
    Q_INVOKABLE bool pressKey(int key);

signals:
    void shownLevelChanged();
    void accessibleValueChanged();

private:
    void setDragLevel(std::optional<int> level);

    QPointer<AppFontScale> m_scale;
    std::optional<int> m_dragLevel;
};

} // namespace quorvel
