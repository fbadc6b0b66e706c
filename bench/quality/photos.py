"""The six photos of the quality benchmark, taken from Debian packages so that none is kept in
the repository, one of each kind that tells character pictures apart."""
import os
from dataclasses import dataclass

from PIL import Image

SKIMAGE = "/usr/lib/python3/dist-packages/skimage/data"
MATE = "/usr/share/backgrounds/mate/nature"


@dataclass
class Photo:
    name: str
    kind: str
    package: str
    path: str


PHOTOS = [
    Photo("astronaut", "portrait", "python3-skimage", f"{SKIMAGE}/astronaut.png"),
    Photo("meadow", "fine detail: grass", "mate-backgrounds", f"{MATE}/GreenMeadow.jpg"),
    Photo("camera", "high contrast, grey", "python3-skimage", f"{SKIMAGE}/camera.png"),
    Photo("hubble", "low-light star field", "python3-skimage", f"{SKIMAGE}/hubble_deep_field.jpg"),
    Photo("logo", "flat colours", "python3-skimage", f"{SKIMAGE}/logo.png"),
    Photo("garden", "saturated colour", "mate-backgrounds", f"{MATE}/Garden.jpg"),
]


def rows_for(photo_size, columns):
    """Lines of a picture `columns` wide at a cell aspect of 0.5, counted as the converter
    counts them: the scaled height truncated, then halved and rounded half away from zero."""
    width, height = photo_size
    return max(1, int(height * columns // width * 0.5 + 0.5))


def prepare(photo, work):
    """Writes the photo as an 8-bit RGB PNG in work, laid over white as the converter lays
    transparent pictures, so that every tool reads the same pixels, and beside it as a JPEG of
    quality 90 (4:2:0) for the settings that read one; returns the PNG's path and the picture."""
    image = Image.open(photo.path)
    if image.mode in ("RGBA", "LA", "P"):
        rgba = image.convert("RGBA")
        image = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
        image.alpha_composite(rgba)
    image = image.convert("RGB")
    path = os.path.join(work, photo.name + ".png")
    image.save(path)
    image.save(jpeg_of(path), quality=90, subsampling="4:2:0")
    return path, image


def jpeg_of(path):
    """The JPEG that prepare writes beside the PNG at path."""
    return os.path.splitext(path)[0] + ".jpg"
