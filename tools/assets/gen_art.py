"""Pictures and sprite sheets: image/newPic.plist (tiles, interface frames),
image/hammer.plist (the hammer animation), the plain pictures, and the
contact sheet of every frame."""
import art_tiles
from sheets import write_sheet


def newpic_frames():
    frames = {}
    frames.update(art_tiles.tiles())
    return frames


def main():
    write_sheet("image/newPic.plist", newpic_frames())
    write_sheet("image/hammer.plist", art_tiles.hammer_frames(), max_width=512)


if __name__ == "__main__":
    main()
