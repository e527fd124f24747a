"""Helpers of the end-to-end cases of transfers on the desktop (desk_*.py)."""
import os

from harness import drive_tree

ROOT = "0"


def build_dir(session):
    return os.path.dirname(os.path.dirname(os.path.abspath(session._app_path)))


def write(session, name, content):
    path = os.path.join(session._home, "src", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)
    return path


def root_names(session):
    return {f["path"] for f in drive_tree(session, ROOT)["files"]}
