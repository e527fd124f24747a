#!/usr/bin/python3
"""Draws the file-type icons (filetypes/<asset>.svg): one square SVG per asset name the type-icon
rules of the file lists can return. Files are a page with a folded corner, a coloured band and a
short label; folders are a folder shape, the special ones with a mark. Our own simple artwork; run
it again after changing a colour or adding a name (the names must match Quorvel/foundation/components/filelist/FileTypeIcon)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "filetypes")

OWN = """aac aif aiff amr ape au awb caf cda dsf dts flac it m4a mid midi mp1 mp2 mp3 mpa mpc ogg ra ram rmi
s3m snd stm tak tta voc vqf wav wma xm aep asf avi divx dv dvix f4v flc fli flv gp3 m2ts m4v mkv mod mov
mp4 mpe mpeg mpg mpg4 mts qt rm rmvb ts vob webm wmv wmx wvx ai bmp cdr dds emf gif heic jpeg jpg png ppm
psb psd raw svg tif tiff webp cad dwg vsd doc docx md odt pages pdf rtf txt wps wri csv et mdb numbers ods
pxl ttbl xlam xls xlsb xlsx xltm dps keynote odp pot ppa pps ppsx ppt ttpl chm epub umd bt dmg img iso mac
mdf rar apk crx deb exe ipa jar msi pkg sis ass cue idx lrc srt ssa sub sup m3u m3u8 fla rp sketch xd oplx
xmind bat htm html ini json reg mpp dat""".split()
assert len(OWN) == 161, len(OWN)

# Groups of the own icons, by colour.
AUDIO = set(OWN[:35])
VIDEO = set(OWN[35:66])
IMAGE = set(OWN[66:84])
GROUP_OF = {}
for ext in OWN:
    GROUP_OF[ext] = "audio" if ext in AUDIO else "video" if ext in VIDEO else "image" if ext in IMAGE else None
for ext in "cad dwg vsd doc docx md odt pages rtf txt wps wri".split():
    GROUP_OF[ext] = "doc"
for ext in "csv et mdb numbers ods pxl ttbl xlam xls xlsb xlsx xltm".split():
    GROUP_OF[ext] = "sheet"
for ext in "dps keynote odp pot ppa pps ppsx ppt ttpl".split():
    GROUP_OF[ext] = "slides"
GROUP_OF["pdf"] = "pdf"
for ext in "chm epub umd".split():
    GROUP_OF[ext] = "book"
for ext in "bt dmg img iso mac mdf rar".split():
    GROUP_OF[ext] = "archive"
for ext in "apk crx deb exe ipa jar msi pkg sis".split():
    GROUP_OF[ext] = "app"
for ext in "ass cue idx lrc srt ssa sub sup m3u m3u8".split():
    GROUP_OF[ext] = "subtitle"
for ext in "fla rp sketch xd oplx xmind bat htm html ini json reg mpp dat".split():
    GROUP_OF[ext] = "code"

COLOURS = {
    "audio": "#8E5CF6", "video": "#F0553F", "image": "#22A86B", "doc": "#2F7CF6", "sheet": "#1E9E5A",
    "slides": "#F07A2A", "pdf": "#E5413B", "book": "#C0702A", "archive": "#D9A21B", "app": "#4B5563",
    "subtitle": "#14A3B8", "code": "#5B6B7F", "unknown": "#9AA5B1", "definition": "#4285F4",
}

DEFINITIONS = {"standard": ("SD", "#29B6F6"), "high": ("HD", "#00BFA5"), "ultra": ("UHD", "#4285F4"),
               "p1080": ("1080P", "#FFB300"), "k4": ("4K", "#FF7043"), "original": ("RAW", "#EF5350")}
OTHERS = {"other_audio": ("audio", "AUDIO"), "other_video": ("video", "VIDEO"),
          "other_image": ("image", "IMG"), "other_code": ("code", "CODE"), "unknow": ("unknown", "?")}
FOLDERS = {"folder": None, "folder_familyshare": "share", "folder_offline": "down", "folder_receive": "in",
           "folder_photo": "photo", "folder_backup": "backup", "folder_collect": "star"}


def page(colour, label):
    size = 13 if len(label) <= 2 else 11 if len(label) <= 3 else 9 if len(label) <= 4 else 7.5
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<path d="M10 3h20l10 10v30a2 2 0 0 1-2 2H10a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z" fill="#F4F6F9" stroke="#D5DCE4"/>
<path d="M30 3v8a2 2 0 0 0 2 2h8z" fill="#D5DCE4"/>
<rect x="8" y="24" width="32" height="15" rx="2" fill="{colour}"/>
<text x="24" y="35.5" font-family="sans-serif" font-weight="bold" font-size="{size}" fill="#FFFFFF" text-anchor="middle">{label}</text>
</svg>
"""


