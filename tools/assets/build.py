"""Regenerates the whole asset tree under assets/ (run by `make assets`)."""
import sys

import gen_data
import gen_art


def main():
    gen_data.main()
    gen_art.main()


if __name__ == "__main__":
    sys.exit(main())
