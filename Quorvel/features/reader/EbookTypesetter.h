#pragma once

#include "CoreZarnKit/ebook/ExtractedText.h"
#include "CoreZarnKit/ebook/SourceOffsetMap.h"
#include "Quorvel/features/reader/EbookSettings.h"

#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

class QPaintDevice;
class QTextCursor;

namespace czk {
struct EbookChapter;
struct EbookDocument;
} // namespace czk

namespace quorvel {

// Turns one chapter of a reflowable book into the rich text the reader shows: an optional
// centred title line, then the body styled after the reader settings and the chapter's style
// spans, with its inline pictures in place. The chapter is a QTextDocument whose positions are
// the display text's UTF-16 offsets: each line feed is one block break and each U+FFFC one
// picture object. Sizes are points; a chapter document lays out at 72 dots per inch (see
// pointDevice), so a point is one unit of its geometry. Main thread; no state of its own.
namespace EbookTypesetter {

// Answers whether a font family is installed (the font database when left empty).
using InstalledFamilies = std::function<bool(const QString &)>;

struct Rendered {
    // Title line (when present) followed by the styled body; margin 0, no page size yet.
    std::unique_ptr<QTextDocument> document;
    // The body's map between body offsets and source offsets.
    czk::SourceOffsetMap map;
    // The title line with its line feed, in UTF-16 units; 0 when none was added.
    qint64 titlePrefixLength = 0;
    // The document's text as typeset (title line, line feeds, U+FFFC), for excerpts and search.
    QString text;
};

// The 72-dpi device that chapter documents lay out and draw for.
QPaintDevice *pointDevice();

// An empty chapter document: margin 0, laid out for pointDevice().
std::unique_ptr<QTextDocument> newChapterDocument();

// The formats of body text and of the title line.
QTextCharFormat bodyCharFormat(const EbookSettings &settings, const InstalledFamilies &installed = {});
QTextBlockFormat bodyBlockFormat(const EbookSettings &settings);
QTextCharFormat titleCharFormat(const EbookSettings &settings, const InstalledFamilies &installed = {});
QTextBlockFormat titleBlockFormat(const EbookSettings &settings);
// The point size of a heading of a level (1 is the largest; 7 and deeper are body size).
double headingPointSize(double fontSize, qint64 level);

// Appends the styled body at the cursor, which stands at the start of an empty block. Spans
// outside the text or empty are skipped; later spans override earlier ones.
void render(QTextCursor &cursor, const czk::ExtractedText &extracted, const EbookSettings &settings,
            const InstalledFamilies &installed = {});

// Whether the body's first line already is the title (both normalised).
bool bodyStartsWithTitle(const QString &title, const QString &body);
// White space (U+3000 too) folded to single blanks, ends trimmed, lower-cased.
QString normalizeTitle(const QString &text);

// The display size of a picture on a page: reduced (never enlarged) to fit 90 % of the page
// height and the page width; a page side of 1 point or less counts as 640 high or 480 wide.
QSize fittedImageSize(QSize image, QSizeF page);
// Replaces the U+FFFC of each picture found among the document's resources by the picture,
// centred in its paragraph with 8 points above and below. `bodyStart` is the document position
// of body offset 0. A picture is decoded at the size it is shown at (in the screens' pixels);
// pictures that fail to decode, or that would have to be decoded whole past
// kMaxWholePictureBytes, stay placeholders.
//
// On the night page (`night` given) nothing made for a light page is drawn dark on dark: an SVG
// picture's dark text takes the night ink; a picture whose dark drawing has no background of its
// own (outlines, line art, a drawing's dark text besides) is drawn, as its author made it, on a
// light page of its own.
struct NightPage {
    QColor paper;
    QColor ink;
};
void embedInlineImages(QTextDocument &target, qint64 bodyStart, const QList<czk::InlineImageRef> &images,
                       const czk::EbookDocument &book, QSizeF page, const std::optional<NightPage> &night = std::nullopt);

// Characters a page holds at the settings: whole lines × whole characters per line, each ≥ 1.
qint64 estimatedCharactersPerPage(const EbookSettings &settings, double pageWidth, double pageHeight);

// A chapter from text already extracted and converted to the settings' script: the title line
// unless the body begins with the title, then the body; pictures are embedded when `book` is
// given.
Rendered compose(const QString &convertedTitle, const czk::ExtractedText &converted, const EbookSettings &settings,
                 const czk::EbookDocument *book = nullptr, QSizeF page = {}, const InstalledFamilies &installed = {});
// The display text of a chapter's body (markup or plain text), in the book's own script. Any thread.
czk::ExtractedText extractedBody(const czk::EbookChapter &chapter);

// A chapter straight from the book: extracted, converted, composed, with its pictures fitted to
// `page` as a page of the paged modes fits them (placeholders when no book is given).
Rendered renderChapter(const czk::EbookChapter &chapter, const EbookSettings &settings, const czk::EbookDocument *book = nullptr,
                       QSizeF page = {}, const InstalledFamilies &installed = {});

} // namespace EbookTypesetter

} // namespace quorvel
