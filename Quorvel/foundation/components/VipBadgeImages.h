#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <array>
#include <optional>
#include <utility>

class QJSEngine;
class QQmlEngine;

namespace quorvel {

// The membership badge's pictures: which level picture a membership label gets (the first of
// twelve keywords the label contains) and the pictures' sizes. QML: the singleton
// VipBadgeImages. Main thread.
class VipBadgeImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // (keyword, picture resource without extension), in the order they are tried.
    static const std::array<std::pair<const char *, const char *>, 12> &keywordImages();

    static VipBadgeImages *create(QQmlEngine *, QJSEngine *) { return new VipBadgeImages; }

    // The picture of the first keyword the label holds; nothing when none does.
    static std::optional<QString> imageName(const QString &label);
    // The same for QML, empty for none.
    Q_INVOKABLE static QString imageNameFor(const QString &label) { return imageName(label).value_or(QString()); }
    // The width of the picture drawn at `height`, its aspect ratio kept; 0 when the picture is
    // missing or does not decode.
    Q_INVOKABLE static double imageWidth(const QString &name, double height);
    Q_INVOKABLE static QUrl imageURL(const QString &name);
};

} // namespace quorvel
