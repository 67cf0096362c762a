"""Pictures: screenshots and window contents compared by colour and pixel."""

from PIL import ImageChops

YELLOW = (255, 255, 0)  # the digits' colour in a fresh profile


def colours(image):
    return len(image.getcolors(1 << 20) or [])


def count_colour(image, rgb):
    return sum(n for n, c in (image.convert("RGB").getcolors(1 << 20) or []) if c == rgb)


def same_image(a, b):
    return a is not None and b is not None and a.size == b.size and ImageChops.difference(
        a.convert("RGB"), b.convert("RGB")).getbbox() is None


def difference_count(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
    return sum(1 for p in diff.getdata() if p)
