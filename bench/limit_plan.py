"""What a speed limit's plan allows, for the limit benchmarks (download_limit_bench.sh,
upload_limit_bench.sh): the limit from the start, its changes "seconds:limit,..." and the pauses
"seconds:length,..." (no bytes while paused), in seconds after the transfer was added.

    limit_plan.py allowed SIZE LIMIT STEPS PAUSES       the seconds by which SIZE bytes may move
    limit_plan.py windows LIMIT STEPS PAUSES WINDOWS VERB
        a line for each "<from>:<to>:<bytes>" of WINDOWS (";" between them, as the benchmarks print
        them): "<VERB> from <from> s to <to> s: <bytes> B, the limit allows <bytes> B"
"""
import sys


def events(limit, steps, pauses):
    found = [(float(s.split(":")[0]), "limit", int(s.split(":")[1])) for s in steps.split(",") if s]
    for p in (p for p in pauses.split(",") if p):
        at, length = float(p.split(":")[0]), float(p.split(":")[1])
        found += [(at, "pause", 0), (at + length, "resume", 0)]
    return sorted(found)


def stretches(limit, steps, pauses):
    """(from, rate) of each stretch of the plan, the last one open."""
    t, paused, out = 0.0, False, []
    for at, kind, value in events(limit, steps, pauses):
        out.append((t, 0 if paused else limit))
        t = at
        if kind == "limit":
            limit = value
        else:
            paused = kind == "pause"
    out.append((t, 0 if paused else limit))
    return out


def allowed(size, limit, steps, pauses):
    parts = stretches(limit, steps, pauses)
    left = float(size)
    for i, (start, rate) in enumerate(parts):
        end = parts[i + 1][0] if i + 1 < len(parts) else None
        if end is None or (rate and left <= (end - start) * rate):
            return start + left / rate
        left -= (end - start) * rate
    raise ValueError("no stretch")


def window(limit, steps, pauses, begin, end):
    parts = stretches(limit, steps, pauses)
    total = 0.0
    for i, (start, rate) in enumerate(parts):
        stop = parts[i + 1][0] if i + 1 < len(parts) else float("inf")
        total += max(0.0, min(stop, end) - max(start, begin)) * rate
    return total


if __name__ == "__main__":
    if sys.argv[1] == "allowed":
        print(f"{allowed(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]):.3f}")
    else:
        limit, steps, pauses, verb = int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[6]
        for stretch in (w for w in sys.argv[5].split(";") if w):
            begin, end, moved = stretch.split(":")
            allows = window(limit, steps, pauses, float(begin), float(end))
            print(f"  {verb} from {begin} s to {end} s: {moved} B, the limit allows {allows:.0f} B")
