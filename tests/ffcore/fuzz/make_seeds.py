#!/usr/bin/python3
"""Writes the seeds of the playback core's disc targets: OUT/fuzz_iso_walk/ and OUT/fuzz_sacd/.

    make_seeds.py SOURCE_ROOT OUT

Each seed is laid out as its target reads its input (see the first comment of each target), and
kept to a few sectors, so that the fuzzer starts inside the walks rather than at their signatures:

  fuzz_iso_walk  ISO 9660 images: a whole one (system area, primary volume descriptor at sector
                 16, root and VIDEO_TS directories) and a short one that is its own sector 16;
                 VIDEO_TS holds title sets 1 and 2 with menu, part and versioned names, a
                 directory named like a VOB and a record spanning into a second sector.
  fuzz_sacd      master TOC, area TOC and the audio sectors of a few frames, packed by the disc
                 fixtures' SACD writer: plain DSD in two and six channels, DST, a multichannel
                 area alone, and sectors holding non-audio packets.
Everything is rewritten on each run.
"""

import importlib
import pathlib
import shutil
import struct
import sys

SECTOR = 2048


def sacd_writer(root):
    # The disc fixtures' writer, imported from its folder (it writes nothing when imported).
    sys.path.insert(0, str(root / "tests" / "fixtures" / "disc"))
    return importlib.import_module("make_sacd")


# ISO 9660 ------------------------------------------------------------------------------------


def both_endian32(value):
    return struct.pack("<I", value) + struct.pack(">I", value)


def directory_record(name, extent, length, directory):
    """One directory record: the fixed 33 bytes, the identifier, padded to an even length."""
    ident = name if isinstance(name, bytes) else name.encode()
    size = 33 + len(ident)
    size += size % 2
    record = bytearray(size)
    record[0] = size
    record[2:10] = both_endian32(extent)
    record[10:18] = both_endian32(length)
    record[25] = 0x02 if directory else 0x00
    record[28:32] = struct.pack("<H", 1) + struct.pack(">H", 1)
    record[32] = len(ident)
    record[33:33 + len(ident)] = ident
    return bytes(record)


def directory_sectors(records, sectors):
    """Packs records into directory sectors; a record never crosses a sector's end."""
    out = [bytearray()]
    for record in records:
        if len(out[-1]) + len(record) > SECTOR:
            out.append(bytearray())
        out[-1] += record
    while len(out) < sectors:
        out.append(bytearray())
    return [bytes(s) + bytes(SECTOR - len(s)) for s in out]


def primary_volume_descriptor(root_extent, root_length):
    pvd = bytearray(SECTOR)
    pvd[0] = 1
    pvd[1:6] = b"CD001"
    pvd[6] = 1
    pvd[40:72] = b"QUORVEL_SEED".ljust(32)
    pvd[156:190] = directory_record(b"\x00", root_extent, root_length, True)
    return bytes(pvd)


def iso_image(base, title_entries):
    """Sectors from base on: the volume descriptor, the root (one sector) and VIDEO_TS."""
    pvd_sector, root_sector, video_sector = base, base + 1, base + 2
    video = [directory_record(b"\x00", video_sector, 2 * SECTOR, True),
             directory_record(b"\x01", root_sector, SECTOR, True)] + title_entries
    video_sectors = directory_sectors(video, 2)
    root = [directory_record(b"\x00", root_sector, SECTOR, True),
            directory_record(b"\x01", root_sector, SECTOR, True),
            directory_record("AUDIO_TS", video_sector + 2, SECTOR, True),
            directory_record("README.TXT;1", video_sector + 3, 12, False),
            directory_record("VIDEO_TS", video_sector, 2 * SECTOR, True)]
    return [primary_volume_descriptor(root_sector, SECTOR)] + directory_sectors(root, 1) + video_sectors


