#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class EbookReaderModel;

// The book information sheet: shown while set, its title and its rows (label, value). Main thread.
class EbookBookInfoModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the reader's view model")
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed FINAL)

public:
    struct Row {
        QString label;
        QString value;
        bool operator==(const Row &) const = default;
    };

    explicit EbookBookInfoModel(EbookReaderModel *model, QObject *parent = nullptr);

    // What the sheet lists of the book: the local facts, and the server's record of the file
    // once it arrived (a hint that only local facts are shown until then).
    static QList<Row> rowsOf(const EbookReaderModel &model);

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QString title() const;
    QVariantList rowList() const;

    // The model changed: the view reads this part again.
    void refresh() { emit changed(); }

signals:
    void changed();

private:
    QPointer<EbookReaderModel> m_model;
    bool m_shown = false;
};

} // namespace quorvel
