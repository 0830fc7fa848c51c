#!/usr/bin/env python3
"""Draws the unit pictures, the buy-button faces and the board pieces as SVG.

Writes assets/ItemImage/<Name>.svg for every unit of assets/Json/PDItemDataJson.json and its
mirror image for the computer's side, assets/ItemImage/Left/<Name>.svg,
assets/UI/Shop/shop{Person,Dinosaur}{T,F}.svg, the board pieces (the level badges alone under Board/Badge/), the house
ads' pictures under assets/Ads/, the battle-speed switch's faces under assets/UI/Battle/ and the sell zone under
assets/UI/Shop/. Other pictures in those folders are left as they are. The
game rasterises SVG with nanosvg, so the drawing sticks to paths and basic shapes with flat
fills and strokes: no text, filters, masks, clip paths, CSS or <use>. Digits of the level badge are stroked paths for the same reason.

Usage: tools/art/make_art.py [--assets DIR]
"""
import argparse
import json
import math
import re
from pathlib import Path

OUTLINE = "#2b2233"
LINE = 6
SKIN = "#f6c9a0"
METAL = "#4a4f5c"
WOOD = "#9a6535"
WHITE = "#ffffff"
GOLD = "#f5c431"
CLAW = "#fff8e8"

# One colour per level, neighbours well apart in hue: lime, emerald, teal, sky, blue, violet,
# magenta, rose, orange, steel and, at the top, gold.
LEVEL_COLOURS = ["#9bd13b", "#2fb860", "#1bb3b8", "#3a9be8", "#4a5be0", "#8a4fdc",
                 "#cc46c0", "#e8475f", "#f0702a", "#6b7890", "#f5c431"]

# Each digit is a stroked path in an 8 x 14 box; advances leave room for the stroke.
DIGITS = {
    "0": ("M2,0 L6,0 Q8,0 8,3 L8,11 Q8,14 6,14 L2,14 Q0,14 0,11 L0,3 Q0,0 2,0 Z", 10),
    "1": ("M1,3 L4,0 L4,14", 7),
    "2": ("M0,3.5 Q0,0 4,0 Q8,0 8,4 Q8,6.5 5,9 L0,14 L8,14", 10),
    "3": ("M0.5,1.5 Q2,0 4,0 Q8,0 8,3.5 Q8,7 3.5,7 Q8,7 8,10.5 Q8,14 4,14 Q1.5,14 0,12.5", 10),
    "4": ("M6,14 L6,0 L0,10 L8,10", 10),
    "5": ("M8,0 L1,0 L0.5,6 Q2,5 4,5 Q8,5 8,9.5 Q8,14 4,14 Q1.5,14 0,12.5", 10),
    "6": ("M7.5,1 Q6,0 4.5,0 Q0,0 0,7 L0,10 Q0,14 4,14 Q8,14 8,10 Q8,6 4,6 Q0,6 0,9.5", 10),
    "7": ("M0,0 L8,0 L3,14", 10),
    "8": ("M4,7 Q0.5,7 0.5,3.5 Q0.5,0 4,0 Q7.5,0 7.5,3.5 Q7.5,7 4,7 Q0,7 0,10.5 Q0,14 4,14 "
          "Q8,14 8,10.5 Q8,7 4,7 Z", 10),
    "9": ("M0.5,13 Q2,14 3.5,14 Q8,14 8,7 L8,4 Q8,0 4,0 Q0,0 0,4 Q0,8 4,8 Q8,8 8,4.5", 10),
}