def archive(colour):
    """The one icon of every archive type ("rar" stands for zip, 7z, tar and the rest): a zipper
    down the page and its pull on the band, no type's name on it."""
    teeth = "".join(f'<rect x="{22 if i % 2 == 0 else 24}" y="{4 + i * 2.5}" width="2" height="2" fill="{colour}"/>'
                    for i in range(8))
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<path d="M10 3h20l10 10v30a2 2 0 0 1-2 2H10a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z" fill="#F4F6F9" stroke="#D5DCE4"/>
<path d="M30 3v8a2 2 0 0 0 2 2h8z" fill="#D5DCE4"/>
{teeth}
<rect x="8" y="24" width="32" height="15" rx="2" fill="{colour}"/>
<rect x="20.5" y="26" width="7" height="11" rx="1.5" fill="none" stroke="#FFFFFF" stroke-width="1.6"/>
<path d="M22.5 31h3" stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round"/>
</svg>
"""


def book(colour):
    """The one icon of every book type ("epub" stands for mobi, azw3, fb2, cbz and the rest): an
    open book on the band, no type's name on it."""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<path d="M10 3h20l10 10v30a2 2 0 0 1-2 2H10a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z" fill="#F4F6F9" stroke="#D5DCE4"/>
<path d="M30 3v8a2 2 0 0 0 2 2h8z" fill="#D5DCE4"/>
<rect x="8" y="24" width="32" height="15" rx="2" fill="{colour}"/>
<path d="M24 28.5c-2.2-1.3-4.8-1.6-7.5-1.1v8.4c2.7-.5 5.3-.2 7.5 1.1 2.2-1.3 4.8-1.6 7.5-1.1v-8.4c-2.7-.5-5.3-.2-7.5 1.1z" fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-linejoin="round"/>
<path d="M24 28.5v8.4" stroke="#FFFFFF" stroke-width="1.5"/>
</svg>
"""


MARKS = {
    "share": '<circle cx="20" cy="30" r="3" fill="#FFF"/><circle cx="30" cy="25" r="3" fill="#FFF"/><circle cx="30" cy="35" r="3" fill="#FFF"/><path d="M20 30l10-5M20 30l10 5" stroke="#FFF" stroke-width="2"/>',
    "down": '<path d="M24 23v11M19 29l5 5 5-5" stroke="#FFF" stroke-width="2.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>',
    "in": '<path d="M17 27v7h14v-7M24 22v9M20 27l4 4 4-4" stroke="#FFF" stroke-width="2.2" fill="none" stroke-linecap="round" stroke-linejoin="round"/>',
    "photo": '<rect x="16" y="24" width="16" height="12" rx="2" fill="none" stroke="#FFF" stroke-width="2"/><path d="M17 35l5-5 3 3 3-3 4 4" fill="none" stroke="#FFF" stroke-width="1.6"/>',
    "backup": '<path d="M18 30a6 6 0 1 0 2-4.5M18 23v4h4" stroke="#FFF" stroke-width="2.2" fill="none" stroke-linecap="round"/>',
    "star": '<path d="M24 22l3 6 6.5 1-4.7 4.5 1.1 6.5L24 37l-5.9 3 1.1-6.5L14.5 29l6.5-1z" fill="#FFF"/>',
}


def folder(mark):
    extra = MARKS.get(mark, "")
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<path d="M4 11a3 3 0 0 1 3-3h11l4 4h19a3 3 0 0 1 3 3v3H4z" fill="#F0B429"/>
<path d="M4 16h40v22a3 3 0 0 1-3 3H7a3 3 0 0 1-3-3z" fill="#FFC940"/>
{extra}
</svg>
"""


def multiple():
    return """<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<rect x="14" y="4" width="26" height="34" rx="2" fill="#E3E8EE" stroke="#C5CDD6"/>
<rect x="10" y="8" width="26" height="34" rx="2" fill="#EEF1F5" stroke="#C5CDD6"/>
<rect x="6" y="12" width="26" height="34" rx="2" fill="#F8FAFC" stroke="#C5CDD6"/>
<path d="M11 22h16M11 28h16M11 34h10" stroke="#9AA5B1" stroke-width="2" stroke-linecap="round"/>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    drawn = {}
    for ext in OWN:
        drawn[ext] = page(COLOURS[GROUP_OF[ext]], ext.upper()[:5])
    drawn["rar"] = archive(COLOURS["archive"])
    drawn["epub"] = book(COLOURS["book"])
    for name, (label, colour) in DEFINITIONS.items():
        drawn[name] = page(colour, label)
    for name, (group, label) in OTHERS.items():
        drawn[name] = page(COLOURS[group], label)
    for name, mark in FOLDERS.items():
        drawn[name] = folder(mark)
    drawn["multiple_files"] = multiple()
    for old in os.listdir(OUT):
        if old.endswith(".svg") and old[:-4] not in drawn:
            os.remove(os.path.join(OUT, old))
    for name, svg in drawn.items():
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as out:
            out.write(svg)
    print(f"{len(drawn)} icons in {OUT}")


if __name__ == "__main__":
    main()
