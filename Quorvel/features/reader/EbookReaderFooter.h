#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

class EbookReaderModel;

// What the reader's footer shows of the reading position: the page of the book, the pages left
// in the chapter, the share read and the progress bar. Main thread.
class EbookReaderFooter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the reader's view model")
    Q_PROPERTY(QString pageNumberText READ pageNumberText NOTIFY changed FINAL)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed FINAL)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed FINAL)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed FINAL)
    // The progress bar's track, the same in both schemes.
    Q_PROPERTY(QColor progressTrackColor READ progressTrackColor CONSTANT FINAL)

public:
    explicit EbookReaderFooter(EbookReaderModel *model, QObject *parent = nullptr);

    // "%.1f%%" of current ÷ total (a total below 2 counting as 1).
    static QString percentFor(qint64 current, qint64 total);

    QString pageNumberText() const;
    QString remainingText() const;
    QString percentText() const;
    double fraction() const;
    static QColor progressTrackColor() { return QColor(0xE5, 0xE7, 0xEB); }

    // The model changed: the view reads this part again.
    void refresh() { emit changed(); }

signals:
    void changed();

private:
    QPointer<EbookReaderModel> m_model;
};

} // namespace quorvel
