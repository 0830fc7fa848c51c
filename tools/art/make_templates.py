#!/usr/bin/env python3
"""Writes the object templates of the world: the start scene, the board panel and the units.

Writes assets/Prefabs/Scene/Start.json, assets/Prefabs/Obj/Panl.json, one base template per unit
kind (Prefabs/Obj/<Kind>/_<Kind>Base) and, for every unit of assets/Json/PDItemDataJson.json,
Prefabs/Obj/<Kind>/<Name>.json, which takes its kind's base and sets its own picture.

Usage: tools/art/make_templates.py [--assets DIR]
"""
import argparse
import json
from pathlib import Path

# The camera looks from behind the player's side; the bars above the units lean back by the
# same angle so that they face it.
CAMERA_POSITION = [0, 6.3, -7.1]
CAMERA_PITCH = 46
CAMERA_FOV = 40

CELLS = 15
COLUMNS = 5
CELL_STEP = 0.55
FIRST_ROW = 1.0  # distance of the front rows from the middle line
TILE = 0.5

ITEM_LAYER = 11
# Press areas: the pointer finds them, the board ray passes through them.
IGNORE_RAYCAST_LAYER = 2
PLAYER_BAR = [45, 212, 92, 255]

UNIT_HEIGHT = 0.6
# The unit pictures stand their feet at 90 % of their height.
FEET = [0.5, 0.9]
# The hit-point bar floats over the picture, shifted away from the level badge in its top
# corner: the shift turns with the unit, as the computer's pictures are mirrored.
BAR_GAP = 0.12
BAR_SHIFT = 0.08
# Draw orders of the world: what lies on the ground under every unit, the units by depth, the
# bars and badges over every unit, the earnings labels over everything.
GROUND_MARKS = -1
OVER_UNITS = 1


def component(kind, **fields):
    return {"type": kind, **fields}


def node(name, *components, children=None, **placement):
    built = {"name": name, **placement}
    if components:
        built["components"] = list(components)
    if children:
        built["children"] = children
    return built


def picture(sprite, width, height, **image):
    return [component("RectTransform", sizeDelta=[width, height]),
            component("Image", sprite=sprite, raycastTarget=False, **image)]


def plain(width, height, colour):
    return [component("RectTransform", sizeDelta=[width, height]),
            component("Image", color=colour, raycastTarget=False)]


def start_scene():
    camera = node("Main Camera", component("Camera", fieldOfView=CAMERA_FOV, near=0.1, far=500),
                  tag="MainCamera", position=CAMERA_POSITION, rotation=[CAMERA_PITCH, 0, 0])
    return node("Start", children=[camera, node("Entry", component("Entry"))])


def cell_position(index, side):
    """Canvas-local place of a cell: the canvas lies flat, so its y runs along the world's z."""
    column, row = index % COLUMNS, index // COLUMNS
    return [round((column - 2) * CELL_STEP, 4), round(side * (FIRST_ROW + row * CELL_STEP), 4), 0]


def grid(name, side, tile, group):
    cells = []
    for i in range(CELLS):
        toggle = component("Toggle", graphic=f"Canvas/{name}/{i}/Check", **({"group": f"Canvas/{name}"} if group else {}))
        check = node("Check", *picture("Board/cell_lit", TILE + 0.02, TILE + 0.02))
        cells.append(node(str(i), *picture(tile, TILE, TILE), toggle, children=[check],
                          position=cell_position(i, side)))
    # the player's cells form one group, so that only the cell under the held unit lights up
    own = [component("ToggleGroup")] if group else []
    return node(name, *own, children=cells)


def ground():
    """Grass mowed in bands across the board, wide and deep enough to fill the view."""
    bands = [node(f"Band{i}", *plain(8, 1, [102, 168, 70, 255]), position=[0, -5.5 + 2 * i, 0]) for i in range(6)]
    midline = node("Midline", *plain(3.2, 0.05, [255, 255, 255, 90]), position=[0, -1.0, 0])
    return node("Ground", *plain(8, 12, [88, 150, 60, 255]), children=bands + [midline], position=[0, 1.0, 0])


def finger(name, target, start, turn):
    """A tutorial finger: the holder sits on the target cell, which glows under it, and the hand
    starts `start` before it. The hand stands upright in front of the units, so a unit it starts
    on does not hide it; its fingertip touches the ground."""
    glow = node("Glow", *picture("Board/cell_lit", TILE + 0.08, TILE + 0.08))
    hand = node("F", component("RectTransform", sizeDelta=[0, 0], anchoredPosition=[0, start]),
                component("SpriteRenderer", sprite="Board/finger", height=0.5, pivot=[0.5, 0.03], sortingOffset=3.0),
                position=[0, start, 0])
    return node(name, component("RectTransform", sizeDelta=[0, 0]), children=[glow, hand], active=False,
                position=cell_position(target, -1), rotation=[0, 0, turn])


