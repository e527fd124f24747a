#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

class EbookReaderModel;

// What the reader shows while its book loads and when it failed: the bytes come so far and the
// error. Main thread.
class EbookReaderLoading : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the reader's view model")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadHasTotal READ loadHasTotal NOTIFY changed FINAL)
    Q_PROPERTY(double loadFraction READ loadFraction NOTIFY changed FINAL)
    Q_PROPERTY(QString loadBytesText READ loadBytesText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)

public:
    explicit EbookReaderLoading(EbookReaderModel *model, QObject *parent = nullptr);

    bool isLoading() const;
    bool loadHasTotal() const;
    double loadFraction() const;
    QString loadBytesText() const;
    bool showsError() const;
    QString errorText() const;

    // The model changed: the view reads this part again.
    void refresh() { emit changed(); }

signals:
    void changed();

private:
    QPointer<EbookReaderModel> m_model;
};

} // namespace quorvel
