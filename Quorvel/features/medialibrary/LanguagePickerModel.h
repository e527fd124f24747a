#pragma once

#include "Quorvel/features/medialibrary/MediaOptionText.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The language picker of the libraries' edit forms over the built-in list of 40 languages: the
// tabs "全部" and "常用", a search over names and labels, and free entry (Return hands back the
// typed text, or the listed language whose label it is). A click answers at once; nothing is
// kept between openings. Main thread.
class LanguagePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the edit sheets")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    Q_PROPERTY(QString selected READ selected CONSTANT FINAL)
    Q_PROPERTY(bool showCommonBlock READ showCommonBlock NOTIFY contentChanged FINAL)
    // Cells are {id (the name), name (its label)}.
    Q_PROPERTY(QVariantList commonCells READ commonCells NOTIFY contentChanged FINAL)
    // [{letter, items: [cell]}]
    Q_PROPERTY(QVariantList sectionList READ sectionList NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList sectionLetters READ sectionLetters NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY contentChanged FINAL)
    // "回车即可使用「…」" with the trimmed query.
    Q_PROPERTY(QString freeEntryHint READ freeEntryHint NOTIFY contentChanged FINAL)
public:
    explicit LanguagePickerModel(QString selected, QObject *parent = nullptr);

    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QString &tab() const { return m_tab; }
    void setTab(const QString &tab);
    QStringList tabs() const;
    const QString &selected() const { return m_selected; }
    // The query without blanks and tabs at its ends (line breaks stay).
    QString trimmedQuery() const;

    QStringList filteredLanguages() const;
    struct Section {
        QString letter;
        QStringList items;
    };
    QList<Section> sections() const;

    bool showCommonBlock() const;
    QVariantList commonCells() const;
    QVariantList sectionList() const;
    QStringList sectionLetters() const;
    bool noMatch() const { return filteredLanguages().isEmpty(); }
    QString freeEntryHint() const;

    // What Return hands back: "" (nothing) for a blank query, else the listed language whose
    // label is the trimmed query, else that text.
    Q_INVOKABLE QString submitQuery() const;

signals:
    void contentChanged();

private:
    QString m_selected;
    QString m_query;
    QString m_tab;
};

} // namespace quorvel