def mix(colour, other, amount):
    """Blend two #rrggbb colours; amount 0 keeps the first, 1 gives the second."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * amount):02x}" for x, y in zip(a, b))


def shade(colour):
    return mix(colour, "#000000", 0.28)


def light(colour):
    return mix(colour, "#ffffff", 0.4)


def grey(match):
    colour = match.group(0)
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    y = round(0.3 * r + 0.59 * g + 0.11 * b)
    y = round(y * 0.55 + 150 * 0.45)  # flatten contrast so the face reads as switched off
    return f"#{y:02x}{y:02x}{y:02x}"


def greyed(svg):
    return re.sub(r"#[0-9a-f]{6}", grey, svg)


def outlined(fill, width=LINE):
    return f'fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" stroke-linejoin="round"'


def path(d, fill, width=LINE):
    return f'<path d="{d}" {outlined(fill, width)}/>'


def flat(d, fill, opacity=None):
    alpha = f' fill-opacity="{opacity}"' if opacity is not None else ""
    return f'<path d="{d}" fill="{fill}"{alpha}/>'


def circle(cx, cy, r, fill, width=LINE):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {outlined(fill, width)}/>'


def dot(cx, cy, r, fill):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>'


def ellipse(cx, cy, rx, ry, fill, width=LINE):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" {outlined(fill, width)}/>'


def rect(x, y, w, h, rx, fill, width=LINE):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" {outlined(fill, width)}/>'


def shadow(cx, cy, rx):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{rx * 0.22:.1f}" fill="{OUTLINE}" fill-opacity="0.22"/>'


def star(cx, cy, r, fill):
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.45
        angle = math.pi / 2 + i * math.pi / 5
        points.append(f"{cx + radius * math.cos(angle):.1f},{cy - radius * math.sin(angle):.1f}")
    return f'<polygon points="{" ".join(points)}" {outlined(fill, 3)}/>'


def inked(d, colour, width, outline, extra=""):
    """An open stroke with a dark rim: the dark line drawn `outline` wider under the coloured one."""
    style = f'd="{d}" fill="none" stroke-linecap="round" stroke-linejoin="round"{extra}'
    return (f'<path {style} stroke="{OUTLINE}" stroke-width="{width + outline}"/>\n'
            f'<path {style} stroke="{colour}" stroke-width="{width}"/>')


def number(text, cx, cy, height):
    """The decimal `text` as stroked digit paths centred on (cx, cy)."""
    scale = height / 14
    x = cx - (sum(DIGITS[c][1] for c in text) - 2) * scale / 2
    parts = []
    for c in text:
        d, advance = DIGITS[c]
        # widths are in digit units, since the transform scales the strokes too
        move = f' transform="translate({x:.2f},{cy - height / 2:.2f}) scale({scale:.3f})"'
        parts.append(inked(d, WHITE, 2.4, 2.6, move))
        x += advance * scale
    return "\n".join(parts)


def badge(level):
    colour = LEVEL_COLOURS[level]
    return "\n".join([circle(42, 42, 34, colour), number(str(level + 1), 42, 42, 34)])


def rifle():
    return [
        path("M62,154 L100,148 L104,172 L66,182 Q58,176 62,154 Z", WOOD),
        rect(96, 148, 104, 18, 5, METAL),
        rect(196, 152, 40, 10, 4, METAL),
        rect(138, 164, 14, 20, 4, METAL),
    ]


def grenade_launcher():
    return [
        path("M60,152 L98,144 L102,174 L64,184 Q56,176 60,152 Z", WOOD),
        rect(94, 142, 96, 30, 10, METAL),
        circle(146, 176, 13, "#6c7180"),
        rect(186, 146, 46, 22, 6, "#5e6575"),
        dot(232, 157, 6, OUTLINE),
    ]


def rocket_tube():
    return [
        rect(58, 140, 152, 34, 12, "#5d6b4e"),
        rect(58, 140, 18, 34, 6, "#44503a"),
        path("M208,144 L230,157 L208,170 Z", "#e2483f"),
        rect(130, 168, 14, 20, 4, METAL),
        flat("M84,146 L196,146 L196,152 L84,152 Z", WHITE, 0.35),
    ]


def laser_blaster():
    return [
        path("M64,152 L104,144 L108,178 L68,184 Q58,170 64,152 Z", "#dfe6ee"),
        rect(100, 142, 100, 30, 12, "#eef3f8"),
        rect(112, 150, 76, 8, 4, "#42e0f0", 3),
        path("M196,148 L226,152 L226,164 L196,168 Z", "#c9d3de"),
        circle(232, 158, 9, "#8ff6ff", 4),
        rect(140, 170, 14, 18, 4, METAL),
    ]


# The gun follows the projectile kind of the level band: bullets, shells, rockets, lasers.
WEAPONS = [rifle] * 3 + [grenade_launcher] * 3 + [rocket_tube] * 3 + [laser_blaster] * 2

# What sets each soldier level apart besides its colour and gun.
SOLDIER_MARKS = [
    {}, {"chevrons": 1}, {"chevrons": 2}, {"chevrons": 3}, {"chevrons": 3, "gold": True},
    {"goggles": True}, {"goggles": True, "paint": True},
    {"stars": 1, "epaulettes": True, "paint": True}, {"stars": 2, "epaulettes": True, "paint": True},
    {"stars": 3, "epaulettes": True, "paint": True, "cape": True},
    {"stars": 3, "epaulettes": True, "paint": True, "cape": True, "plume": True},
]


def soldier_body(uniform, marks):
    parts = [shadow(128, 230, 70)]
    if marks.get("cape"):
        parts.append(path("M86,118 Q60,176 70,222 L186,222 Q196,176 170,118 Z", "#b0303a"))
    parts += [
        rect(94, 196, 30, 30, 9, "#3a3440"),
        rect(134, 196, 30, 30, 9, "#3a3440"),
        rect(92, 176, 72, 30, 10, shade(uniform)),
        rect(82, 112, 92, 76, 24, uniform),
        flat("M92,124 Q94,118 104,116 L112,116 L112,184 L98,184 Q92,182 92,176 Z", light(uniform), 0.45),
        rect(82, 174, 92, 12, 4, "#5a3e2b", 4),
    ]
    if marks.get("epaulettes"):
        parts += [rect(74, 110, 30, 14, 6, GOLD, 4), rect(152, 110, 30, 14, 6, GOLD, 4)]
    return parts


def soldier_face(uniform, marks):
    parts = [
        circle(128, 88, 36, SKIN),
        dot(142, 100, 5, OUTLINE),
        dot(162, 100, 5, OUTLINE),
        dot(143.5, 98.5, 1.6, WHITE),
        dot(163.5, 98.5, 1.6, WHITE),
        '<ellipse cx="166" cy="112" rx="7" ry="4" fill="#ef8f8f" fill-opacity="0.6"/>',
        f'<path d="M146,114 Q153,119 160,114" fill="none" stroke="{OUTLINE}" stroke-width="3.5" '
        'stroke-linecap="round"/>',
    ]
    if marks.get("paint"):
        parts.append(flat("M106,98 L128,100 L128,105 L106,103 Z", shade(uniform), 0.8))
    return parts


def helmet(colour, marks):
    parts = []
    if marks.get("plume"):
        parts.append(path("M120,38 Q110,4 138,2 Q128,20 150,18 Q136,30 136,42 Z", "#e2483f"))
    parts += [
        path("M84,82 Q84,36 128,36 Q172,36 172,82 L182,84 Q186,92 176,94 L80,94 Q72,90 76,84 Z", colour),
        flat("M98,70 Q102,48 124,44 L128,52 Q108,56 106,72 Z", light(colour), 0.7),
        rect(74, 82, 110, 12, 6, shade(colour), 5),
    ]
    chevron_colour = GOLD if marks.get("gold") else WHITE
    for i in range(marks.get("chevrons", 0)):
        y = 50 + i * 9
        parts.append(inked(f"M136,{y} L146,{y + 7} L156,{y}", chevron_colour, 4, 5))
    if marks.get("goggles"):
        parts += [rect(106, 60, 64, 14, 7, "#4a3b32", 4), circle(124, 67, 8, "#8fd8ff", 3),
                  circle(152, 67, 8, "#8fd8ff", 3)]
    stars = marks.get("stars", 0)
    for i in range(stars):
        parts.append(star(140 + (i - (stars - 1) / 2) * 22, 60, 9, GOLD))
    return parts


def soldier(level):
    """A chunky helmeted figure facing right with its gun at the hip."""
    colour = LEVEL_COLOURS[level]
    uniform = mix(colour, "#3b4a2c", 0.25)
    marks = SOLDIER_MARKS[level]
    return (soldier_body(uniform, marks) + soldier_face(uniform, marks) + helmet(colour, marks)
            + WEAPONS[level]() + [circle(114, 170, 11, SKIN, 5), circle(176, 164, 11, SKIN, 5)])


# What each dinosaur level grows: crests, spikes, horns and the rest, added on the same body.
DINO_FEATURES = [
    {"shell"}, set(), {"stripes"}, {"stripes", "crest"}, {"stripes", "crest", "spikes"},
    {"stripes", "spikes", "horn"}, {"spikes", "horn", "frill"}, {"spikes", "jaw"},
    {"spikes", "big_spikes", "horn", "bolts"}, {"spikes", "big_spikes", "horn", "frill", "brows", "club"},
    {"spikes", "big_spikes", "horn", "brows", "club", "crown"},
]


def back_spikes(colour, big):
    height = 22 * (1.35 if big else 1.0)
    return [path(f"M{x - 11},{y + 6} L{x},{y - height} L{x + 11},{y + 6} Z", colour, 5)
            for x, y in ((70, 122), (94, 110), (120, 106), (146, 110))]


def frill(colour, rib):
    """A scalloped fan behind the head, opening up and back from the neck."""
    cx, cy = 176, 92
    edge = []
    for i in range(7):
        angle = math.radians(200 - i * 22)
        radius = 58 if i % 2 else 50
        edge.append((cx + radius * math.cos(angle), cy - radius * math.sin(angle)))
    # each scallop bulges outward from the neck by a little more than the chord's midpoint
    bulge = [((a[0] + b[0]) / 2 + (a[0] + b[0] - 2 * cx) * 0.12, (a[1] + b[1]) / 2 + (a[1] + b[1] - 2 * cy) * 0.12)
             for a, b in zip(edge, edge[1:])]
    d = f"M{cx},{cy} L{edge[0][0]:.1f},{edge[0][1]:.1f} " + " ".join(
        f"Q{q[0]:.1f},{q[1]:.1f} {b[0]:.1f},{b[1]:.1f}" for q, b in zip(bulge, edge[1:])) + " Z"
    ribs = "".join(f"M{cx},{cy} L{cx + (x - cx) * 0.8:.1f},{cy + (y - cy) * 0.8:.1f} " for x, y in edge[1:-1])
    return "\n".join([path(d, colour),
                      f'<path d="{ribs}" fill="none" stroke="{rib}" stroke-width="4" stroke-linecap="round"/>'])


def dino_behind(colour, features):
    """What lies behind the body: shadow, back spikes, frill, far leg, tail."""
    parts = [shadow(124, 230, 86)]
    if "spikes" in features:
        parts += back_spikes(light(colour), "big_spikes" in features)
    if "frill" in features:
        parts.append(frill(light(colour), shade(colour)))
    parts += [
        path("M150,184 L148,214 Q148,222 156,222 L176,222 Q182,216 174,210 L166,208 L168,184 Z", shade(colour)),
        path("M112,148 Q64,146 18,112 Q30,150 56,170 Q84,190 116,190 Z", colour),
    ]
    if "club" in features:
        parts.append(ellipse(26, 120, 18, 14, shade(colour)))
    return parts


def dino_body(colour, features):
    belly = mix(colour, "#fff2c8", 0.55)
    parts = [
        ellipse(122, 160, 62, 48, colour),
        flat("M100,188 Q130,202 164,184 Q178,170 176,150 Q150,176 100,188 Z", belly),
        flat("M78,136 Q96,118 130,116 L132,124 Q104,126 86,142 Z", light(colour), 0.6),
    ]
    if "stripes" in features:
        parts += [flat(f"M{x},{top + 2} L{x + 10},{top} L{x + 2},140 L{x - 6},140 Z", shade(colour), 0.8)
                  for x, top in ((86, 124), (108, 116), (130, 116))]
    if "bolts" in features:
        parts.append(path("M84,138 L104,136 L96,152 L114,150 L86,176 L94,158 L78,160 Z", "#f5e04a", 4))
    parts += [
        path("M112,172 Q110,208 118,214 L112,222 L146,222 Q152,214 140,208 L144,174 Z", colour),
        path("M110,222 L104,226 L112,228 Z", CLAW, 3),
        path("M124,222 L120,227 L128,228 Z", CLAW, 3),
        path("M170,152 Q188,156 192,170 L184,172 Q180,164 168,162 Z", colour, 5),
    ]
    return parts


def dino_head(colour, features):
    belly = mix(colour, "#fff2c8", 0.55)
    parts = [
        path("M150,76 Q156,52 194,54 Q234,56 240,86 Q242,100 232,104 L232,118 Q212,128 186,126 "
             "Q160,126 152,112 Q144,96 150,76 Z", colour),
        path("M184,110 Q212,114 234,106 L232,118 Q212,128 186,126 Z", belly, 4),
        path("M196,110 L200,118 L204,110 Z", CLAW, 2.5),
        path("M210,110 L214,118 L218,110 Z", CLAW, 2.5),
        path("M224,108 L227,115 L230,107 Z", CLAW, 2.5),
        dot(230, 78, 3, OUTLINE),
        circle(192, 80, 11, WHITE, 4),
        dot(196, 81, 6, OUTLINE),
        dot(198, 78, 2, WHITE),
    ]
    if "jaw" in features:
        parts.append(path("M182,112 Q212,118 236,108 L234,122 Q212,132 184,128 Z", "#aab4c0", 4))
    return parts


def dino_headgear(colour, features):
    parts = []
    if "crest" in features:
        parts.append(path("M160,62 Q152,28 176,22 Q172,40 186,38 Q180,50 184,56 Z", light(colour)))
    if "horn" in features:
        parts.append(path("M218,64 Q222,40 232,32 Q236,52 232,70 Z", CLAW))
    if "brows" in features:
        parts.append(path("M176,66 Q184,46 200,40 Q198,56 194,68 Z", CLAW))
    if "crown" in features:
        parts.append(path("M156,58 L160,24 L174,40 L184,18 L194,40 L208,24 L208,58 Z", GOLD))
        parts += [dot(184, 48, 4, "#e2483f"), dot(166, 50, 3, "#3f6fe0"), dot(200, 50, 3, "#3f6fe0")]
    if "shell" in features:
        parts.append(path("M156,62 L164,42 L172,54 L182,36 L192,52 L202,40 L210,60 Q184,70 156,62 Z", "#fffaf0"))
    return parts


def dinosaur(level):
    """A chunky side-view biped facing right; later levels grow armour and ornaments."""
    colour = LEVEL_COLOURS[level]
    features = DINO_FEATURES[level]
    parts = (dino_behind(colour, features) + dino_body(colour, features) + dino_head(colour, features)
             + dino_headgear(colour, features))
    if level == 0:
        # a hatchling is a smaller body in the same frame, so the badge and shadow stay put
        return [parts[0], '<g transform="translate(22,34) scale(0.84)">', *parts[1:], "</g>"]
    return parts


def sized_document(width, height, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" viewBox="0 0 {width} {height}" '
            f'width="{width}" height="{height}">\n' + "\n".join(body) + "\n</svg>\n")


def document(body):
    return sized_document(256, 256, body)


def unit_picture(kind, level, facing_left=False):
    """A unit facing right with its badge top left; the computer's face left, badge top right.

    The hit-point bar sits toward the side away from the badge."""
    drawing = soldier(level) if kind == "Person" else dinosaur(level)
    if not facing_left:
        return document(drawing + [badge(level)])
    return document(['<g transform="translate(256,0) scale(-1,1)">', *drawing, "</g>",
                     '<g transform="translate(172,0)">', badge(level), "</g>"])


def shop_face(kind, affordable):
    face = "#4cc04a" if kind == "Person" else "#f08a24"
    icon = soldier(0) if kind == "Person" else dinosaur(0)
    plus = [circle(214, 44, 26, "#ffe14d", 5),
            f'<path d="M214,30 L214,58 M200,44 L228,44" stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"/>']
    body = [
        rect(6, 6, 244, 244, 40, shade(face)),
        rect(6, 6, 244, 224, 40, face),
        flat("M30,24 L226,24 Q236,24 236,36 L236,60 Q128,44 20,60 L20,36 Q20,24 30,24 Z", WHITE, 0.25),
        rect(32, 176, 192, 42, 21, shade(face), 4),
        '<g transform="translate(44,16) scale(0.62)">', *icon, "</g>",
        *plus,
    ]
    if affordable:
        return document(body)
    # Switched off, yet a press plays an ad that pays for the unit: the price slot says so.
    return greyed(document(body)).replace("</svg>", "\n".join(ad_offer()) + "\n</svg>")


def ad_offer():
    """A small video screen with a play mark, in colour on the greyed price slot."""
    return [
        rect(32, 176, 192, 42, 21, "#4a86e8", 4),
        rect(98, 184, 60, 26, 6, WHITE, 4),
        path("M121,189 L121,205 L135,197 Z", "#4a86e8", 2.5),
    ]


def tile(fill, rim, fill_opacity, rim_opacity):
    """A cell marker lying on the board: a soft square with a bright rim and a corner shine."""
    return sized_document(128, 128, [
        f'<rect x="8" y="8" width="112" height="112" rx="24" fill="{fill}" fill-opacity="{fill_opacity}" '
        f'stroke="{rim}" stroke-opacity="{rim_opacity}" stroke-width="7"/>',
        f'<rect x="22" y="22" width="84" height="84" rx="16" fill="none" stroke="{rim}" '
        f'stroke-opacity="{rim_opacity * 0.45:.2f}" stroke-width="3"/>',
        flat("M26,40 Q26,26 40,26 L60,26 L26,60 Z", WHITE, 0.22),
    ])


def lit_tile():
    """The highlight over a cell while a dragged unit is near it."""
    return sized_document(128, 128, [
        '<rect x="4" y="4" width="120" height="120" rx="26" fill="#ffe14d" fill-opacity="0.6" '
        'stroke="#fff6b8" stroke-width="8"/>',
        '<rect x="18" y="18" width="92" height="92" rx="18" fill="none" stroke="#ffffff" '
        'stroke-opacity="0.7" stroke-width="4"/>',
    ])


def grid_panel():
    """The packed-earth mat under one side's grid, framed by a darker border."""
    return sized_document(320, 200, [
        '<rect x="6" y="6" width="308" height="188" rx="30" fill="#8a6a3e" stroke="#5a4128" stroke-width="8"/>',
        '<rect x="18" y="18" width="284" height="164" rx="22" fill="#b38d58"/>',
        flat("M40,30 L280,30 Q290,30 290,40 L290,46 L30,46 L30,40 Q30,30 40,30 Z", WHITE, 0.12),
        '<rect x="18" y="18" width="284" height="164" rx="22" fill="none" stroke="#d9b87f" '
        'stroke-opacity="0.6" stroke-width="4"/>',
    ])


