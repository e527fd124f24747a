#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

// The entry a video library detail page stands for: its library id, the title and cover the
// home knew when it opened the page, and whether it is a collection. Main thread.
class WatchDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch home")
    Q_PROPERTY(qint64 multimediaId READ multimediaId CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QUrl coverUrl READ coverUrl CONSTANT FINAL)
    Q_PROPERTY(bool isCollection READ isCollection CONSTANT FINAL)
public:
    WatchDetailViewModel(qint64 multimediaId, QString title, QUrl coverUrl, bool isCollection,
                         QObject *parent = nullptr)
        : QObject(parent), m_multimediaId(multimediaId), m_title(std::move(title)),
          m_coverUrl(std::move(coverUrl)), m_isCollection(isCollection)
    {
    }

    qint64 multimediaId() const { return m_multimediaId; }
    const QString &title() const { return m_title; }
    const QUrl &coverUrl() const { return m_coverUrl; }
    bool isCollection() const { return m_isCollection; }

private:
    qint64 m_multimediaId;
    QString m_title;
    QUrl m_coverUrl;
    bool m_isCollection;
};

} // namespace quorvel