def panel():
    mat = FIRST_ROW + CELL_STEP
    canvas = node("Canvas", component("Canvas", renderMode="World"), rotation=[90, 0, 0], children=[
        ground(),
        node("PlayerMat", *picture("Board/panel", 3.05, 1.95), position=[0, -mat, 0]),
        node("AIMat", *picture("Board/panel", 3.05, 1.95), position=[0, mat, 0]),
        grid("GRID", -1, "Board/cell", True),
        grid("GRIDAI", 1, "Board/cell_ai", False),
        # finger 1 shows a drag from cell 12 up to cell 2; finger 2, turned, one from cell 1 to cell 2
        node("Fanger", component("RectTransform", sizeDelta=[0, 0]), active=False, children=[
            finger("1", 2, -2 * CELL_STEP, 0),
            finger("2", 2, -CELL_STEP, -90),
        ]),
    ])
    # just below the ground, so that rays along the board at height 0 pass over it
    plane = component("BoxCollider", center=[0, -0.011, 1.0], size=[8, 0.02, 12])
    return node("Panl", plane, children=[canvas])


def sprite(name, path, height, pivot, flat=False, sorting=0.0, order=0, raised_order=0, **placement):
    fields = {"height": height, "pivot": pivot}
    if path:
        fields["sprite"] = path
    if flat:
        fields["flat"] = True
    if sorting:
        fields["sortingOffset"] = sorting
    if order:
        fields["sortingOrder"] = order
    if raised_order:
        fields["raisedOrder"] = raised_order
    return node(name, component("SpriteRenderer", **fields), **placement)


def hp_bar():
    lean = [CAMERA_PITCH, 0, 0]
    back = node("Back", *picture("Board/hp_back", 0.42, 0.075), rotation=lean)
    fill = node("HP", *picture("Board/hp_fill", 0.4, 0.055, color=PLAYER_BAR, fillMethod="Horizontal"), rotation=lean)
    return node("Canvas", component("Canvas", renderMode="World", sortingOrder=OVER_UNITS), children=[back, fill],
                active=False,
                position=[BAR_SHIFT, round(UNIT_HEIGHT * FEET[1] + BAR_GAP, 3), 0])


def unit_base(kind):
    middle = round(UNIT_HEIGHT * FEET[1] / 2, 3)
    children = [
        sprite("Shadow", "Board/shadow", 0.22, [0.5, 0.5], flat=True, sorting=-0.2, order=GROUND_MARKS),
        # the side's mark; the board sets the side's picture when it places the unit
        sprite("Team", "Board/team_player", 0.44, [0.5, 0.5], flat=True, sorting=-0.15, order=GROUND_MARKS),
        sprite("Outline", "Board/outline", 0.32, [0.5, 0.5], flat=True, sorting=-0.1, order=GROUND_MARKS,
               active=False),
        # the badge painted on the picture is drawn again over the crowd
        sprite("Body", None, UNIT_HEIGHT, FEET, raised_order=OVER_UNITS),
        node("collStandby", component("SphereCollider", radius=0.28), layer=IGNORE_RAYCAST_LAYER, position=[0, middle, 0]),
        # the aim point is mid-body; its sphere sits on the ground, where the walking rays run
        node("Identification", component("SphereCollider", center=[0, -middle, 0], radius=0.18),
             layer=ITEM_LAYER, active=False, position=[0, middle, 0]),
        hp_bar(),
    ]
    if kind == "Person":
        # at gun height in front of the body, so that it suits either side's facing
        children.append(node("Arrow", tag="Arrow", active=False, position=[0, 0.17, 0.12]))
    else:
        children.append(node("SEE", component("SphereCollider", radius=0.6), component("DinosaurSee"),
                             layer=ITEM_LAYER, active=False))
    # a dinosaur lunges at its target, a soldier's rifle kicks back
    style = "Recoil" if kind == "Person" else "Lunge"
    return node(f"_{kind}Base", component("Animator", attackStyle=style), children=children)


def unit(kind, name):
    return {"base": f"Prefabs/Obj/{kind}/_{kind}Base", "name": name,
            "patch": [{"path": "Body", "type": "SpriteRenderer", "fields": {"sprite": f"ItemImage/{name}"}}]}


def dumped(value, indent=""):
    """JSON with every part that fits on a line kept on one."""
    flat_text = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(indent) + len(flat_text) <= 110 or not isinstance(value, (dict, list)) or not value:
        return flat_text
    inner = indent + "  "
    if isinstance(value, dict):
        parts = [f"{inner}{json.dumps(key)}: {dumped(item, inner).lstrip()}" for key, item in value.items()]
        return "{\n" + ",\n".join(parts) + "\n" + indent + "}"
    return "[\n" + ",\n".join(inner + dumped(item, inner) for item in value) + "\n" + indent + "]"


def write(path, template):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dumped(template) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=Path(__file__).resolve().parents[2] / "assets")
    args = parser.parse_args()
    prefabs = args.assets / "Prefabs"
    write(prefabs / "Scene/Start.json", start_scene())
    write(prefabs / "Obj/Panl.json", panel())
    catalogue = json.loads((args.assets / "Json/PDItemDataJson.json").read_text(encoding="utf-8"))
    for kind in ("Person", "Dinosaur"):
        write(prefabs / f"Obj/{kind}/_{kind}Base.json", unit_base(kind))
        for record in catalogue[kind]:
            write(prefabs / f"Obj/{kind}/{record['Name']}.json", unit(kind, record["Name"]))


if __name__ == "__main__":
    main()