def ground_shadow():
    return sized_document(128, 64, ['<ellipse cx="64" cy="32" rx="60" ry="28" fill="#2b2233" fill-opacity="0.32"/>',
                                    '<ellipse cx="64" cy="32" rx="40" ry="18" fill="#2b2233" fill-opacity="0.18"/>'])


# The two armies' colours, told apart by shape as well: the player's a round ring, the computer's
# a pointed diamond.
PLAYER_TEAM = "#2f80ed"
COMPUTER_TEAM = "#f2811d"


def team_ring():
    """Lies under each of the player's units: round, so it looks the same whichever way the unit turns."""
    return sized_document(64, 64, [
        f'<circle cx="32" cy="32" r="27" fill="{PLAYER_TEAM}" fill-opacity="0.35" stroke="{OUTLINE}" stroke-width="8"/>',
        f'<circle cx="32" cy="32" r="27" fill="none" stroke="{PLAYER_TEAM}" stroke-width="5"/>',
    ])


def team_diamond():
    """Lies under each of the computer's units, a corner toward each side."""
    corners = "M32,3 L61,32 L32,61 L3,32 Z"
    return sized_document(64, 64, [
        f'<path d="{corners}" fill="{COMPUTER_TEAM}" fill-opacity="0.35" stroke="{OUTLINE}" stroke-width="8" '
        'stroke-linejoin="miter"/>',
        f'<path d="{corners}" fill="none" stroke="{COMPUTER_TEAM}" stroke-width="5" stroke-linejoin="miter"/>',
    ])


