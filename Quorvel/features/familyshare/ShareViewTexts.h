#pragma once

#include "CoreZarnKit/sharedfolder/ShareRecords.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// The texts and colours the shared-folder views derive from their records.
namespace ShareViewTexts {

// "12个文件 · 1.50GB · 2024-05-01 10:00": the count, the total size and the join time ("-"
// for a size below one byte or no time), in the interface language.
QString rowDetail(const czk::FamilyShareItem &item);
// The grid cell's line: the count and the size, no time.
QString cellDetail(const czk::FamilyShareItem &item);

// A placeholder avatar's hue, 0 to 1: the first code point times 137.5, modulo 360 (0 for an
// empty name), so one name always has one colour.
double avatarHue(const QString &name);
QColor avatarColor(const QString &name);
// The name's first user-perceived character as it stands; empty for an empty name.
QString avatarInitial(const QString &name);

// A typed folder name without the space separators and tabs at its ends (line breaks stay).
QString trimmedName(const QString &typed);
// "确定要退出共享文件夹「x」吗？" with the name as it stands.
QString quitQuestion(const QString &shareName);

} // namespace ShareViewTexts

// The avatar rules in QML: `ShareAvatars.color(name)`, `ShareAvatars.initial(name)`.
class ShareAvatars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE static QColor color(const QString &name) { return ShareViewTexts::avatarColor(name); }
    Q_INVOKABLE static QString initial(const QString &name) { return ShareViewTexts::avatarInitial(name); }
};

// The texts' rules in QML: `ShareTexts.nameHtml(name, keyword, Colors.accent)`.
class ShareTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE static QString trimmedName(const QString &typed) { return ShareViewTexts::trimmedName(typed); }
    Q_INVOKABLE static QString quitQuestion(const QString &name) { return ShareViewTexts::quitQuestion(name); }
    // The name as rich text with the keyword's matches bold in `highlight`.
    Q_INVOKABLE static QString nameHtml(const QString &name, const QString &keyword, const QColor &highlight);
};

} // namespace quorvel
