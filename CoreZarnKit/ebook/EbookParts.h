#pragma once

#include "CoreZarnKit/ebook/EbookChapter.h"
#include "CoreZarnKit/ebook/TocNode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace czk {

// The parts of a book that a parser may leave to be read when first asked for: chapters, the
// contents and the resources. Each reads like the list or dictionary it stands for; what is
// not yet read is read on first use, once, and every copy of the part shares what was read.
// A part is safe to read from several threads at once (reads are serialised); changing it
// gives the changed copy its own state.

// The chapters in reading order. A deferred list knows the chapters it was given at once and
// may find the rest (their placeholders) when it is first counted or a later chapter is looked
// at; a chapter's title, body and body offset are read when the chapter is first looked at.
class EbookChapterList {
public:
    // Gives the whole chapter at an index; runs at most once per index, under the list's lock.
    using Loader = std::function<EbookChapter(qsizetype index)>;
    // Gives the placeholders that follow the ones a deferred list was made with; runs at most
    // once, under the list's lock.
    using Rest = std::function<QList<EbookChapter>()>;

    EbookChapterList() = default;
    EbookChapterList(QList<EbookChapter> chapters);
    EbookChapterList(std::initializer_list<EbookChapter> chapters) : EbookChapterList(QList<EbookChapter>(chapters)) {}
    // One placeholder per chapter (its id and scope); `load` gives each chapter when asked.
    // With `rest`, the placeholders are only the first chapters and `rest` gives the others
    // when the list is first counted or read past them.
    static EbookChapterList deferred(QList<EbookChapter> placeholders, Loader load, Rest rest = {});

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    const EbookChapter &at(qsizetype index) const;
    const EbookChapter &operator[](qsizetype index) const { return at(index); }
    const EbookChapter &first() const { return at(0); }
    const EbookChapter &last() const { return at(size() - 1); }
    EbookChapter &operator[](qsizetype index);
    void append(EbookChapter chapter);

    // Every chapter, read.
    const QList<EbookChapter> &all() const;
    operator const QList<EbookChapter> &() const { return all(); }
    QList<EbookChapter>::const_iterator begin() const { return all().cbegin(); }
    QList<EbookChapter>::const_iterator end() const { return all().cend(); }
    QList<EbookChapter>::iterator begin();
    QList<EbookChapter>::iterator end();

    // Whether the chapter at an index has been read (always, for a list that was not deferred;
    // never for a chapter not yet found).
    bool isLoaded(qsizetype index) const;
    // Whether every chapter has been found (always, for a list made without a rest).
    bool isCounted() const;

    bool operator==(const EbookChapterList &other) const { return all() == other.all(); }

private:
    struct State;
    State &ownState();
    std::shared_ptr<State> m_state;
};

// The top-level entries of the contents. A deferred list makes its entries the first time they
// are counted or read; a finishing step (the progress of each entry, which needs every
// chapter's length) may be left to run the first time the entries are read.
class EbookTocList {
public:
    using Build = std::function<QList<TocNode>()>;
    using Finish = std::function<void(QList<TocNode> &entries)>;

    EbookTocList() = default;
    EbookTocList(QList<TocNode> entries);
    EbookTocList(std::initializer_list<TocNode> entries) : EbookTocList(QList<TocNode>(entries)) {}
    // Entries made by `build` when first counted or read; runs at most once, under the list's lock.
    static EbookTocList deferred(Build build);

    // The number of entries makes them if they are deferred, but never waits for the
    // finishing step.
    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    const TocNode &at(qsizetype index) const { return all().at(index); }
    const TocNode &operator[](qsizetype index) const { return at(index); }
    const TocNode &first() const { return at(0); }
    TocNode &operator[](qsizetype index);
    void append(TocNode entry);

    const QList<TocNode> &all() const;
    operator const QList<TocNode> &() const { return all(); }
    QList<TocNode>::const_iterator begin() const { return all().cbegin(); }
    QList<TocNode>::const_iterator end() const { return all().cend(); }
    QList<TocNode>::iterator begin();
    QList<TocNode>::iterator end();

    // Runs `finish` over the entries the first time they are read (at once when they are being
    // read elsewhere); a later call replaces a step that has not run yet.
    void finishOnFirstRead(Finish finish);
    // Whether a finishing step is still waiting.
    bool isPending() const;
    // Whether the entries have been made (always, for a list that was not deferred).
    bool isBuilt() const;

    bool operator==(const EbookTocList &other) const { return all() == other.all(); }

private:
    struct State;
    State &ownState();
    std::shared_ptr<State> m_state;
};

// Binary resources by key. A deferred resource is a key with the archive entries it may come
// from; its bytes are read on first use, and a key whose entries give nothing readable is
// absent, as if it had never been stored.
class EbookResourceMap {
public:
    // The bytes of an archive entry, or none when it cannot be read or is empty.
    using Loader = std::function<std::optional<QByteArray>(const QString &entry)>;

    EbookResourceMap() = default;
    EbookResourceMap(QHash<QString, QByteArray> resources);

    // A key the map may hold, and the archive entries its bytes may come from (see defer()).
    struct DeferredKey {
        QString key;
        QStringList overriding;
        QStringList fallbacks;
    };
    using Keys = std::function<QList<DeferredKey>()>;

    // Reads deferred keys through `load`.
    void setLoader(Loader load);
    // Keys to defer, made by `keys` (at most once, under the map's lock) the first time the
    // map is looked into or changed; then deferred in order, as defer() would.
    void deferKeys(Keys keys);
    // The key's bytes come from the last readable of `overriding`, else the first readable of
    // `fallbacks` (the order in which a parser storing everything at once would have settled it).
    void defer(const QString &key, QStringList overriding, QStringList fallbacks);

    void insert(const QString &key, const QByteArray &bytes);
    bool contains(const QString &key) const;
    QByteArray value(const QString &key) const;
    std::optional<QByteArray> find(const QString &key) const;
    // These read every deferred key.
    qsizetype size() const { return all().size(); }
    bool isEmpty() const { return all().isEmpty(); }
    const QHash<QString, QByteArray> &all() const;
    operator const QHash<QString, QByteArray> &() const { return all(); }

    // Keys stored or deferred, without reading anything.
    qsizetype knownKeyCount() const;

    bool operator==(const EbookResourceMap &other) const { return all() == other.all(); }

private:
    struct State;
    State &ownState();
    std::shared_ptr<State> m_state;
};

} // namespace czk