def badge_picture(level, facing_left=False):
    """The level badge alone, where it sits in a unit's picture: drawn again over the crowd."""
    if not facing_left:
        return document([badge(level)])
    return document(['<g transform="translate(172,0)">', badge(level), "</g>"])


def drag_ring():
    """Lies around the feet of the unit being dragged."""
    return sized_document(128, 64, [
        f'<ellipse cx="64" cy="32" rx="56" ry="25" fill="#ffe14d" fill-opacity="0.25" stroke="{OUTLINE}" '
        'stroke-width="8"/>',
        '<ellipse cx="64" cy="32" rx="56" ry="25" fill="none" stroke="#ffe14d" stroke-width="6"/>',
    ])


def bar_fill():
    """White with a shaded lower half, so that the image colour gives the side and keeps the shine."""
    return sized_document(128, 16, [
        '<rect x="1" y="1" width="126" height="14" rx="7" fill="#ffffff"/>',
        '<rect x="1" y="9" width="126" height="6" rx="3" fill="#000000" fill-opacity="0.18"/>',
    ])


def bar_back():
    return sized_document(128, 16, [f'<rect x="1" y="1" width="126" height="14" rx="7" fill="{OUTLINE}" '
                                    'fill-opacity="0.8"/>'])


def finger():
    """A gloved hand pointing up, fist below; the fingertip is the top centre of the picture."""
    glove = "#ffffff"
    crease = "#dce6f2"
    return sized_document(96, 128, [
        rect(38, 4, 20, 74, 10, glove, 5),
        flat("M43,12 Q48,8 52,12 L52,40 L43,40 Z", crease, 0.9),
        rect(22, 58, 56, 50, 16, glove, 5),
        rect(52, 58, 28, 16, 8, glove, 4),
        rect(52, 72, 28, 16, 8, glove, 4),
        rect(52, 86, 26, 16, 8, glove, 4),
        rect(14, 74, 42, 16, 8, glove, 4),
        rect(26, 104, 48, 18, 6, "#4a86e8", 4),
    ])