def title_entries(first_data):
    names = [("VIDEO_TS.IFO;1", 4), ("VTS_01_0.VOB;1", 20), ("VTS_01_1.VOB;1", 300), ("VTS_01_2.VOB;1", 300),
             ("VTS_01_4.VOB;1", 100), ("vts_02_1.vob", 50), ("VTS_99_9.VOB;1", 1), ("VTS_00_1.VOB;1", 7)]
    entries, extent = [], first_data
    for name, sectors in names:
        entries.append(directory_record(name, extent, sectors * SECTOR, False))
        extent += sectors
    entries.append(directory_record("VTS_03_1.VOB", extent, SECTOR, True))  # a directory: never a part
    # Enough long records that the listing runs into its second sector.
    entries += [directory_record("MENU_%02d_PADDING_NAME.BUP;1" % i, extent + i, SECTOR, False) for i in range(40)]
    return entries


def iso_seeds():
    whole = [bytes(SECTOR)] * 16 + iso_image(16, title_entries(40))
    short = iso_image(0, title_entries(8))
    return {"whole.iso": b"".join(whole), "short.iso": b"".join(short)}


# SACD ----------------------------------------------------------------------------------------


def master_toc(two_channel, multichannel):
    master = bytearray(SECTOR)
    master[0:8] = b"SACDMTOC"
    if two_channel:
        master[64:68] = struct.pack(">I", two_channel)
        master[84:86] = struct.pack(">H", 5)
    if multichannel:
        master[72:76] = struct.pack(">I", multichannel)
        master[86:88] = struct.pack(">H", 5)
    return bytes(master)


def with_other_packets(sector):
    """The sector with a supplementary-data packet (type 3) before its packets."""
    packets = sector[0] >> 5
    infos = (sector[0] >> 2) & 7
    dst = sector[0] & 1
    entries = [struct.unpack(">H", sector[1 + 2 * i:3 + 2 * i])[0] for i in range(packets)]
    info_bytes = sector[1 + 2 * packets:1 + 2 * packets + infos * (3 + dst)]
    body = sector[1 + 2 * packets + len(info_bytes):][:sum(e & 0x7FF for e in entries)]
    extra = b"SUPPLEMENTARY"
    header = bytes([((packets + 1) << 5) | (infos << 2) | dst]) + struct.pack(">H", (3 << 11) | len(extra))
    header += b"".join(struct.pack(">H", e) for e in entries) + info_bytes
    out = header + extra + body
    return out[:SECTOR] + bytes(max(0, SECTOR - len(out)))


def sacd_seed(writer, kind, frame_format, channels, frames, other_packets=False):
    dst = frame_format == 0
    data = []
    for i in range(frames):
        raw = writer.frame_bytes(i, channels)
        data.append(b"\x00" + raw if dst else raw)
    audio = writer.audio_sectors(data, dst)
    if other_packets:
        audio = [with_other_packets(s) if len(s.rstrip(b"\x00")) < SECTOR - 40 else s for s in audio]
    toc_sector, start = 540, 600
    signature = b"TWOCHTOC" if kind == 1 else b"MULCHTOC"
    area = writer.area_toc(signature, frame_format, channels, frames, start, start + len(audio) - 1)
    master = master_toc(toc_sector if kind == 1 else 0, toc_sector if kind == 2 else 0)
    return master + area + b"".join(audio)


def sacd_seeds(writer):
    return {
        "dsd_2ch.bin": sacd_seed(writer, 1, 2, 2, 3),
        "dsd_2ch_format3.bin": sacd_seed(writer, 1, 3, 2, 2, other_packets=True),
        "dst_2ch.bin": sacd_seed(writer, 1, 0, 2, 3),
        "dst_5ch.bin": sacd_seed(writer, 2, 0, 5, 2),
        "dsd_6ch_multichannel.bin": sacd_seed(writer, 2, 2, 6, 1),
        "dsd_1ch.bin": sacd_seed(writer, 1, 2, 1, 2),
    }


def main(root, out):
    root, out = pathlib.Path(root), pathlib.Path(out)
    writer = sacd_writer(root)
    for target, seeds in (("fuzz_iso_walk", iso_seeds()), ("fuzz_sacd", sacd_seeds(writer))):
        folder = out / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
