#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

// The addresses of the program's images for QML, used by ClientIcon, SystemSymbol and
// BundleImage (see IconImageProvider). An unknown asset or symbol name is a mistake in a view:
// it is logged as a warning, which fails the screen tests.
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The system symbols the screens draw ("xmark", "checkmark.circle.fill", …): a name outside
    // this list is a mistake in a view. Their files are :/icons/symbol.<name>.svg.
    static const QStringList &systemSymbols();

    // An asset by its raw value ("client_ask"), in `tint` when it is a template.
    Q_INVOKABLE static QUrl clientIcon(const QString &asset, const QColor &tint);
    Q_INVOKABLE static QUrl systemSymbol(const QString &name, const QColor &tint);
    // A loose bundle image, in `tint` when it is a colour; without (undefined, null) it keeps
    // its own colours.
    Q_INVOKABLE static QUrl bundleImage(const QString &name, const QString &ext, const QVariant &tint);
    // The bundle image's own size; an empty size when the file is missing.
    Q_INVOKABLE static QSizeF bundleImageSize(const QString &name, const QString &ext);
    // The height that keeps the bundle image's proportions at `width`; with the file missing,
    // the proportions `fallbackRatio` (height ÷ width) give it.
    Q_INVOKABLE static double fittedHeight(const QString &name, const QString &ext, double width, double fallbackRatio);
};

} // namespace quorvel