def board_pieces():
    """Every picture of the board by file name."""
    return {
        "cell": tile("#ffffff", "#ffffff", 0.2, 0.75),
        "cell_ai": tile("#ff5a4a", "#ffb3a8", 0.3, 0.8),
        "cell_lit": lit_tile(),
        "panel": grid_panel(),
        "shadow": ground_shadow(),
        "outline": drag_ring(),
        "team_player": team_ring(),
        "team_computer": team_diamond(),
        "hp_back": bar_back(),
        "hp_fill": bar_fill(),
        "finger": finger(),
    }


def gradient(name, top, bottom):
    return (f'<defs><linearGradient id="{name}" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" '
            f'stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>')


def cloud(x, y, size):
    return path(f"M{x},{y} q{size * 0.1},{-size * 0.5} {size * 0.45},{-size * 0.35} q{size * 0.3},{-size * 0.45} "
                f"{size * 0.7},{-size * 0.05} q{size * 0.4},{size * 0.05} {size * 0.35},{size * 0.4} Z", WHITE, 4)


def pushed_button(x, y, w, h, face, fill_id):
    """A chunky button: a darker base under the face, a shine across its top."""
    r = h * 0.4
    return [
        rect(x, y + 8, w, h, r, shade(face)),
        rect(x, y, w, h, r, f"url(#{fill_id})"),
        flat(f"M{x + r},{y + 10} L{x + w - r},{y + 10} Q{x + w - 14},{y + 10} {x + w - 12},{y + h * 0.35} "
             f"Q{x + w / 2},{y + h * 0.22} {x + 12},{y + h * 0.35} Q{x + 14},{y + 10} {x + r},{y + 10} Z", WHITE, 0.4),
    ]


