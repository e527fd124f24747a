#pragma once

#include "CoreZarnKit/ebook/TocNode.h"
#include "Quorvel/features/reader/EbookAnnotationPanelModel.h"
#include "Quorvel/features/reader/EbookReaderModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

// The text with every occurrence of the keyword (case ignored, accents counted, never
// overlapping) in the colour and bold, as rich text: the text is escaped, so nothing in it
// becomes markup.
QString keywordHighlighted(const QString &text, const QString &keyword, QColor color);
// The text when it has at most `limit` characters (as a reader counts them), else its first
// `limit` and "…".
QString cutToCharacters(const QString &text, qsizetype limit);

// What the reader's side panel shows of its model: the tabs the book offers, the flattened
// table of contents in either order with the current chapter marked, and the search tab (the
// field's text, the hits, the history chips). Rows and hits jump and close the panel; the
// order toggle and the chips leave it open. Main thread.
class EbookSidePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader view")
    // {raw, title, selected} per tab, in the order the book offers them.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed FINAL)
    // "toc", "bookmarks", "highlights", "notes" or "search": what the content shows.
    Q_PROPERTY(QString content READ content NOTIFY changed FINAL)
    Q_PROPERTY(bool tocAscending READ tocAscending NOTIFY changed FINAL)
    Q_PROPERTY(QString tocCountText READ tocCountText NOTIFY changed FINAL)
    // {title, level, current, percent} per row.
    Q_PROPERTY(QVariantList tocRows READ tocRows NOTIFY changed FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsHistory READ showsHistory NOTIFY changed FINAL)
    // {label, keyword} per history entry.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed FINAL)
    Q_PROPERTY(QString resultCountText READ resultCountText NOTIFY changed FINAL)
    // {chapterTitle, snippet (rich text), name (what screen readers are told)} per hit.
    Q_PROPERTY(QVariantList hits READ hits NOTIFY changed FINAL)
    // The colour the keyword is marked in (the accent of the panel's scheme).
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed FINAL)
    // The list of the bookmark, highlight or note tab.
    Q_PROPERTY(quorvel::EbookAnnotationPanelModel *annotations READ annotations CONSTANT FINAL)

public:
    static constexpr qsizetype kChipCharacters = 10;

    explicit EbookSidePanelModel(EbookReaderModel *model, QObject *parent = nullptr);

    // The table of contents flattened depth first, each entry before its children; reversed
    // whole when descending.
    static QList<czk::TocNode> tocEntries(const QList<czk::TocNode> &toc, bool ascending);
    // A fraction as a whole percentage, halves away from zero, within 0...100.
    static QString progressText(double fraction);
    // A keyword shortened to its first 10 characters and "…" when longer.
    static QString chipLabel(const QString &keyword);
    // What a screen reader is told of a hit: its found text, then its chapter, so that hits of
    // one chapter are told apart ("…the words found… — Chapter 3").
    static QString hitName(const EbookSearchHit &hit);

    QVariantList tabs() const;
    QString content() const;
    bool tocAscending() const { return m_tocAscending; }
    QString tocCountText() const;
    QVariantList tocRows() const;
    QString searchText() const;
    void setSearchText(const QString &text);
    bool showsHistory() const;
    QVariantList chips() const;
    QString resultCountText() const;
    QVariantList hits() const;
    QColor accent() const { return m_accent; }
    void setAccent(QColor accent);
    EbookAnnotationPanelModel *annotations() const { return m_annotations; }
    // What a note row opens (the reader view closes the panel and shows the note).
    void setOpenNote(std::function<void(const czk::BookAnnotation &)> openNote) { m_openNote = std::move(openNote); }

    // The contents can be listed without reading the book on the main thread.
    bool contentsReady() const;

    Q_INVOKABLE void selectTab(const QString &raw);
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggleOrder();
    Q_INVOKABLE void openRow(int index);
    Q_INVOKABLE void search();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void openHit(int index);
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void tapChip(int index);
    Q_INVOKABLE void removeChip(int index);

signals:
    void changed();

private:
    QList<czk::TocNode> entries() const;
    void closePanel();

    QPointer<EbookReaderModel> m_model;
    EbookAnnotationPanelModel *m_annotations = nullptr;
    std::function<void(const czk::BookAnnotation &)> m_openNote;
    bool m_tocAscending = true;
    bool m_contentsReady = false;
    QColor m_accent{0x27, 0x77, 0xF8};
};

} // namespace quorvel
