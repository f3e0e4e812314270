#!/usr/bin/python3
"""Writes the font viewer's TrueType fixture once (python3-fonttools is a maker, not a test peer):
DejaVu Sans cut down to printable ASCII and renamed "Harrowprobe Sans", a family no system has
installed, with only Windows-platform (UTF-16) names in its name table."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
FAMILY = 'Harrowprobe Sans'


def main(out):
    font = TTFont(SOURCE)
    options = subset.Options()
    options.name_IDs = []
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    names = font['name']
    names.names = []
    for name_id, text in ((1, FAMILY), (2, 'Book'), (3, FAMILY + ' fixture'), (4, FAMILY), (6, 'HarrowprobeSans')):
        names.setName(text, name_id, 3, 1, 0x409)
    font.save(out)


if __name__ == '__main__':
    main(sys.argv[1])
