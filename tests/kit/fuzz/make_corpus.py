#!/usr/bin/python3
"""Writes the seed folders of the kit's fuzz targets: OUT/<target>/ for each target below.

    make_corpus.py SOURCE_ROOT OUT

The book targets are seeded with the committed ebook fixtures (whole files, or the XML and
XHTML members of the EPUB fixtures); the JSON and HTTP targets with small samples of the
service's answers and requests in the shapes the tests use. Everything is rewritten on each run.
"""

import io
import json
import pathlib
import shutil
import sys
import zipfile


def book_fixtures(root, *patterns):
    folder = root / "tests" / "fixtures" / "ebooks"
    return sorted(path for pattern in patterns for path in folder.glob(pattern))


def epub_members(root, suffixes):
    """(name, bytes) of the members of the EPUB fixtures whose names end with one of suffixes."""
    members = []
    for book in book_fixtures(root, "*.epub"):
        with zipfile.ZipFile(book) as archive:
            for info in archive.infolist():
                if info.filename.lower().endswith(suffixes):
                    flat = info.filename.replace("/", "_")
                    members.append((f"{book.stem}_{flat}", archive.read(info)))
    return members


def epub_as_members(root):
    """The EPUB fixtures in fuzz_epub's form: name, line feed, bytes; members joined by "ZMEM"."""
    books = []
    for book in book_fixtures(root, "*.epub"):
        with zipfile.ZipFile(book) as archive:
            pieces = [info.filename.encode() + b"\n" + archive.read(info) for info in archive.infolist()]
        books.append((book.name, b"ZMEM".join(pieces)))
    return books


def zip_end_record_seeds():
    """Archives whose end record's count or sizes are read as plain values: 65,535 entries as
    zipfile writes them (count saturated, no ZIP64), 70,000 whose count wrapped to 4,464, and small
    ones with a count short of the records, a saturated size and a saturated offset."""
    def archive(count, **options):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", **options) as out:
            for i in range(count):
                out.writestr(f"{i}.png", str(i).encode())
        return buffer.getvalue()

    def plain_end(data, count, size=None, offset=None):
        """data's end records replaced by a plain one (no ZIP64) giving these values."""
        if data[-22:-18] == b"PK\x05\x06" and data[-42:-38] == b"PK\x06\x07":
            record = int.from_bytes(data[-34:-26], "little")
            real_size = int.from_bytes(data[record + 40:record + 48], "little")
            real_offset = int.from_bytes(data[record + 48:record + 56], "little")
            body = data[:record]
        else:
            real_size = int.from_bytes(data[-10:-6], "little")
            real_offset = int.from_bytes(data[-6:-2], "little")
            body = data[:-22]
        entries = (count & 0xFFFF).to_bytes(2, "little")
        size = real_size if size is None else size
        offset = real_offset if offset is None else offset
        return body + b"PK\x05\x06" + bytes(4) + entries * 2 + size.to_bytes(4, "little") + offset.to_bytes(4, "little") + bytes(2)

    small = archive(3)
    return [
        ("count-saturated-65535.zip", archive(65535)),
        ("count-wrapped-70000.zip", plain_end(archive(70000, allowZip64=True), 70000)),
        ("count-short.zip", plain_end(small, 1)),
        ("size-saturated.zip", plain_end(small, 3, size=0xFFFFFFFF)),
        ("offset-saturated.zip", plain_end(small, 0, offset=0xFFFFFFFF)),
    ]


def palm_records(data):
    """The records of a PalmDB file, as bytes."""
    count = int.from_bytes(data[76:78], "big")
    offsets = [int.from_bytes(data[78 + 8 * i:82 + 8 * i], "big") for i in range(count)] + [len(data)]
    return [data[offsets[i]:offsets[i + 1]] for i in range(count)]


def trailing_size(record, flags):
    """The bytes of a text record's trailing entries (the MOBI header's extra flags)."""
    def entry(end):
        value = 0
        for byte in record[max(0, end - 4):end]:
            if byte & 0x80:
                value = 0
            value = (value << 7) | (byte & 0x7F)
        return value
    size = 0
    bits = flags >> 1
    while bits:
        if bits & 1:
            size += entry(len(record) - size)
        bits >>= 1
    if flags & 1 and len(record) > size:
        size += (record[len(record) - size - 1] & 0x3) + 1
    return min(size, len(record))


