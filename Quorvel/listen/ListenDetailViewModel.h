#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

class AppEnvironment;

// The entry a detail page of the audio library opens on: its id, and the title, cover and
// playlist mark it is shown with until its own detail has loaded. The home makes one per opened
// page. Main thread.
class ListenDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
    Q_PROPERTY(qint64 multimediaId READ multimediaId CONSTANT FINAL)
    Q_PROPERTY(QString initialTitle READ initialTitle CONSTANT FINAL)
    Q_PROPERTY(QUrl initialCoverURL READ initialCoverURL CONSTANT FINAL)
    Q_PROPERTY(bool isCollection READ isCollection CONSTANT FINAL)
public:
    ListenDetailViewModel(AppEnvironment &env, qint64 multimediaId, QString initialTitle, QUrl initialCoverURL,
                          bool isCollection, QObject *parent = nullptr)
        : QObject(parent), m_env(&env), m_multimediaId(multimediaId), m_initialTitle(std::move(initialTitle)),
          m_initialCoverURL(std::move(initialCoverURL)), m_isCollection(isCollection)
    {
    }

    AppEnvironment &env() const { return *m_env; }
    qint64 multimediaId() const { return m_multimediaId; }
    const QString &initialTitle() const { return m_initialTitle; }
    const QUrl &initialCoverURL() const { return m_initialCoverURL; }
    bool isCollection() const { return m_isCollection; }

private:
    AppEnvironment *m_env;
    qint64 m_multimediaId;
    QString m_initialTitle;
    QUrl m_initialCoverURL;
    bool m_isCollection;
};

} // namespace quorvel
