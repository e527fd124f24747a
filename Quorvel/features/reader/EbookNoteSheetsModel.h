#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class EbookReaderModel;

// The reader's two note sheets. The editor shows while the selection controller holds a note
// draft: saving trims the note, refuses it blank or over 100,000 UTF-8 bytes (a failure toast,
// the editor stays open), else closes and hands it to the annotation store. The viewer shows one
// note opened from the note list or a click in a note's text: its whole content once read (the
// preview when it cannot be), and deleting it, going to its place or editing it. Main thread.
class EbookNoteSheetsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader view")
    Q_PROPERTY(bool editorShown READ editorShown NOTIFY editorChanged FINAL)
    // The draft's id: another draft makes another editor.
    Q_PROPERTY(QString editorKey READ editorKey NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString editorPlaceholder READ editorPlaceholder NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString editorQuote READ editorQuote NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString editorContent READ editorContent NOTIFY editorChanged FINAL)
    Q_PROPERTY(bool viewerShown READ viewerShown NOTIFY viewerChanged FINAL)
    Q_PROPERTY(QString viewerExcerpt READ viewerExcerpt NOTIFY viewerChanged FINAL)
    Q_PROPERTY(bool viewerLoading READ viewerLoading NOTIFY viewerChanged FINAL)
    // The note's whole HTML once read, else its preview.
    Q_PROPERTY(QString viewerContent READ viewerContent NOTIFY viewerChanged FINAL)
    Q_PROPERTY(QString viewerDate READ viewerDate NOTIFY viewerChanged FINAL)

public:
    static constexpr qsizetype kMaximumNoteBytes = 100'000;

    explicit EbookNoteSheetsModel(EbookReaderModel *model, QObject *parent = nullptr);

    // The note as saved, trimmed; or the refusal's text (blank, too long).
    struct Checked {
        std::optional<QString> note;
        std::optional<QString> refusal;
    };
    static Checked check(const QString &html);

    bool editorShown() const;
    QString editorKey() const;
    QString editorTitle() const;
    QString editorPlaceholder() const;
    QString editorQuote() const;
    QString editorContent() const;
    bool viewerShown() const { return m_viewed.has_value(); }
    QString viewerExcerpt() const { return m_viewed ? m_viewed->excerpt : QString(); }
    bool viewerLoading() const { return m_loading; }
    QString viewerContent() const;
    QString viewerDate() const;
    const std::optional<czk::BookAnnotation> &viewed() const { return m_viewed; }

    // The editor's "保存" with the HTML it hands back.
    Q_INVOKABLE void saveNote(const QString &html);
    Q_INVOKABLE void closeEditor();
    // Shows a note in the viewer and reads its whole content.
    void openViewer(const czk::BookAnnotation &note);
    Q_INVOKABLE void closeViewer();
    // The viewer's actions; each closes it (deleting once the store answered).
    Q_INVOKABLE void deleteViewed();
    Q_INVOKABLE void locateViewed();
    Q_INVOKABLE void editViewed();

signals:
    void editorChanged();
    void viewerChanged();

private:
    QPointer<EbookReaderModel> m_model;
    std::optional<czk::BookAnnotation> m_viewed;
    std::optional<QString> m_content;
    bool m_loading = false;
    // A late detail of a note no longer shown is dropped.
    quint64 m_generation = 0;
};

} // namespace quorvel
