#pragma once

#include "CoreZarnKit/playback/ExternalSubtitleTicker.h"
#include "platform/defaults/Preference.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <array>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class VideoPlayerModel;

// How text subtitles look, one set for every video, kept in the user defaults: size, position,
// colour, edge effect, sync offset and the text encoding of subtitle files. The subtitle panel
// edits them and the overlay draws with them; both hold one of these over the same defaults,
// so a change shows at once. The rules that turn the stored values into what is shown are
// here too. Main thread.
class SubtitleDisplaySettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video player's model")
    Q_PROPERTY(int fontSizeRaw READ fontSizeRaw NOTIFY changed FINAL)
    Q_PROPERTY(int fontSize READ fontSize NOTIFY changed FINAL)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed FINAL)
    // A Placement.
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY changed FINAL)
    Q_PROPERTY(int colorHex READ colorHex WRITE setColorHex NOTIFY changed FINAL)
    // An EdgeEffect.
    Q_PROPERTY(int effectStyle READ effectStyle WRITE setEffectStyle NOTIFY changed FINAL)
    Q_PROPERTY(double syncOffset READ syncOffset NOTIFY changed FINAL)
    Q_PROPERTY(QString offsetText READ offsetText NOTIFY changed FINAL)
    Q_PROPERTY(QString encoding READ encoding NOTIFY changed FINAL)
    Q_PROPERTY(QString encodingName READ encodingName NOTIFY changed FINAL)
    Q_PROPERTY(bool atDefaults READ atDefaults NOTIFY changed FINAL)
public:
    // Where the text sits and what edge it draws, as they are stored.
    enum Placement { PlaceBottom, PlaceMiddle, PlaceTop };
    Q_ENUM(Placement)
    enum EdgeEffect { EdgeNone, EdgeOutline, EdgeShadow, EdgeBox };
    Q_ENUM(EdgeEffect)

    static constexpr int kDefaultFontSize = 22;
    static constexpr int kDefaultColor = 0xFFFFFF;
    static constexpr int kDefaultEffect = EdgeOutline;

    static inline const platform::Preference<qint64> kFontSize{QStringLiteral("subtitle.fontSize"), kDefaultFontSize};
    static inline const platform::Preference<qint64> kPosition{QStringLiteral("subtitle.position")};
    static inline const platform::Preference<qint64> kColor{QStringLiteral("subtitle.colorHex"), kDefaultColor};
    static inline const platform::Preference<qint64> kEffect{QStringLiteral("subtitle.effectStyle"), kDefaultEffect};
    static inline const platform::Preference<double> &kSyncOffset = czk::ExternalSubtitleTicker::kSyncOffset;
    // "auto": the encoding is detected from the file.
    static inline const platform::Preference<QString> kEncoding{QStringLiteral("subtitle.encoding"), QStringLiteral("auto")};
    static constexpr int kMinFontSize = 16;
    static constexpr int kMaxFontSize = 56;
    // The colours the style page offers, in order.
    static constexpr std::array<int, 7> kSwatches = {0xFFFFFF, 0x000000, 0xFF4B30, 0xFFC132, 0x43BA81, 0x2777F8, 0x5F42F2};

    explicit SubtitleDisplaySettings(platform::UserDefaults &defaults, QObject *parent = nullptr);

    int fontSizeRaw() const;
    int fontSize() const { return fontSize(fontSizeRaw()); }
    QString sizeText() const { return QString::number(fontSize()) + QStringLiteral("px"); }
    int position() const;
    int colorHex() const;
    int effectStyle() const;
    double syncOffset() const;
    QString encoding() const;
    QString encodingName() const { return encodingDisplayName(encoding()); }
    QString offsetText() const { return offsetText(syncOffset()); }
    // Size 22, bottom, no offset (within 0.001 s), white, outline and "auto".
    bool atDefaults() const;

    // The slider: a point size, rounded and kept within 16...56.
    Q_INVOKABLE void setFontSize(double points);
    void setPosition(int position);
    void setColorHex(int color);
    void setEffectStyle(int effect);
    // Nothing when the encoding is the stored one; else stored, and the model's text subtitle
    // decoded again.
    Q_INVOKABLE void chooseEncoding(const QString &encoding, VideoPlayerModel *model);
    // All six back to their defaults; the model decodes again only when the encoding changed.
    Q_INVOKABLE void resetToDefaults(VideoPlayerModel *model);
    // The sync page's steps: a tenth of a second earlier or later, back on the grid of tenths.
    Q_INVOKABLE void stepEarlier();
    Q_INVOKABLE void stepLater();
    Q_INVOKABLE void setSyncOffset(double seconds);

    // The size rule: 0...4 are the old steps 16, 22, 28, 34 and 40; other values are points
    // kept within 16...56. In the mini player: 0.65 of that, kept within 12...20.
    static int fontSize(int raw);
    static double drawnFontSize(int raw, bool miniPlayer);
    static QString positionLabel(int position);
    static QString effectLabel(int effect);
    static QColor textColor(int hex);
    // Black for a light text colour, else white, at 0.9.
    static QColor outlineColor(int hex);
    // How a swatch is drawn: white shows as light grey on the page.
    static QColor swatchColor(int hex);
    // "未调整" below 0.001 s, else "提前 1.3 秒" / "延后 0.1 秒".
    static QString offsetText(double offset);
    // The offset a tenth of a second away, on the grid of tenths (halves away from zero).
    static double stepped(double offset, bool earlier);
    // The style page's note for tracks drawn by their own styles; empty for others.
    static QString styleWarning(const std::optional<QString> &trackType);

    struct EncodingEntry {
        QString value;
        QString label;
    };
    struct EncodingGroup {
        // Empty for the group without a heading.
        QString title;
        QList<EncodingEntry> entries;
    };
    static const QList<EncodingGroup> &encodingGroups();
    // The menu's label of a stored value; the value itself when no entry has it.
    static QString encodingDisplayName(const QString &value);

signals:
    void changed();

private:
    QPointer<platform::UserDefaults> m_defaults;
};

} // namespace quorvel