def palmdoc(data):
    out = bytearray()
    i = 0
    while i < len(data):
        c = data[i]
        i += 1
        if 1 <= c <= 8:
            out += data[i:i + c]
            i += c
        elif c < 0x80:
            out.append(c)
        elif c >= 0xC0:
            out += bytes([0x20, c ^ 0x80])
        elif i < len(data):
            pair = (c << 8) | data[i]
            i += 1
            distance, length = (pair >> 3) & 0x7FF, (pair & 7) + 3
            for _ in range(length):
                out.append(out[-distance] if 0 < distance <= len(out) else 0)
    return bytes(out)


def mobi_sections(records):
    """(first record, text records, stripped text records) of each MOBI header of a book: the
    MOBI 6 one and, behind a BOUNDARY record, the KF8 one."""
    starts = [0] + [i + 1 for i, r in enumerate(records) if r.startswith(b"BOUNDARY")]
    sections = []
    for first in starts:
        head = records[first]
        if head[16:20] != b"MOBI":
            continue
        count = int.from_bytes(head[8:10], "big")
        header_length = int.from_bytes(head[20:24], "big")
        flags = int.from_bytes(head[242:244], "big") if header_length >= 0xE4 else 0
        texts = records[first + 1:first + 1 + count]
        stripped = [r[:len(r) - trailing_size(r, flags)] for r in texts]
        sections.append((first, int.from_bytes(head[0:2], "big"), stripped))
    return sections


def huffcdic_seeds(root):
    """fuzz_huffcdic's form (records joined by "RECD"): the HUFF record, its CDIC records, then
    text records of the HUFF/CDIC fixture, once all of them and once each on its own."""
    seeds = []
    for book in book_fixtures(root, "mobi/*.mobi"):
        records = palm_records(book.read_bytes())
        huff = next((i for i, r in enumerate(records) if r.startswith(b"HUFF")), None)
        if huff is None:
            continue
        cdics = []
        for r in records[huff + 1:]:
            if not r.startswith(b"CDIC"):
                break
            cdics.append(r)
        for first, compression, texts in mobi_sections(records):
            if compression != 17480:
                continue
            seeds.append((f"{book.stem}_all", b"RECD".join([records[huff]] + cdics + texts)))
            for i, text in enumerate(texts):
                seeds.append((f"{book.stem}_text{i}", b"RECD".join([records[huff]] + cdics + [text])))
    return seeds


def mobi_index_seeds(root):
    """fuzz_mobi_index's form: the section's text (PalmDOC undone) as the first record, then the
    book's records behind its text records (the INDX and CNCX records among them)."""
    seeds = []
    for book in book_fixtures(root, "mobi/*.mobi", "mobi/*.azw3"):
        records = palm_records(book.read_bytes())
        for first, compression, texts in mobi_sections(records):
            if compression not in (1, 2):
                continue
            text = b"".join(palmdoc(t) if compression == 2 else t for t in texts)
            rest = [r for r in records[first + 1 + len(texts):] if not r.startswith((b"\x89PNG", b"\xff\xd8\xff", b"GIF8"))]
            end = next((i for i, r in enumerate(rest) if r.startswith(b"BOUNDARY")), len(rest))
            seeds.append((f"{book.stem}_{first}", b"RECD".join([text] + rest[:end])))
    return seeds


# fuzz_subtitles reads its first byte as the type: 0 srt, 1 vtt, 2 ass, 3 sub, 4 unknown.
SUBTITLE_TYPES = {".srt": 0, ".vtt": 1, ".ass": 2, ".ssa": 2, ".sub": 3}


