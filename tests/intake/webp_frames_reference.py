#!/usr/bin/python3
"""Writes small animated WebPs with Pillow and Pillow's frames of each into a folder.

For every case NAME: NAME.webp, and NAME.rgba holding Pillow's frames as RGBA, one after the other.
cases.txt lists "NAME width height frames loop duration..." a line, the durations in ms as the
file gives them (each frame's end time less the one before). Pillow's encoder stores each frame
as the part that changed, blended or not over the one before, so the compositing is exercised.
"""
import os
import sys

from PIL import Image


def frame(w, h, seed, alpha):
    picture = Image.new('RGBA', (w, h))
    picture.putdata([((x * 40 + seed * 70) % 256, (y * 50 + seed * 20) % 256, (seed * 90) % 256,
                      alpha(x, y)) for y in range(h) for x in range(w)])
    return picture


def cases():
    w, h = 9, 7
    opaque = [frame(w, h, 0, lambda x, y: 255)]
    # Later frames change a corner only, some of it see-through, some of it clear.
    for seed in range(1, 4):
        base = opaque[-1].copy()
        corner = frame(4, 3, seed, lambda x, y: (0, 128, 255)[(x + y) % 3])
        base.paste(corner, (seed, seed))
        opaque.append(base)
    yield 'corners', w, h, opaque, {'duration': [0, 10, 20, 250], 'loop': 3}
    clear = [frame(w, h, k, lambda x, y, k=k: 0 if (x + k) % 4 == 0 else 200) for k in range(3)]
    yield 'see_through', w, h, clear, {'duration': [40, 60, 80], 'loop': 0}


def main(folder):
    with open(os.path.join(folder, 'cases.txt'), 'w') as listing:
        for name, w, h, frames, options in cases():
            path = os.path.join(folder, name + '.webp')
            frames[0].save(path, save_all=True, append_images=frames[1:], lossless=True,
                           **options)
            picture = Image.open(path)
            durations = []
            with open(os.path.join(folder, name + '.rgba'), 'wb') as out:
                for k in range(picture.n_frames):
                    picture.seek(k)
                    out.write(picture.convert('RGBA').tobytes())
                    durations.append(picture.info['duration'])
            listing.write(f"{name} {w} {h} {picture.n_frames} {picture.info.get('loop', 0)} "
                          + ' '.join(str(d) for d in durations) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
