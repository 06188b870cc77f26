"""Regenerates the whole asset tree under assets/ and the contact sheets
under docs/contact/ (run by `make assets`)."""
import sys

import atlas
import contact
import gen_armature
import gen_art
import gen_data
import gen_font
import gen_particles
import gen_sound
import gen_ui


def main():
    layouts, reports = gen_data.main()
    frames, hammer, plain = gen_art.main()
    gen_armature.main()
    page, maps = gen_font.main()
    systems = gen_particles.main()
    if "--no-sound" not in sys.argv:
        gen_sound.main()
    # the layouts are checked against the files above, so they come last
    shots, renderer = gen_ui.main(frames, page, maps)
    renderer.frames_hammer = hammer
    contact.levels(layouts, frames, reports)
    contact.particles(systems)
    contact.playing(renderer, shots["ui/scene.gui"], layouts, frames)
    # last: it packs the pictures written above into the tile sheet's texture
    atlas.main()


if __name__ == "__main__":
    sys.exit(main())
