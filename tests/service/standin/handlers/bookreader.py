"""The reading-assets API "multimedia/book_reader" (web-API host, signed in): per account and
pick code, the saved position, the bookmarks, highlights and notes, and the in-book search
history. Answers are the envelope {"state", "errno", "error", "data"}.

    GET  section=all            {"file", "progress" (absent until saved), "bookmarks",
         "highlights", "notes" (pages), "search_history"}
    GET  section=annotation     type, keyword (in the excerpt or content), cursor (an offset
         "c<n>"), limit: {"list", "count" (all that match), "has_more", "next_cursor"}
    GET  section=position       positions (a JSON array of {"cursor", "page_locator",
         "range_locator"}), limit: {"positions": [{"bookmark", "annotations"}]} for each query,
         the annotations of the same format and scope whose offsets meet the query's
    GET  section=note_detail    annotation_id: the note with its whole "content"
    POST op=save_progress       locator, chapter_index, chapter_title, page_no, progress,
         chapter_progress, reading_mode: the position as saved
    POST op=save_annotation     annotation_id (changes that one; a new id otherwise), type,
         locator, chapter_index, chapter_title, page_no, excerpt, style, color, content
    POST op=delete_annotation   annotation_id; an unknown id answers 710108
    POST op=save_search_history keyword: the whole history, newest first, at most 20
    POST op=delete_search_history history_id; op=clear_search_history
Every call needs "pick_code" (990002 otherwise); "share_id" is kept apart from the owner's.

Test control (web-API host, JSON):
    POST /__test/book_reader/describe {"pick_code", "fail": [F, ...], "file": {...}}
         "fail": the next calls of the pick code fail in turn: F an errno (911 answers code 911
         with a verification url, 2003 carries appeal ids and a label), or "html" (a non-JSON
         body); "file": members of the init data's "file" record.
"""
import json
import re
import time

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files
from standin.registry import on_reset, route

PATH = "/multimedia/book_reader"
MESSAGES = {710108: "标注不存在或已被删除", 2003: "文件含违规内容，可提交申诉", 990002: "参数错误"}

# (user id, pick code, share id) -> {"progress", "annotations": [...], "history": [...], "next": int}
_books = {}
# pick code -> {"fail": [...], "file": {...}}
_described = {}


@on_reset
def _reset(settings) -> None:
    _books.clear()
    _described.clear()


def _book(user_id: int, pick_code: str, share_id: str) -> dict:
    key = (user_id, pick_code, share_id)
    if key not in _books:
        _books[key] = {"progress": None, "annotations": [], "history": [], "next": 1}
    return _books[key]


def _fail(errno: int, data=None) -> web.Response:
    body = {"state": False, "errno": errno, "error": MESSAGES.get(errno, "服务异常")}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _scripted_failure(pick_code: str):
    pending = _described.get(pick_code, {}).get("fail", [])
    if not pending:
        return None
    failure = pending.pop(0)
    if failure == "html":
        return web.Response(text="<html><body>维护中</body></html>", content_type="text/html")
    if failure == 911:
        return web.json_response({"state": True, "errno": 0, "code": 911,
                                  "data": {"url": "https://captcha.zarn.example/verify"}})
    if failure == 2003:
        return _fail(2003, {"appeal_unique_ids": ["ap1"], "label": "违规"})
    return _fail(int(failure))


def _page(annotations: list, start: int, limit: int) -> dict:
    """One page of a list; "count" is the total the list holds, not the page's length."""
    chunk = annotations[start:start + limit]
    end = start + len(chunk)
    more = end < len(annotations)
    return {"list": chunk, "count": len(annotations), "has_more": more, "next_cursor": f"c{end}" if more else ""}


def _span(locator: dict):
    value = locator.get("value", {})
    if "start" in value:
        return value["start"], value["end"]
    for key in ("offset", "block"):
        if key in value:
            return value[key], value[key] + 1
    return 0, 1 << 62


def _scope(locator: dict):
    value = {k: v for k, v in locator.get("value", {}).items() if k not in ("offset", "block", "start", "end")}
    return locator.get("format"), json.dumps(value, sort_keys=True)


def _meets(annotation: dict, query: dict) -> bool:
    locator = query.get("range_locator") or query.get("page_locator")
    if _scope(annotation["locator"]) != _scope(locator):
        return False
    start, end = _span(locator)
    a_start, a_end = _span(annotation["locator"])
    return a_start < end and start < a_end if a_start != a_end else start <= a_start < end


def _plain(html: str) -> str:
    """A note's text without its markup, as the preview carries it."""
    return re.sub(r"<[^>]*>", "", html)


