#!/usr/bin/python3
"""Writes long books for bench_reader_open (they are never committed):

    bench/make_long_books.py OUT_DIR

- many-chapters.epub: 1,500 chapters of about ten pages each (a long serial novel);
- long-chapters.epub: three chapters of about 5,000 pages each (a whole book in one file each);
- long.txt: the same text as plain text without chapter headings (cut into parts by the reader);
- novel.epub: 750 chapters of text that does not repeat (as a real book's, so that reading it
  inflates some 13 MB), about 15,000 pages.
Each holds about 15,000 pages at the reader's default settings in a 1100 x 760 window."""

import os
import random
import sys
import zipfile

SENTENCE = "江南的雨总是细细的，落在青石板上，像一首没有写完的诗。撑伞的人走过小桥，"  # 36 characters


def paragraphs(count, label):
    return ["%s第%d段。%s" % (label, n, SENTENCE * 4) for n in range(count)]


def epub(path, chapters):
    with zipfile.ZipFile(path, "w") as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        book.writestr("META-INF/container.xml",
                      '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">'
                      '<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
                      compress_type=zipfile.ZIP_DEFLATED)
        manifest, spine, nav = [], [], []
        for i, (title, body) in enumerate(chapters):
            name = "c%05d.xhtml" % i
            xhtml = ('<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>%s</title></head><body><h1>%s</h1>%s</body></html>'
                     % (title, title, "".join("<p>%s</p>" % p for p in body)))
            book.writestr("OEBPS/" + name, xhtml, compress_type=zipfile.ZIP_DEFLATED)
            manifest.append('<item id="c%d" href="%s" media-type="application/xhtml+xml"/>' % (i, name))
            spine.append('<itemref idref="c%d"/>' % i)
            nav.append('<li><a href="%s">%s</a></li>' % (name, title))
        book.writestr("OEBPS/nav.xhtml",
                      '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">'
                      '<body><nav epub:type="toc"><ol>%s</ol></nav></body></html>' % "".join(nav), compress_type=zipfile.ZIP_DEFLATED)
        book.writestr("OEBPS/content.opf",
                      '<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">'
                      '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">bench-long</dc:identifier><dc:title>长篇</dc:title>'
                      '<dc:language>zh</dc:language></metadata><manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>%s</manifest>'
                      '<spine>%s</spine></package>' % ("".join(manifest), "".join(spine)), compress_type=zipfile.ZIP_DEFLATED)


def novel_chapter(rng, n):
    common = "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书"
    return [("".join(rng.choice(common) for _ in range(190)) + "。") for _ in range(30)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    epub(os.path.join(out, "many-chapters.epub"), [("第%d章" % (i + 1), paragraphs(40, "")) for i in range(1500)])
    epub(os.path.join(out, "long-chapters.epub"), [("第%d卷" % (i + 1), paragraphs(20000, "卷%d" % (i + 1))) for i in range(3)])
    with open(os.path.join(out, "long.txt"), "w", encoding="utf-8") as text:
        text.write("\n".join(paragraphs(60000, "")))
    rng = random.Random(7)
    epub(os.path.join(out, "novel.epub"), [("第%d章" % (i + 1), novel_chapter(rng, i)) for i in range(750)])
    for name in ("many-chapters.epub", "long-chapters.epub", "long.txt", "novel.epub"):
        print(name, os.path.getsize(os.path.join(out, name)))


if __name__ == "__main__":
    main()
