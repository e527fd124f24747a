#!/usr/bin/env python3
"""Crafted inputs for bench_book_memory, written to a folder (default /tmp/quorvel-memory):

- zeros-8x250.cbz: 8 pages, each 250 MiB of zero bytes deflated, in a file of 18.8 MB;
- zeros-64x64.cbz: 64 pages of 64 MiB of zeros (about 4 MB);
- chapter-60m.epub: one chapter of 60 MiB of paragraphs;
- cues-2m.srt: 2,000,000 cues;
- oneline-300m.txt: 300 MB of Chinese text on one line (parts of 3,000 characters);
- lines-300m.txt: 300 MB of Chinese lines under a chapter heading every 200 lines;
- oneline-ascii-300m.txt: 300 MB of English on one line, two bytes of text a byte of file.

    bench/make_memory_inputs.py [FOLDER]
"""
import os
import sys
import zipfile

MIB = 1 << 20


def zero_pages(path, pages, mebibytes, padding=0):
    """Pages of zero runs; `padding` bytes of noise beside them (an entry that is no page) make
    the file as large as a crafted one that deflates its zeros less well."""
    zeros = bytes(MIB)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        if padding:
            archive.writestr(zipfile.ZipInfo("notes.bin"), os.urandom(padding), zipfile.ZIP_STORED)
        for page in range(pages):
            with archive.open("page%03d.png" % page, "w", force_zip64=True) as entry:
                for _ in range(mebibytes):
                    entry.write(zeros)


def huge_chapter(path, mebibytes):
    paragraph = ("<p>第%d段。这是一段用来测量内存的中文文字，夹着 <em>some English words</em> &amp; 标点符号。</p>\n")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", zipfile.ZIP_STORED)
        book.writestr("META-INF/container.xml",
                      '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">'
                      '<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>'
                      "</rootfiles></container>")
        book.writestr("OEBPS/content.opf",
                      '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">'
                      '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">m</dc:identifier>'
                      "<dc:title>一章六十兆</dc:title></metadata>"
                      '<manifest><item id="c" href="c.xhtml" media-type="application/xhtml+xml"/></manifest>'
                      '<spine><itemref idref="c"/></spine></package>')
        with book.open("OEBPS/c.xhtml", "w", force_zip64=True) as chapter:
            chapter.write('<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml">'
                          "<head><title>一章</title></head><body><h1>一章</h1>\n".encode())
            written, n = 0, 0
            while written < mebibytes * MIB:
                line = (paragraph % n).encode()
                chapter.write(line)
                written += len(line)
                n += 1
            chapter.write(b"</body></html>\n")


def many_cues(path, count):
    def stamp(ms):
        return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)

    with open(path, "w", encoding="utf-8") as out:
        for i in range(count):
            start = i * 1000
            out.write("%d\n%s --> %s\n第%d句\n\n" % (i + 1, stamp(start), stamp(start + 800), i + 1))


def text_file(path, size, line_feeds, ascii_only=False):
    """`size` bytes of UTF-8 text: one line, or lines of a sentence or two under a heading every
    200 lines."""
    sentence = ("A line of English words to measure the memory of a plain-text book. " if ascii_only
                else "这是一段用来测量纯文本电子书内存的中文文字，夹着 some English words 和标点符号。")
    block = sentence.encode() * 64
    with open(path, "wb") as out:
        written, line, chapter = 0, 0, 0
        while written < size:
            if line_feeds:
                if line % 200 == 0:
                    chapter += 1
                    piece = ("第%d章 测量\n" % chapter).encode()
                else:
                    piece = (sentence * (1 + line % 3) + "\n").encode()
                line += 1
            else:
                piece = block
            if written + len(piece) > size:
                # Cut on a character and filled with blanks: the file stays valid UTF-8.
                piece = piece[:size - written].decode("utf-8", "ignore").encode()
                piece += b" " * (size - written - len(piece))
            out.write(piece)
            written += len(piece)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/tmp/quorvel-memory"
    os.makedirs(folder, exist_ok=True)
    zero_pages(os.path.join(folder, "zeros-8x250.cbz"), 8, 250, padding=16_750_000)
    zero_pages(os.path.join(folder, "zeros-64x64.cbz"), 64, 64)
    huge_chapter(os.path.join(folder, "chapter-60m.epub"), 60)
    many_cues(os.path.join(folder, "cues-2m.srt"), 2_000_000)
    text_file(os.path.join(folder, "oneline-300m.txt"), 300_000_000, line_feeds=False)
    text_file(os.path.join(folder, "lines-300m.txt"), 300_000_000, line_feeds=True)
    text_file(os.path.join(folder, "oneline-ascii-300m.txt"), 300_000_000, line_feeds=False, ascii_only=True)
    for name in sorted(os.listdir(folder)):
        print("%s: %d bytes" % (os.path.join(folder, name), os.path.getsize(os.path.join(folder, name))))


if __name__ == "__main__":
    main()
