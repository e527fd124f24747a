#!/usr/bin/python3
"""Makes the large comic archives that bench_comic_first_page and bench_book_memory read: pages of
scanned size (2480 x 3508 JPEG, about 3.7 MB each, made by ffmpeg from a noisy paper colour with a
grid), stored in a ZIP as comic archives are. The sizes are those the reader was found slow and
heavy on: 204 pages (739 MB) and 594 pages (2.15 GB, past 2 GiB, so that Python's zipfile writes
ZIP64 offsets and end records). Ten distinct pages are made and repeated under the pages' names.
Never committed: run at bench time.

    bench/make_comics.py OUTDIR      # writes OUTDIR/comic-739m.cbz and OUTDIR/comic-2g.cbz
"""
import os
import subprocess
import sys
import tempfile
import zipfile

PAGES = {"comic-739m.cbz": 204, "comic-2g.cbz": 594}
DISTINCT = 10


def make_page(path, seed):
    subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0xf0e8d8:s=2480x3508,format=yuv420p",
         "-vf", f"noise=alls=22:allf=u:all_seed={seed},drawgrid=w=240:h=300:t=6:c=0x202020",
         "-frames:v", "1", "-q:v", "2", path],
        check=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        pages = []
        for seed in range(DISTINCT):
            path = os.path.join(tmp, f"{seed}.jpg")
            make_page(path, seed + 1)
            with open(path, "rb") as f:
                pages.append(f.read())
        for name, count in PAGES.items():
            target = os.path.join(out, name)
            with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as archive:
                for n in range(count):
                    archive.writestr(f"scans/page{n + 1:03d}.jpg", pages[n % DISTINCT])
            print(f"{target}: {count} pages, {os.path.getsize(target)} bytes")


if __name__ == "__main__":
    main()
