#include "Quorvel/features/share/ShareGateModel.h"

namespace quorvel {

ShareGateModel::ShareGateModel(QObject *parent) : QObject(parent) {}

void ShareGateModel::setLength(int length)
{
    if (length < 1 || m_length == length)
        return;
    m_length = length;
    emit changed();
}

void ShareGateModel::begin(bool wrong, const QString &prefill)
{
    // Taken as it stands, not cleaned.
    const QList<uint> points = prefill.toUcs4();
    m_code = wrong ? QString() : QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()),
                                                   std::min<qsizetype>(points.size(), m_length));
    m_submittedValue.clear();
    emit changed();
}

QString ShareGateModel::cleaned(const QString &text, int length)
{
    QString kept;
    int count = 0;
    for (const char32_t point : text.toUcs4()) {
        if (count == length)
            break;
        if (!QChar::isLetterOrNumber(point))
            continue;
        kept += QString::fromUcs4(&point, 1);
        ++count;
    }
    return kept;
}

void ShareGateModel::edit(const QString &text)
{
    // A cleaned text replaces what was typed and is itself a change: the steps below run on it.
    const QString kept = cleaned(text, m_length);
    if (kept != m_code || kept != text) {
        m_code = kept;
        emit changed();
    }
    if (kept.toUcs4().size() == m_length) {
        if (kept != m_submittedValue)
            submit();
    } else {
        // Completing the same code again after a deletion submits it again.
        m_submittedValue.clear();
    }
}

QString ShareGateModel::slot(int index) const
{
    const QList<uint> points = m_code.toUcs4();
    if (index < 0 || index >= points.size())
        return {};
    const char32_t point = points.at(index);
    return QString::fromUcs4(&point, 1);
}

void ShareGateModel::confirm()
{
    if (complete())
        submit();
}

void ShareGateModel::submit()
{
    m_submittedValue = m_code;
    emit submitted(m_code);
}

} // namespace quorvel
