"""What the video library's browse tabs offer in every new library: a type tree of two levels
(two types, each with sub-types), role categories whose people have Chinese, accented and digit
names with one person under two roles, and release dates that include the current year (the
collection's), an older year and none. The entries stay those of multimedia.py; its fill
(channel 5) makes the long libraries."""
import time

from standin.handlers import multimedia


def _seed(lib: multimedia.Library) -> None:
    lib.types.update({13: {"name": "动画", "parent": 11}, 14: {"name": "剧集", "parent": 0},
                      15: {"name": "美剧", "parent": 14}, 16: {"name": "日剧", "parent": 14}})
    lib.categories[6] = "演员"
    lib.people[5] = ["Ada Lens", "周星驰", "3D Studio"]
    lib.people[6] = ["周星驰", "édith Roux"]
    lib.entries[203].release_date = str(time.localtime().tm_year)


multimedia.VIDEO_SEEDS.append(_seed)