def subtitle_seeds(root):
    """The text subtitle fixtures, each behind the byte of its type, and once as an unknown type."""
    seeds = []
    for path in sorted((root / "tests" / "fixtures" / "subtitles").iterdir()):
        if path.suffix not in SUBTITLE_TYPES or path.read_bytes()[:4] == b"\x00\x00\x01\xba":
            continue
        seeds.append((path.name, bytes([SUBTITLE_TYPES[path.suffix]]) + path.read_bytes()))
        seeds.append((path.name + ".unknown", bytes([4]) + path.read_bytes()))
    return seeds


HLS_PLAYLISTS = [
    "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,CODECS=\"a,BANDWIDTH=1\"\nhi/index.m3u8\n"
    "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=1,BANDWIDTH=300000\r\n/abs/lo.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=+300000\nhttps://o.example/x.m3u8\n",
    "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:4,\nseg0.ts\n#EXTINF:6.006,title\n# comment\nseg1.ts?t=1\n"
    "#EXT-X-DISCONTINUITY\n#EXTINF:5\n../seg2.ts\n#EXTINF:-1,\n:bad\n#EXT-X-ENDLIST\n",
]


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode()


def http_request(line, body=None, origin="https://www.zarn.example"):
    head = f"{line}\r\nHost: 127.0.0.1:52011\r\nOrigin: {origin}\r\n"
    if body is not None:
        head += f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n"
    return head.encode() + b"\r\n" + (body or b"")


LOCATORS = [
    {"format": "epub", "kind": "point", "value": {"idref": "c01", "offset": 1200}, "version": 1},
    {"format": "azw3", "kind": "range", "value": {"end": 1350, "start": 1200, "stream": "kf8"}, "version": 1},
    {"format": "pdf", "kind": "page", "value": {"page": 12}, "version": 1},
    {"format": "cbz", "kind": "page", "value": {"page": 3}, "version": 1},
    {"format": "cbz", "kind": "range", "value": {"end": 9, "page": 2, "start": 1}, "version": 1},
    {"format": "txt", "kind": "page", "value": {"block": 4096}, "version": 1},
    {"format": "fb2", "kind": "range", "value": {"end": 1048576, "start": 0}, "version": 1},
    {"format": "mobi", "kind": "point", "value": {"offset": 0, "stream": "mobi6"}, "version": 1},
]

BRIDGE_REQUESTS = [
    http_request("GET /status HTTP/1.1"),
    http_request("OPTIONS /authorize HTTP/1.1"),
    http_request("POST /authorize HTTP/1.1", compact({"uid": "a1B2c3", "time": 1700000000, "sign": "9f8e7d"})),
    http_request("POST /authorize?from=web HTTP/1.1", compact({"uid": "q", "time": 1.7e9, "sign": "s"})),
    http_request("POST /cancel HTTP/1.1", compact({"uid": "a1B2c3"})),
    http_request("PUT /status HTTP/1.1"),
    http_request("GET /missing HTTP/1.1", origin="https://sub.zarn-intranet.example:8443"),
    b"GET /status HTTP/1.1\r\nOrigin:\thttps://www.zarn.example \r\nContent-Length: 0\r\n\r\n",
]

PULL_EVENTS = [
    {"t": 138, "data": {"data_type": "dpm_qrcode_scan", "c": "vip_year"}},
    {"t": 599999, "data": {"t": 138, "data": json.dumps({"data_type": "dpm_qrcode_paid", "c": 42})}},
    {"t": 149},
    {"t": "7"},
]


def pull_body(events, max_id="1025", is_left=0):
    return compact({"state": True, "data": {"max_id": max_id, "list": events, "is_left": is_left}})


PUSH_FRAMES = [
    pull_body(PULL_EVENTS),
    pull_body([], max_id=9007199254740993, is_left=1),
    compact({"type": 511, "body": pull_body(PULL_EVENTS).decode()}),
    compact({"type": 511, "body": compact({"state": 0}).decode()}),
    compact({"type": 116}),
]

