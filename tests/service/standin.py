#!/usr/bin/python3
"""Entry point of the local stand-in of the cloud-drive service (see README.md)."""
import os
import sys

# The package lives beside this script; keep the source tree free of bytecode caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from standin.server import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
