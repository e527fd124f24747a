#pragma once

#include "CoreZarnKit/files/FileLabel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// One opening of the label editor: a new label, or an existing one to rename and recolour. It
// edits a name of at most 15 characters and a colour, and hands them over on confirmation; the
// presenter closes it (and makes a fresh one for the next opening). Main thread.
class LabelEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tags page")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged FINAL)
    // {value, fill} of each swatch.
    Q_PROPERTY(QVariantList colorOptions READ colorOptions CONSTANT FINAL)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY nameChanged FINAL)
public:
    // The longest name, in user-perceived characters.
    static constexpr qsizetype kNameLimit = 15;
    static inline const QString kNewLabelColor = QStringLiteral("#FF3B30");

    // An existing label starts with its name and colour (the new-label red when it has none); a
    // new one with no name and that red.
    explicit LabelEditorModel(std::optional<czk::FileLabel> label, QObject *parent = nullptr);

    const std::optional<czk::FileLabel> &label() const { return m_label; }
    QString title() const;
    const QString &name() const { return m_name; }
    // Any change leaves at most the first 15 characters; the name given at the start is not cut.
    void setName(const QString &name);
    const QString &color() const { return m_color; }
    void setColor(const QString &color);
    static QVariantList colorOptions();
    QString trimmedName() const;
    bool confirmEnabled() const { return !trimmedName().isEmpty(); }

    // With a name left after trimming: tells `confirmed` with it and the colour as chosen.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel() { emit cancelled(); }

signals:
    void textsChanged();
    void nameChanged();
    void colorChanged();
    void confirmed(const QString &name, const QString &color);
    void cancelled();

private:
    std::optional<czk::FileLabel> m_label;
    QString m_name;
    QString m_color;
};

} // namespace quorvel