LISTING_ENTRIES = [
    {"fid": "2861718907413650023", "cid": 2861718907413650000, "n": "报告.pdf", "s": "1048576",
     "te": "1700000000", "tp": 1699999999, "tu": "1700000001.5", "to": 0, "ico": "pdf",
     "sha": "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", "pc": "abc123", "m": 1, "is_top": "1",
     "fl": [{"id": 7, "name": "工作", "color": "#FF0000", "file_count": "3", "create_time": "1700000000"}],
     "hdf": 0, "star_time": 1700000000, "score": 5.0, "fdes": True, "ispl": "1", "play_long": 3600.9,
     "current_time": "12", "vdi": 4, "u": "https://img.zarn.example/thumb.jpg?s=100", "sh": "1", "sta": 1},
    {"cid": "9", "pid": 0, "n": "Photos", "te": "1.7e9", "m": "true", "fl": None, "sta": 7},
]

FILE_LISTINGS = [
    compact({"state": True, "count": 2, "offset": 0, "data": LISTING_ENTRIES,
             "path": [{"cid": 0, "name": "根目录"}, {"cid": "9", "name": "Photos"}],
             "order": "user_ptime", "is_asc": 1, "fc_mix": "0", "cid": "9", "last_utime": 1700000000}),
    compact({"state": True, "data": {"total": "2", "list": [
        {"id": 1, "file_id": "2861718907413650023", "parent_id": "0", "file_name": "a.mkv", "file_category": "1",
         "file_size": 104857600, "sha1": "00", "pick_code": "pc", "create_time": 1700000000, "update_time": "1700000001",
         "isv": 1, "ico": "mkv", "thumb": "https://img.zarn.example/t.jpg", "play_long": "5400", "vdi": 100,
         "is_mark": "1", "current_time": 60},
        {"id": "r2", "file_name": "folder", "file_category": 0, "ism": 1, "isp": "0", "share_state": 5,
         "share_state_text": "", "parent_name": "来自好友"}]}}),
    compact({"state": False, "errNo": 990001, "error": "登录超时"}),
]

FILE_RECORD = {"id": "2861718907413650023", "parentId": "0", "name": "a.mkv", "isFolder": False, "size": 104857600,
               "modifiedTime": 721692800.5, "createTime": 721692800, "updateTime": -978307200, "openTime": 1e9,
               "ext": "mkv", "sha1": "00", "pickCode": "pc", "isStarred": True, "isTop": False, "isHidden": False,
               "labels": [{"id": "7", "name": "工作", "color": "#FF0000", "file_count": 3, "create_time": 1700000000}],
               "starTime": 721692800.25, "thumbURL": "https://img.zarn.example/t.jpg", "playDuration": 5400,
               "watchedSeconds": 60, "videoDefinition": 100, "score": 0, "hasRemark": False,
               "showsPlayDuration": True, "historyId": "1", "receiveState": 1, "receiveStateText": "正常",
               "parentName": "x", "isMultiFile": False, "isShared": False}

FILE_RECORDS = [
    compact(FILE_RECORD),
    compact({"items": [FILE_RECORD], "totalCount": 1, "path": [{"id": "0", "name": "根目录"}],
             "serverUtime": 1700000000, "savedAt": 721692800.125}),
]


PURCHASE_CATALOGS = [
    {"state": True, "data": [{"key": "default", "products": [{"product_id": "25010101", "product_name": "月卡", "price_cny": "30"}]},
                             {"key": "krcz", "products": [{"product_id": 30000001, "product_type": "korrin"}]}],
     "price_space2": {"25010101": {"name": "VIP<br/>月卡", "price_cny_orig": "45", "count": 1, "limited_time_sale": "vip, default",
                                   "detail_icon": [{"icon": "https://img.zarnimg.example/a.png", "icon_msg": "x", "highlight": "1"}],
                                   "act_info": {"buy_url": "https://www.zarn.example/buy"}, "price_fb": "19.9"},
                      "30000001": {"price_fb": "1"}}},
    {"state": "0", "code": 990009, "message": "登录超时"},
]
COUPON_LISTS = [
    {"state": True, "data": {"list": [{"id": 1, "cash_money": "5", "max_money": "100", "lock_order_id": "0",
                                       "prop_data": {"coupon_allow_vip_prods": ["all"]}}, {"id": "2", "is_expired": 1}]}},
    {"state": False, "code": 990009, "message": ""},
]
CASHIER_PAGES = [
    {"state": True, "data": {"url": "https://pay.zarn.example/next", "qrcode_url": "https://pay.zarn.example/qr?data=x"}},
    {"state": False, "errno": "70001", "msg": "余额不足", "data": {"param": {"order_id": "+12", "cut": 1, "time_out": 1800.5}}},
]
SAFEPAY_PAGES = [
    b'<script>var safepay_setting = {"state":true,"data":{"pay_id":"sp1","is_safepassword":1,"safepassword_amount":"200",'
    b'"is_mobile":"true","mobile_amount":"500"}};</script>',
    b'<script>var safepay_setting = {"state":false,"errno":990009};</script>',
]
QR_DATA = [
    ("0" * 32 + b"weixin://wxpay/bizpayurl?pr=abc".hex()).encode(),
    b"https://pay.zarn.example/qr?data=" + ("f" * 32 + b"weixin://wxpay/bizpayurl?pr=1".hex().upper()).encode(),
]


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)

