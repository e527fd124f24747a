#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace quorvel {

class EbookReaderModel;

// What the bookmark, highlight and note tabs of the side panel show of the annotation store's
// list of one kind: the count line, the rows (the keyword the list is filtered by marked in
// them, highlights in their own look), the empty state, and a search field for highlights and
// notes whose submitted text the store filters by. A row jumps to its place (a note row opens
// the note), a note row's edit opens the editor with the note's whole content, and deleting
// asks first. The next page loads when the last row shows. Main thread.
class EbookAnnotationPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the side panel")
    // "bookmark", "highlight" or "note".
    Q_PROPERTY(QString type READ typeRaw WRITE setTypeRaw NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY changed FINAL)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
    // Per row: {id, isNote, title, badge, badgeAsset, badgeColor, styleLabel, excerpt, decoration,
    // decorationColor, preview, footer, date}; the texts marked are rich text.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyAsset READ emptyAsset NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY changed FINAL)
    Q_PROPERTY(bool pendingDelete READ pendingDelete NOTIFY changed FINAL)
    // The colour keywords are marked in (the accent of the panel's scheme).
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed FINAL)

public:
    static constexpr qsizetype kExcerptCharacters = 80;
    static constexpr qsizetype kNoteExcerptCharacters = 60;

    EbookAnnotationPanelModel(EbookReaderModel *model, std::function<void(const czk::BookAnnotation &)> openNote,
                              QObject *parent = nullptr);

    czk::AnnotationType type() const { return m_type; }
    void setType(czk::AnnotationType type);
    QString typeRaw() const { return czk::wireValue(m_type); }
    void setTypeRaw(const QString &raw);
    bool showsSearch() const { return m_type != czk::AnnotationType::bookmark; }
    QString placeholder() const;
    QString countText() const;
    QVariantList rows() const;
    bool loadingMore() const;
    QString emptyAsset() const;
    QString emptyTitle() const;
    QString emptyHint() const;
    bool pendingDelete() const { return m_pendingDelete.has_value(); }
    QColor accent() const { return m_accent; }
    void setAccent(QColor accent);

    // "黄色 · 波浪线": the colour and style of a highlight, red and background when it has none.
    static QString colorAndStyleLabel(const czk::BookAnnotation &annotation);
    // The excerpt as a row shows it: cut to its limit, quoted for highlights and notes.
    static QString shownExcerpt(const czk::BookAnnotation &annotation);

    Q_INVOKABLE void submitKeyword(const QString &keyword);
    Q_INVOKABLE void clearKeyword();
    // A row came into view: the last one loads the next page.
    Q_INVOKABLE void rowShown(int index);
    // A click on the row: a note opens, anything else is jumped to.
    Q_INVOKABLE void openRow(int index);
    Q_INVOKABLE void locateRow(int index);
    Q_INVOKABLE void viewNote(int index);
    Q_INVOKABLE void editNote(int index);
    // Asks over the window of `from` whether to delete the row's annotation.
    Q_INVOKABLE void requestDelete(int index, QQuickItem *from);

signals:
    void changed();

private:
    const QList<czk::BookAnnotation> &list() const;
    std::optional<czk::BookAnnotation> row(int index) const;
    void jump(const czk::BookAnnotation &annotation);

    QPointer<EbookReaderModel> m_model;
    std::function<void(const czk::BookAnnotation &)> m_openNote;
    czk::AnnotationType m_type = czk::AnnotationType::bookmark;
    std::optional<czk::BookAnnotation> m_pendingDelete;
    QColor m_accent{0x27, 0x77, 0xF8};
};

} // namespace quorvel
