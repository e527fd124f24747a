#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace quorvel {

// A picture of a book decoded no larger than it is shown: the reader keeps pages and chapter
// pictures in memory, and a page of 16000 x 16000 pixels would otherwise hold a gigabyte.
struct EbookPicture {
    enum class Failure { none, tooLarge, unreadable };
    // Null when the picture failed.
    QImage image;
    // The picture's own size as its file states it (the decoded image may be smaller).
    QSize original;
    Failure failure = Failure::none;
};

// The largest whole picture decoded before it is scaled, in bytes of 32-bit pixels: Qt's own
// allocation limit, checked here too so that no limit raised elsewhere in the process lets a
// book's picture through.
constexpr qint64 kMaxWholePictureBytes = qint64(128) << 20;

// Decodes `bytes` scaled down (never up) to `target(original size)`, then further until its
// 32-bit pixels take at most `maxBytes`. What a reader holds while it decodes (the scaled
// picture for the PNG files Qt scales as it reads, JPEG's at a reduced scale, the whole picture
// for the other formats) must stay within kMaxWholePictureBytes, else the picture fails as too
// large without being decoded; a read that fails for a picture whose whole is past that fails
// as too large too. Any thread.
EbookPicture decodeEbookPicture(const QByteArray &bytes, const std::function<QSize(QSize)> &target, qint64 maxBytes);

// Whether a picture drawn on the dark page `paper` has dark drawing with no background of its
// own: it lets the page show through, and enough of its pixels stand out from the page by less
// than 2 : 1 (outlines, lines, text drawn for a light page). Any thread.
bool isDarkOnPage(const QImage &picture, QColor paper);
// The picture over an opaque page of `page`, at the picture's size.
QImage onPage(const QImage &picture, QColor page);

// What the head of a picture's file (its first bytes, kPictureHeadBytes of them) already says
// decodeEbookPicture() would give: unreadable when no reader knows the format, too large when the
// size it states could not be decoded within kMaxWholePictureBytes; none otherwise (also when the
// head states no size). Lets a page that cannot be shown be refused before its file is read whole.
constexpr qint64 kPictureHeadBytes = 64 * 1024;
EbookPicture::Failure headFailure(const QByteArray &head, const std::function<QSize(QSize)> &target, qint64 maxBytes);

// `size` reduced (never enlarged) to fit `box`, keeping its proportions; sides of at least 1.
QSize reducedToFit(QSize size, QSize box);

// The largest size in device pixels of the screens (4096 x 4096 without any): no page of the
// reader is drawn larger than its window, nor its window larger than a screen. Main thread.
QSize largestScreenPixels();
// The highest device pixel ratio among the screens; 1 without any, and off the main thread (where
// chapters are laid out only to count their pages).
double largestScreenPixelRatio();

} // namespace quorvel