WEB_DOWNLOAD_LINKS = [
    "quorvel://download?uid=20481&files=aaa1,bbb2&folders=3001:ccc3,3002&names=a.mp4,b.zip,Photos",
    "quorvel://download?uid=7&files=p1&names=..%2Fevil.txt",
    "quorvel://download?uid=0&files=p1",
    "quorvel://download?uid=9&folders=0001:pc,,3002&names=%E7%85%A7%E7%89%87,,",
]

SHARE_TEXTS = [
    "https://zarnlink.example/s/sw3abc9?password=Ab12#",
    "https://zarn.example/s/sw3abc9#\n访问码：abcd",
    "口令 /sw3abc9/ 访问码\u3000k3k3",
    "分享【/sw3abc9-ab12/】",
    "/sw3abc-Ab12/",
]
SHARE_ANSWERS = [
    {"state": True, "count": "2", "define_receive_code": 1, "list": [
        {"share_code": "a1", "folder_count": -2, "share_ex_time": 0, "access_user_ids": "1, 2,,3", "auto_renewal": "1"},
        {"share_code": "b2", "create_time": 1700000000, "share_url": ""}]},
    {"state": False, "errno": 990009, "error": "x"},
    {"userinfo": {"user_id": 5, "face": "http://img.example/f.png"},
     "shareinfo": {"snap_id": 1, "expire_time": -1, "has_receive_code": "1"}, "count": 3,
     "list": [{"fc": 0, "cid": "c1", "n": "folder"}, {"fid": "f2", "play_long": 120, "ms": 0, "t": "1700000000"}]},
]

RENAME_RULES = [
    b'[{"config":{"pos":1,"str":"a\\/b"},"name":"addStr"}]',
    b'[{"name":"audio","config":{"rename_str":"\xe5\xb9\xb4"}},{"name":"delStr","config":{"startPosition":3,"delFirst":"1"}}]',
    b'[{"name":"findAndReplace","config":{"findStr":"a","ignore":1,"pos":2.7,"x":null}}]',
    b'[1]',
]

RENAME_ANSWERS = [
    b'{"state":true,"req_id":4711}',
    b'{"state":false,"errno":"990009","error":""}',
    b'{"state":true,"errno":10010,"data":[{"file_id":11,"file_name":"a.txt"}]}',
    b'{"state":true,"data":{"total":"2","list":[{"file_id":5,"file_name":"b","file_old_name":"a","file_category":0,"create_time":"1700000000"}]}}',
    b'{"rid":"12","id":4,"rule_name":"n","rules":[{"name":"capsLook"}]}',
]

CLOUD_ANSWERS = [
    b'{"state":true,"page":"2","page_count":3,"tasks":[{"info_hash":"h","percentDone":"45.5","add_time":1700000000,"file_category":"0","available_actions":["pause"]}]}',
    b'{"state":true,"result":[{"state":true,"info_hash":"h"},{"state":false,"errcode":10008,"error_msg":"x"}]}',
    b'{"state":true,"info_hash":"i","torrent_name":"t","torrent_filelist_web":[{"path":"a.mkv","size":"9","wanted":0}]}',
    b'{"count":100,"used":"30","max_size":115,"package":{"10":{"name":"a"},"x":{"surplus":"2"}}}',
]


