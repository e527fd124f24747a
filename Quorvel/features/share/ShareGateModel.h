#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// The typed code of the access-code gate: it keeps only letters and digits (in the Unicode
// sense, case as typed) up to `length` characters, hands a completed code over once, and again
// only after an edit or through confirm(). Created with the gate, so its state lives as long as
// the gate does. Main thread.
class ShareGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY changed FINAL)
    Q_PROPERTY(QString code READ code NOTIFY changed FINAL)
    Q_PROPERTY(bool complete READ complete NOTIFY changed FINAL)
    // Characters typed so far.
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
public:
    explicit ShareGateModel(QObject *parent = nullptr);

    int length() const { return m_length; }
    void setLength(int length);
    const QString &code() const { return m_code; }
    bool complete() const { return m_code.toUcs4().size() == m_length; }
    // The characters of the code, one per slot.
    Q_INVOKABLE QString slot(int index) const;
    int count() const { return int(m_code.toUcs4().size()); }
    const QString &submittedValue() const { return m_submittedValue; }

    // The gate appears: empty when the last code was refused, else the prefill's first
    // characters as they stand (not submitted).
    Q_INVOKABLE void begin(bool wrong, const QString &prefill);
    // The field's text changed (typing, pasting, deleting).
    Q_INVOKABLE void edit(const QString &text);
    // The confirm button: submits a complete code, also one submitted before.
    Q_INVOKABLE void confirm();

    // What the code keeps of a text.
    static QString cleaned(const QString &text, int length);

signals:
    void changed();
    // A complete code handed to the owner.
    void submitted(const QString &code);

private:
    void submit();

    int m_length = 4;
    QString m_code;
    QString m_submittedValue;
};

} // namespace quorvel
