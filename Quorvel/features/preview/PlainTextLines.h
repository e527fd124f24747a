#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <vector>

namespace quorvel {

// The lines of a local text file for the preview's plain text view, one row per line, so that
// the list lays out and draws only the lines scrolled into view (a log of tens of megabytes
// opens at once). The file is read and decoded off the main thread; a file that cannot be read
// leaves the list as it was (empty for a new view), without a message. Main thread.
class PlainTextLines : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // Set once the last file asked for has been read.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
public:
    enum Role { LineRole = Qt::UserRole + 1 };

    explicit PlainTextLines(QObject *parent = nullptr);

    QUrl source() const { return m_source; }
    // A new address reads its file; the same one again does nothing.
    void setSource(const QUrl &source);
    bool loaded() const { return m_loaded; }
    // The whole text shown (tests, copying).
    const QString &text() const { return m_text; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Where each line starts in `text`, the line ends "\n" and "\r\n" both counted. Any thread.
    static std::vector<qsizetype> lineStarts(const QString &text);

signals:
    void sourceChanged();
    void loadedChanged();

private:
    void apply(quint64 generation, QString text, std::vector<qsizetype> starts);

    QUrl m_source;
    QString m_text;
    std::vector<qsizetype> m_starts;
    bool m_loaded = false;
    quint64 m_generation = 0;
};

} // namespace quorvel
