#pragma once

#include "Quorvel/foundation/ui/Colors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quorvel {

// The rules of the file list's small controls, for their views: how an icon name is drawn,
// a label chip's colours, how many rating stars show, and the shown text of a history tag.
class FilesControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // `FileOperationIcon`: a name that is no asset is a system symbol; two assets are drawn in
    // their own colours where the asset has colours of its own (ours are shapes, drawn in the
    // foreground colour like every template); every other asset is a template.
    enum IconKind { SystemSymbolIcon, ColouredAssetIcon, TemplateAssetIcon };
    Q_ENUM(IconKind)

    static IconKind iconKindOf(const QString &name);
    Q_INVOKABLE static int iconKind(const QString &name) { return iconKindOf(name); }
    // The image address of `name` drawn in `foreground` (an asset in its own colours ignores it).
    Q_INVOKABLE static QUrl operationIconSource(const QString &name, const QColor &foreground);

    // `LabelChip.chipColors(hex:)` in the scheme of the chip's window: {fill, text, border}.
    Q_INVOKABLE static QVariantMap chipColors(const QString &hex, quorvel::Colors::Scheme scheme);

    // `ScoreStars`: the number of whole stars shown, 0 to 5.
    Q_INVOKABLE static int starCount(int score) { return score < 1 ? 0 : qMin(score, 5); }

    // `SearchHistoryTag`: the keyword when it has at most 10 user-perceived characters, else
    // its first 10 followed by "…".
    static constexpr int kHistoryTagMaxCharacters = 10;
    Q_INVOKABLE static QString historyTagText(const QString &keyword);

    // `TextInputDialog`: whether the text holds more than blanks (spaces, tabs; line breaks
    // count), so that it may be confirmed.
    Q_INVOKABLE static bool hasContent(const QString &text);
};

} // namespace quorvel
