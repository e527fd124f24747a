#pragma once

#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

class LabelDialogHost;

// The label dialog's state for one presentation: the labels picked to put on the targets, the
// name and colour of a new label (the name also filters the labels offered), and, for a single
// target, the labels it carries, each of which can be taken off at once. Every service call,
// refresh and message belongs to the host; the dialog only awaits it. Main thread.
class LabelDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's presenter")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    // {id, name, color} of the single target's labels still shown.
    Q_PROPERTY(QVariantList currentLabels READ currentLabelRows NOTIFY currentLabelsChanged FINAL)
    Q_PROPERTY(bool showsCurrentLabels READ showsCurrentLabels NOTIFY currentLabelsChanged FINAL)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString newColor READ newColor WRITE setNewColor NOTIFY stateChanged FINAL)
    // {value, fill} of each colour offered for a new label; "#FFFFFF" is no colour.
    Q_PROPERTY(QVariantList colorOptions READ colorOptions CONSTANT FINAL)
    // {id, name, color} of the labels offered to pick; a pick leaves them as they are (so a
    // chip keeps its keyboard focus).
    Q_PROPERTY(QVariantList candidates READ candidateRows NOTIFY candidatesChanged FINAL)
    Q_PROPERTY(QString candidateTitle READ candidateTitle NOTIFY candidatesChanged FINAL)
    Q_PROPERTY(QStringList pickedIds READ picked NOTIFY pickedChanged FINAL)
    Q_PROPERTY(QString pickedText READ pickedText NOTIFY pickedChanged FINAL)
    Q_PROPERTY(bool submitting READ isSubmitting NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY stateChanged FINAL)
public:
    static inline const QString kDefaultColor = QStringLiteral("#FF3B30");
    static const QStringList &colorValues();
    // {value, fill} of each of colorValues (a fill that does not read is white).
    static QVariantList colorOptionRows();
    // The text without blanks and tabs at either end (line breaks stay).
    static QString trimBlanks(const QString &text);

    // The dialog follows the host's labels and reads them again on opening. `onClose` closes
    // the dialog (the presenter drops this model).
    LabelDialogModel(LabelDialogHost *host, QList<czk::FileItem> targets, std::function<void()> onClose,
                     QObject *parent = nullptr);

    const QList<czk::FileItem> &targets() const { return m_targets; }
    QString title() const;
    const QList<czk::FileLabel> &currentLabels() const { return m_currentLabels; }
    QVariantList currentLabelRows() const;
    bool showsCurrentLabels() const { return m_targets.size() == 1 && !m_currentLabels.isEmpty(); }
    const QString &newName() const { return m_newName; }
    void setNewName(const QString &name);
    // Without blanks and tabs at either end (line breaks stay).
    QString trimmedName() const { return trimBlanks(m_newName); }
    const QString &newColor() const { return m_newColor; }
    void setNewColor(const QString &color);
    QVariantList colorOptions() const { return colorOptionRows(); }
    // The host's labels, in its order, that the single target does not carry and whose name
    // contains the trimmed name (case-insensitively).
    QList<czk::FileLabel> candidates() const;
    QVariantList candidateRows() const;
    QString candidateTitle() const;
    const QStringList &picked() const { return m_picked; }
    int pickedCount() const { return int(m_picked.size()); }
    QString pickedText() const;
    bool isSubmitting() const { return m_submitting; }
    bool confirmEnabled() const;

    // Picks are kept by id, also while the name filters their chips out.
    Q_INVOKABLE void togglePick(const QString &labelId);
    // Takes the label off the single target at once; a refused removal shows the target's labels
    // as the dialog was given them again.
    Q_INVOKABLE void removeCurrentLabel(const QString &labelId);
    // Adds the picks, then makes the named label with them, then closes; with nothing to do it
    // closes at once. Runs once however often it is asked.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

signals:
    void stateChanged();
    void textsChanged();
    void currentLabelsChanged();
    void candidatesChanged();
    void pickedChanged();

private:
    bool hostAlive() const { return !m_host.isNull(); }

    QPointer<LabelDialogHost> m_host;
    QList<czk::FileItem> m_targets;
    std::function<void()> m_onClose;
    QStringList m_picked;
    QString m_newName;
    QString m_newColor = kDefaultColor;
    bool m_submitting = false;
    QList<czk::FileLabel> m_currentLabels;
    bool m_didRemove = false;
};

} // namespace quorvel
