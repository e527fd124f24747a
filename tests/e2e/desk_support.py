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


def register_link_handler(session):
    """Makes the desktop's own xdg-open find the program as the handler of quorvel: links, as an
    installed desktop entry makes it (a second start forwards the link to the running one)."""
    applications = os.path.join(session._env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "quorvel.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Quorvel\nExec=%s %%U\n"
                "MimeType=x-scheme-handler/quorvel;\n" % os.path.abspath(session._app_path))
    with open(os.path.join(session._env["XDG_CONFIG_HOME"], "mimeapps.list"), "a") as f:
        f.write("\n[Default Applications]\nx-scheme-handler/quorvel=quorvel.desktop\n")


def root_names(session):
    return {f["path"] for f in drive_tree(session, ROOT)["files"]}
