"""How closely a drawn character picture shows its photo.

Used by the quality benchmark (bench/quality) and by the test that a page shows its picture.

- `ssim`: the structural similarity of luminance (Wang et al. 2004) in scikit-image's default
  form, computed here with numpy alone so the test needs no scikit-image: a 7x7 uniform window
  over every position where it fits whole, sample covariance, K1 = 0.01, K2 = 0.03, and a
  data range of 1 unless told otherwise. Luminance is 0.2125 R + 0.7154 G + 0.0721 B of the sRGB values, as
  skimage.color.rgb2gray takes it.
- `mean_delta_e00` of two `blurred_lab` pictures: the mean CIEDE2000 difference after both are
  blurred by one cell (a box of the cell's size), which compares the colours a reader sees from
  a distance without punishing the shapes that draw them. Needs scikit-image and SciPy.
- `reference`: the photo at the drawing's size, resampled with a Lanczos filter.
"""
import numpy as np
from PIL import Image

WINDOW = 7
K1, K2 = 0.01, 0.03


def luminance(rgb):
    """An RGB uint8 array's luminance, 0 to 1."""
    return np.asarray(rgb, np.float64) @ np.array([0.2125, 0.7154, 0.0721]) / 255


def _window_sums(values):
    """The sum over every WINDOW x WINDOW window that fits whole, by a summed-area table."""
    table = np.pad(values, ((1, 0), (1, 0))).cumsum(0).cumsum(1)
    w = WINDOW
    return table[w:, w:] - table[:-w, w:] - table[w:, :-w] + table[:-w, :-w]


def ssim(rgb_a, rgb_b, data_range=1.0):
    """The mean structural similarity of the two pictures' luminance (same size, at least
    WINDOW pixels each way). A data range above 1 raises the constants that steady the index
    where the pictures are flat, so flat areas count as more alike."""
    a, b = luminance(rgb_a), luminance(rgb_b)
    if a.shape != b.shape or min(a.shape) < WINDOW:
        raise ValueError(f"pictures of {a.shape} and {b.shape} cannot be compared")
    return float(ssim_index(a, b, data_range).mean())


def ssim_index(a, b, data_range=1.0):
    """The structural similarity of two luminance pictures (0 to 1, same size) at every whole
    WINDOW x WINDOW window, indexed by the window's top-left pixel: what `ssim` averages, kept
    apart for whoever weighs parts of a picture on their own."""
    n = WINDOW * WINDOW
    mean_a, mean_b = _window_sums(a) / n, _window_sums(b) / n
    # Sample (co)variances, as scikit-image takes them by default.
    scale = n / (n - 1)
    var_a = (_window_sums(a * a) / n - mean_a * mean_a) * scale
    var_b = (_window_sums(b * b) / n - mean_b * mean_b) * scale
    cov = (_window_sums(a * b) / n - mean_a * mean_b) * scale
    c1, c2 = (K1 * data_range) ** 2, (K2 * data_range) ** 2
    return ((2 * mean_a * mean_b + c1) * (2 * cov + c2)) / (
        (mean_a * mean_a + mean_b * mean_b + c1) * (var_a + var_b + c2))


def blurred_lab(rgb, cell):
    """The picture blurred by a box of the cell's size (width, height in pixels, which may be
    fractions for a page), in CIELAB."""
    from scipy.ndimage import uniform_filter
    from skimage.color import rgb2lab

    box = (max(1, round(cell[1])), max(1, round(cell[0])), 1)
    return rgb2lab(uniform_filter(np.asarray(rgb, np.float64) / 255, box, mode="nearest"))


def mean_delta_e00(lab_a, lab_b):
    """The mean CIEDE2000 difference of two pictures in CIELAB (see blurred_lab)."""
    from skimage.color import deltaE_ciede2000

    return float(deltaE_ciede2000(lab_a, lab_b).mean())


def reference(photo, size):
    """The photo (a PIL image) as RGB at size (width, height)."""
    return np.asarray(photo.convert("RGB").resize(size, Image.LANCZOS))
