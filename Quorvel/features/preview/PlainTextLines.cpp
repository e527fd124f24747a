#include "Quorvel/features/preview/PlainTextLines.h"

#include "CoreZarnKit/preview/PreviewText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

namespace quorvel {

PlainTextLines::PlainTextLines(QObject *parent) : QAbstractListModel(parent) {}

void PlainTextLines::setSource(const QUrl &source)
{
    if (!setIfChanged(m_source, source))
        return;
    emit sourceChanged();
    const quint64 generation = ++m_generation;
    if (m_loaded) {
        m_loaded = false;
        emit loadedChanged();
    }
    if (!source.isLocalFile())
        return;
    QPointer<PlainTextLines> self(this);
    const QString path = source.toLocalFile();
    QThreadPool::globalInstance()->start([self, generation, path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QByteArray bytes;
        if (const qint64 size = file.size(); size > 0) {
            if (const uchar *mapped = file.map(0, size))
                bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
            else
                bytes = file.readAll();
        }
        QString text = czk::decodePreviewText(bytes);
        std::vector<qsizetype> starts = lineStarts(text);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, text = std::move(text), starts = std::move(starts)]() mutable {
                if (self)
                    self->apply(generation, std::move(text), std::move(starts));
            },
            Qt::QueuedConnection);
    });
}

void PlainTextLines::apply(quint64 generation, QString text, std::vector<qsizetype> starts)
{
    if (generation != m_generation)
        return;
    beginResetModel();
    m_text = std::move(text);
    m_starts = std::move(starts);
    endResetModel();
    m_loaded = true;
    emit loadedChanged();
}

std::vector<qsizetype> PlainTextLines::lineStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    if (text.isEmpty())
        return starts;
    starts.push_back(0);
    const QChar *chars = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] == QLatin1Char('\n') && i + 1 < size)
            starts.push_back(i + 1);
    }
    return starts;
}

int PlainTextLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_starts.size());
}

QVariant PlainTextLines::data(const QModelIndex &index, int role) const
{
    if (role != LineRole || index.row() < 0 || size_t(index.row()) >= m_starts.size())
        return {};
    const qsizetype start = m_starts[size_t(index.row())];
    qsizetype end = size_t(index.row()) + 1 < m_starts.size() ? m_starts[size_t(index.row()) + 1] : m_text.size();
    if (end > start && m_text.at(end - 1) == QLatin1Char('\n'))
        --end;
    if (end > start && m_text.at(end - 1) == QLatin1Char('\r'))
        --end;
    return m_text.mid(start, end - start);
}

QHash<int, QByteArray> PlainTextLines::roleNames() const
{
    return {{LineRole, "line"}};
}

} // namespace quorvel