def house_ad_card():
    """The full-screen house ad: a sunny field where a crowned rex faces a rocket soldier.

    The service writes the title into the top plate, the slogan under it and "PLAY NOW" on the button."""
    return sized_document(600, 800, [
        gradient("sky", "#5fc4ff", "#bfeaff"), gradient("cta", "#ffd54a", "#ff9f1c"),
        rect(4, 4, 592, 792, 40, "url(#sky)", 8),
        dot(470, 250, 70, "#fff3a8"), dot(470, 250, 48, "#ffe14d"),
        cloud(60, 270, 120), cloud(360, 360, 90),
        path("M8,470 Q150,400 300,450 Q450,380 592,440 L592,760 Q592,792 560,792 L40,792 Q8,792 8,760 Z", "#74c947"),
        path("M8,560 Q200,510 400,550 Q520,530 592,560 L592,760 Q592,792 560,792 L40,792 Q8,792 8,760 Z", "#5aa83a"),
        rect(40, 28, 520, 170, 34, "#e0591f", 8),
        flat("M70,44 L530,44 Q546,44 546,60 L546,74 Q300,58 54,74 L54,60 Q54,44 70,44 Z", WHITE, 0.3),
        '<g transform="translate(250,300) scale(1.35)">', *dinosaur(10), "</g>",
        '<g transform="translate(-10,330) scale(1.15)">', *soldier(8), "</g>",
        *pushed_button(150, 654, 300, 92, "#ff9f1c", "cta"),
    ])


