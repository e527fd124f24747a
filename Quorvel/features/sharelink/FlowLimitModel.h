#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The entry of the traffic-limit overlay of download without login: a number and a unit
// (KB, MB, GB, TB, 1024 apart), filled from the link's current limit text each time the overlay
// opens, and read as a byte count on confirmation. Holds no link data and calls no service.
// Main thread.
class FlowLimitModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share dialog's model")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY changed FINAL)
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY changed FINAL)
    Q_PROPERTY(QStringList units READ units CONSTANT FINAL)
    // The unit as an index of `units`.
    Q_PROPERTY(int unitIndex READ unitIndex WRITE setUnitIndex NOTIFY changed FINAL)
    // "设置限制大小不能低于当前已用流量" with "（当前已用 …）" when the used traffic is known.
    Q_PROPERTY(QString note READ note NOTIFY changed FINAL)
public:
    enum class Unit { kb, mb, gb, tb };

    explicit FlowLimitModel(QObject *parent = nullptr);

    static QString raw(Unit unit);
    static std::optional<Unit> fromRaw(const QString &raw);
    static qint64 factor(Unit unit);
    // The entry as bytes: the trimmed text read whole as a C-locale number, above 0, times the
    // unit, truncated; none when it does not read, is not above 0, or the bytes are not a
    // finite count within 64 bits.
    static std::optional<qint64> limitBytes(const QString &value, Unit unit);
    // "10GB", "1.5 tb": the number and its unit; none for any other form.
    static std::optional<std::pair<QString, Unit>> parseLimit(const QString &text);

    // Opens the entry on the link's texts: the limit's number and unit when it has that form,
    // else an empty number in GB.
    void open(const QString &usedText, const QString &currentLimit);
    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString unit() const { return raw(m_unit); }
    void setUnit(const QString &unit);
    QStringList units() const;
    int unitIndex() const { return int(m_unit); }
    void setUnitIndex(int index);
    QString note() const;
    // The confirmed limit: the entry's bytes, 0 (no limit) when there are none.
    Q_INVOKABLE qint64 confirmedBytes() const { return limitBytes(m_value, m_unit).value_or(0); }

signals:
    void changed();

private:
    QString m_usedText;
    QString m_value;
    Unit m_unit = Unit::gb;
};

} // namespace quorvel