def main():
    root = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    seeds = {
        "fuzz_mobi_book": [(p.name, p.read_bytes()) for p in book_fixtures(root, "mobi/*.mobi", "mobi/*.azw3")],
        "fuzz_subtitles": subtitle_seeds(root),
        "fuzz_hls_playlist": [(p.name, p.read_bytes()) for p in sorted((root / "tests" / "fixtures" / "media" / "hls").glob("*.m3u8"))]
        + [(f"playlist{i}.m3u8", p.encode()) for i, p in enumerate(HLS_PLAYLISTS)],
        "fuzz_huffcdic": huffcdic_seeds(root),
        "fuzz_mobi_index": mobi_index_seeds(root),
        "fuzz_zip": [(p.name, p.read_bytes()) for p in book_fixtures(root, "*.zip", "*.epub", "*.cbz", "*.fbz")]
        + zip_end_record_seeds(),
        "fuzz_epub": epub_as_members(root),
        "fuzz_epub_xml": epub_members(root, (".xml", ".opf", ".ncx", ".xhtml")),
        "fuzz_fb2": [(p.name, p.read_bytes()) for p in book_fixtures(root, "*.fb2", "*.fbz")],
        "fuzz_txt": [(p.name, p.read_bytes()) for p in book_fixtures(root, "*.txt")],
        "fuzz_html": epub_members(root, (".xhtml", ".html"))
        + [(p.name, p.read_bytes()) for p in book_fixtures(root, "mobi/*.html")],
        "fuzz_book_locator": [(f"locator{i}.json", compact(v)) for i, v in enumerate(LOCATORS)],
        "fuzz_login_bridge": [(f"request{i}.http", r) for i, r in enumerate(BRIDGE_REQUESTS)],
        "fuzz_push_pull": [(f"frame{i}.json", f) for i, f in enumerate(PUSH_FRAMES)],
        "fuzz_file_listing": [(f"answer{i}.json", a) for i, a in enumerate(FILE_LISTINGS)]
        + [(f"entry{i}.json", compact(e)) for i, e in enumerate(LISTING_ENTRIES)],
        "fuzz_file_record": [(f"record{i}.json", r) for i, r in enumerate(FILE_RECORDS)],
        "fuzz_share_link": [(f"text{i}.txt", t.encode()) for i, t in enumerate(SHARE_TEXTS)],
        "fuzz_web_download_link": [(f"link{i}.txt", t.encode()) for i, t in enumerate(WEB_DOWNLOAD_LINKS)],
        "fuzz_share_answers": [(f"answer{i}.json", compact(a)) for i, a in enumerate(SHARE_ANSWERS)],
        "fuzz_purchase_catalog": [(f"catalog{i}.json", compact(c)) for i, c in enumerate(PURCHASE_CATALOGS)],
        "fuzz_coupon_list": [(f"coupons{i}.json", compact(c)) for i, c in enumerate(COUPON_LISTS)],
        "fuzz_cashier_page": [(f"page{i}.json", compact(p)) for i, p in enumerate(CASHIER_PAGES)],
        "fuzz_safepay_page": [(f"page{i}.html", p) for i, p in enumerate(SAFEPAY_PAGES)],
        "fuzz_wechat_qr": [(f"qr{i}.txt", q) for i, q in enumerate(QR_DATA)],
        "fuzz_rename_rules": [(f"rules{i}.json", r) for i, r in enumerate(RENAME_RULES)],
        "fuzz_rename_answers": [(f"answer{i}.json", a) for i, a in enumerate(RENAME_ANSWERS)],
        "fuzz_cloud_answers": [(f"answer{i}.json", a) for i, a in enumerate(CLOUD_ANSWERS)],
    }
    for target, files in seeds.items():
        folder = out / target
        shutil.rmtree(folder, ignore_errors=True)
        if not files:
            sys.exit(f"no seeds for {target}")
        for name, data in files:
            write(folder, name, data)


if __name__ == "__main__":
    main()