def house_banner():
    """The strip's picture: a dinosaur by the title; the service writes the words and "PLAY"."""
    return sized_document(500, 90, [
        gradient("strip", "#4f86f0", "#2e5fcf"), gradient("cta", "#ffd54a", "#ff9f1c"),
        rect(3, 3, 494, 84, 18, "url(#strip)", 5),
        flat("M20,10 L480,10 Q490,10 490,20 L490,26 Q250,18 10,26 L10,20 Q10,10 20,10 Z", WHITE, 0.25),
        '<g transform="translate(10,2) scale(0.33)">', *dinosaur(10), "</g>",
        rect(420, 26, 66, 38, 19, shade("#ff9f1c"), 4),
        rect(420, 23, 66, 38, 19, "url(#cta)", 4),
    ])


def ad_close_button():
    return sized_document(64, 64, [
        circle(32, 34, 27, shade("#e2483f"), 5),
        circle(32, 30, 27, "#e2483f", 5),
        inked("M22,20 L42,40 M42,20 L22,40", CLAW, 6, 6),
    ])


def countdown_pill():
    """Wide enough that the longest countdown words keep clear of its rounded ends."""
    return sized_document(440, 64, [f'<rect x="3" y="3" width="434" height="58" rx="29" fill="{OUTLINE}" '
                                    'fill-opacity="0.85" stroke="#ffe14d" stroke-width="4"/>'])


