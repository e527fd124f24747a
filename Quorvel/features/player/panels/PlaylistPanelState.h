#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

class VideoPlayerModel;

// The rows the player's playlist panel shows over the model's media list: name, size text,
// running time, cover and how much was watched, each worked out only when a row shows; the
// playing row (none when the index lies outside the list) and the count. Main thread.
class PlaylistPanelState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged FINAL)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY rowsChanged FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged FINAL)
public:
    // The roles of a row: name, sizeText (empty below 1 byte), watchedText (empty without a
    // share), watchedShare (-1 without one), durationText (empty below 1 s), coverURL.
    enum Role { nameRole = Qt::UserRole + 1, sizeTextRole, watchedTextRole, watchedShareRole, durationTextRole, coverURLRole };

    explicit PlaylistPanelState(QObject *parent = nullptr);

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }
    // -1 when the model's index is outside the list.
    int currentIndex() const;
    QString countText() const;
    // Plays the row and closes the panel.
    Q_INVOKABLE void play(int index);

signals:
    void modelChanged();
    void rowsChanged();

private:
    void rebuild();

    QPointer<VideoPlayerModel> m_model;
    QMetaObject::Connection m_connection;
    qsizetype m_count = 0;
};

} // namespace quorvel