def _int(text, default: int) -> int:
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def _read(book: dict, params, pick_code: str) -> web.Response:
    section = params.get("section")
    annotations = book["annotations"]
    if section == "all":
        file = {"file_id": "9007199254749001", "file_name": "book.epub", "file_sha1": "", "file_size": 0,
                "path": ["根目录"], **_described.get(pick_code, {}).get("file", {})}
        data = {"file": file, "search_history": book["history"]}
        for kind, key in (("bookmark", "bookmarks"), ("highlight", "highlights"), ("note", "notes")):
            data[key] = _page([a for a in annotations if a["type"] == kind], 0, 100)
        if book["progress"] is not None:
            data["progress"] = book["progress"]
        return files._ok(data)
    if section == "annotation":
        chosen = [a for a in annotations if not params.get("type") or a["type"] == params["type"]]
        keyword = params.get("keyword", "")
        if keyword:
            chosen = [a for a in chosen if keyword in a.get("excerpt", "") or keyword in a.get("content", "")]
        cursor = params.get("cursor", "")
        start = _int(cursor[1:], 0) if cursor.startswith("c") else 0
        return files._ok(_page(chosen, start, max(1, min(100, _int(params.get("limit"), 20)))))
    if section == "position":
        try:
            queries = json.loads(params.get("positions", ""))
        except ValueError:
            return _fail(990002)
        limit = max(1, min(100, _int(params.get("limit"), 20)))
        results = []
        for query in queries:
            met = [a for a in annotations if _meets(a, query)]
            bookmark = next((a for a in met if a["type"] == "bookmark"), None)
            result = {"annotations": _page([a for a in met if a["type"] != "bookmark"], 0, limit)}
            if bookmark is not None:
                result["bookmark"] = bookmark
            results.append(result)
        return files._ok({"positions": results})
    if section == "note_detail":
        found = next((a for a in annotations if a["id"] == params.get("annotation_id")), None)
        return files._ok(found) if found is not None else _fail(710108)
    return _fail(990002)


def _change(book: dict, form) -> web.Response:
    op = form.get("op")
    now = int(time.time())
    if op == "save_progress":
        try:
            locator = json.loads(form.get("locator", ""))
        except ValueError:
            return _fail(710103)
        book["progress"] = {"id": "p1", "file_id": 9007199254749001, "locator": locator,
                            "chapter_index": _int(form.get("chapter_index"), 0),
                            "chapter_title": form.get("chapter_title", ""), "page_no": _int(form.get("page_no"), 0),
                            "progress": form.get("progress", "0"), "chapter_progress": form.get("chapter_progress", "0"),
                            "reading_mode": form.get("reading_mode", "paged"), "created_time": now, "updated_time": now}
        return files._ok(book["progress"])
    if op == "save_annotation":
        try:
            locator = json.loads(form.get("locator", ""))
        except ValueError:
            return _fail(710104)
        if form.get("type") == "note" and not form.get("content"):
            return _fail(710105)
        existing = next((a for a in book["annotations"] if a["id"] == form.get("annotation_id")), None)
        if form.get("annotation_id") and existing is None:
            return _fail(710108)
        if existing is None:
            existing = {"id": str(book["next"]), "created_time": now}
            book["next"] += 1
            book["annotations"].append(existing)
        content = form.get("content", existing.get("content", ""))
        existing.update({"type": form.get("type"), "file_id": 9007199254749001, "locator": locator,
                         "chapter_index": _int(form.get("chapter_index"), 0), "chapter_title": form.get("chapter_title", ""),
                         "page_no": _int(form.get("page_no"), 0), "excerpt": form.get("excerpt", ""),
                         "content": content, "content_preview": _plain(content)[:100],
                         "content_truncated": len(_plain(content)) > 100,
                         "updated_time": now})
        for key in ("style", "color"):
            if key in form:
                existing[key] = form[key]
        return files._ok(existing)
    if op == "delete_annotation":
        before = len(book["annotations"])
        book["annotations"] = [a for a in book["annotations"] if a["id"] != form.get("annotation_id")]
        return files._ok() if len(book["annotations"]) < before else _fail(710108)
    if op == "save_search_history":
        keyword = form.get("keyword", "")
        book["history"] = [h for h in book["history"] if h["keyword"] != keyword]
        book["history"].insert(0, {"id": str(book["next"]), "keyword": keyword, "created_time": now, "updated_time": now})
        book["next"] += 1
        del book["history"][20:]
        return files._ok(book["history"])
    if op == "delete_search_history":
        book["history"] = [h for h in book["history"] if h["id"] != form.get("history_id")]
        return files._ok()
    if op == "clear_search_history":
        book["history"] = []
        return files._ok()
    return _fail(990002)


@route(hosts.WEBAPI, "GET", PATH)
@files._signed_in()
async def read(request: web.Request, drive) -> web.StreamResponse:
    params = request.query
    if not params.get("pick_code"):
        return _fail(990002)
    failure = _scripted_failure(params["pick_code"])
    if failure is not None:
        return failure
    user = accounts.current_user(request)
    return _read(_book(user.user_id, params["pick_code"], params.get("share_id", "")), params, params["pick_code"])


@route(hosts.WEBAPI, "POST", PATH)
@files._signed_in()
async def change(request: web.Request, drive) -> web.StreamResponse:
    form = await files._form(request)
    if not form.get("pick_code"):
        return _fail(990002)
    failure = _scripted_failure(form["pick_code"])
    if failure is not None:
        return failure
    user = accounts.current_user(request)
    return _change(_book(user.user_id, form["pick_code"], form.get("share_id", "")), form)


@route(hosts.WEBAPI, "POST", "/__test/book_reader/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    entry = _described.setdefault(payload["pick_code"], {"fail": [], "file": {}})
    entry["fail"].extend(payload.get("fail", []))
    entry["file"].update(payload.get("file", {}))
    return web.json_response(entry)