def ad_pictures():
    return {"HouseAdCard": house_ad_card(), "HouseBanner": house_banner(), "HouseAdClose": ad_close_button(),
            "HouseAdPill": countdown_pill()}


def switch_face(top, bottom, base, body):
    """A switch's face as the settings screen draws its own: a gradient plate on a darker base, a shine on top."""
    return sized_document(160, 160, [
        gradient("face", top, bottom),
        rect(6, 12, 148, 140, 40, base),
        rect(6, 6, 148, 132, 40, "url(#face)"),
        flat("M40,18 L120,18 Q140,18 144,36 Q80,26 16,36 Q20,18 40,18 Z", WHITE, 0.4),
        *body,
    ])


def play_mark(x):
    return path(f"M{x},44 L{x + 40},72 L{x},100 Z", CLAW, 5)


def speed_faces():
    """The battle-speed switch: grey with one play mark at normal pace, green with two at double pace."""
    return {"speed_x1": switch_face("#c9d2e3", "#8792ab", "#5b6478", [play_mark(62)]),
            "speed_x2": switch_face("#8be36a", "#3fae3a", "#2a7a2a", [play_mark(38), play_mark(82)])}


def sell_plate(face, rim):
    """The plate over the buy row that takes a held unit back for coins; the game writes the words."""
    return sized_document(420, 150, [
        rect(6, 14, 408, 130, 36, shade(face)),
        rect(6, 6, 408, 130, 36, face),
        f'<rect x="18" y="18" width="384" height="106" rx="26" fill="none" stroke="{rim}" stroke-width="6"/>',
        flat("M44,20 L376,20 Q396,20 398,40 Q210,28 22,40 Q24,20 44,20 Z", WHITE, 0.3),
    ])


def sell_pictures():
    """Red while a unit is held, lit gold-rimmed and brighter while it hovers over the plate."""
    return {"sell_zone": sell_plate("#d9443a", "#f59a8f"), "sell_zone_lit": sell_plate("#f0642e", "#ffe14d")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=Path(__file__).resolve().parents[2] / "assets")
    args = parser.parse_args()
    catalogue = json.loads((args.assets / "Json/PDItemDataJson.json").read_text(encoding="utf-8"))
    pictures = args.assets / "ItemImage"
    shop = args.assets / "UI/Shop"
    board = args.assets / "Board"
    facing_left = pictures / "Left"
    ads = args.assets / "Ads"
    for folder in (pictures, facing_left, shop, board, ads):
        folder.mkdir(parents=True, exist_ok=True)
    for kind in ("Person", "Dinosaur"):
        for level, unit in enumerate(catalogue[kind]):
            (pictures / f"{unit['Name']}.svg").write_text(unit_picture(kind, level), encoding="utf-8")
            (facing_left / f"{unit['Name']}.svg").write_text(unit_picture(kind, level, True), encoding="utf-8")
        for affordable, suffix in ((True, "T"), (False, "F")):
            (shop / f"shop{kind}{suffix}.svg").write_text(shop_face(kind, affordable), encoding="utf-8")
    for name, svg in board_pieces().items():
        (board / f"{name}.svg").write_text(svg, encoding="utf-8")
    badges = board / "Badge"
    (badges / "Left").mkdir(parents=True, exist_ok=True)
    for level in range(len(LEVEL_COLOURS)):
        (badges / f"{level + 1}.svg").write_text(badge_picture(level), encoding="utf-8")
        (badges / "Left" / f"{level + 1}.svg").write_text(badge_picture(level, True), encoding="utf-8")
    for name, svg in ad_pictures().items():
        (ads / f"{name}.svg").write_text(svg, encoding="utf-8")
    battle = args.assets / "UI/Battle"
    for name, svg in speed_faces().items():
        (battle / f"{name}.svg").write_text(svg, encoding="utf-8")
    for name, svg in sell_pictures().items():
        (shop / f"{name}.svg").write_text(svg, encoding="utf-8")


if __name__ == "__main__":
    main()
