#pragma once

#include <QHashFunctions>
#include <QString>

#include <variant>

namespace czk {

// The part of a book that the numbers of a locator refer to.
struct LocatorScope {
    // One EPUB spine item, named by its manifest id.
    struct Spine {
        QString idref;
        bool operator==(const Spine &) const = default;
    };
    // The text stream of a MOBI family file: "mobi6" or "kf8".
    struct Stream {
        QString name;
        bool operator==(const Stream &) const = default;
    };
    // One page of a PDF, counted from 0.
    struct Page {
        qint64 index = 0;
        bool operator==(const Page &) const = default;
    };
    // One page of an image book, counted from 0.
    struct ImagePage {
        qint64 index = 0;
        bool operator==(const ImagePage &) const = default;
    };
    // The whole text of a TXT or FB2 book.
    struct Whole {
        bool operator==(const Whole &) const = default;
    };

    std::variant<Spine, Stream, Page, ImagePage, Whole> value = Whole{};

    static LocatorScope spine(QString idref) { return {Spine{std::move(idref)}}; }
    static LocatorScope stream(QString name) { return {Stream{std::move(name)}}; }
    static LocatorScope page(qint64 index) { return {Page{index}}; }
    static LocatorScope imagePage(qint64 index) { return {ImagePage{index}}; }
    static LocatorScope whole() { return {Whole{}}; }

    template<typename T>
    const T *as() const { return std::get_if<T>(&value); }

    bool operator==(const LocatorScope &) const = default;
};

inline size_t qHash(const LocatorScope &scope, size_t seed = 0)
{
    seed = ::qHash(qsizetype(scope.value.index()), seed);
    if (auto *s = scope.as<LocatorScope::Spine>())
        return ::qHash(s->idref, seed);
    if (auto *s = scope.as<LocatorScope::Stream>())
        return ::qHash(s->name, seed);
    if (auto *p = scope.as<LocatorScope::Page>())
        return ::qHash(p->index, seed);
    if (auto *p = scope.as<LocatorScope::ImagePage>())
        return ::qHash(p->index, seed);
    return seed;
}

} // namespace czk
