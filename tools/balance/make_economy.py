#!/usr/bin/env python3
"""Writes the economy tables and the units' earnings from a few parameters.

assets/Data/SceneData.json gets the level coins and the price list; the EARN of every unit in
assets/Json/PDItemDataJson.json is set from its level. A layouts file shorter than the level
list is padded with copies of its last level, which `balance --calibrate` then replaces.
Run from the repository root: python3 tools/balance/make_economy.py
"""
import json
import pathlib

LEVELS = 60
# Level L pays FIRST_COINS * COIN_GROWTH^(L-1).
FIRST_COINS = 100
COIN_GROWTH = 1.09
# The k-th purchase of a kind costs FIRST_PRICE * PRICE_GROWTH^k, for PRICE_STEPS purchases;
# the last price then repeats. The first price must stay 100: the tutorial's first purchase
# is paid from the first win.
FIRST_PRICE = 100
PRICE_GROWTH = 1.06
PRICE_STEPS = 14
# A unit of level k (from 0) earns FIRST_EARN * 2^k coins a hit, at least 1: what it earns
# grows with what it cost, so that even a lost battle pays for part of a stronger army and a
# level that was lost can be won a few battles later.
FIRST_EARN = {"Person": 1.0, "Dinosaur": 1.35}
# Hit points and attack of the first soldier, and their growth per level. A merge is worth a
# little more than its two halves (x2.1, not x2), so that merging pays, but not so much more
# that an army of one kind, which merges furthest, always beats one of both. 52 rather than 50:
# at two figures 50 x 2.1 is 100, and a Private would be no more than two Rookies.
FIRST_HP = 52
FIRST_ATK = 35
STAT_GROWTH = 2.1
# A dinosaur has these times the soldier's values. The kinds have opposite roles: the dinosaur
# walks up and soaks the fire (every enemy aims at the nearest unit), the fragile soldier hits
# hard from the back row. Alone, soldiers are run over and dinosaurs lack punch; together the
# front holds while the back deals the damage. The Hatchling must still win the first battle
# from the back row: 8 x the HP lets it walk up under the Rookie's fire.
DINOSAUR_HP = 8
DINOSAUR_ATK = 0.4

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets"


def rounded(value):
    """Five below 1000, fifty below 10000, else a hundred: prices a player can read."""
    step = 5 if value < 1000 else 50 if value < 10000 else 100
    return int(round(value / step) * step)


def write_economy():
    path = ROOT / "Data" / "SceneData.json"
    data = json.loads(path.read_text())
    data["LevelCoinDatainfo"] = [rounded(FIRST_COINS * COIN_GROWTH ** level) for level in range(LEVELS)]
    data["ShopPDCoinDatainfo"] = [rounded(FIRST_PRICE * PRICE_GROWTH ** step) for step in range(PRICE_STEPS)]
    text = "{\n" + ",\n".join(f'  "{key}": {json.dumps(value)}' for key, value in data.items()) + "\n}\n"
    path.write_text(text)


def two_figures(value):
    digits = len(str(int(value))) - 2
    return int(round(value / 10 ** digits) * 10 ** digits) if digits > 0 else int(round(value))


def write_units():
    path = ROOT / "Json" / "PDItemDataJson.json"
    data = json.loads(path.read_text())
    for kind, first in FIRST_EARN.items():
        for level, unit in enumerate(data[kind]):
            unit["EARN"] = max(1, int(round(first * 2 ** level)))
    for level, (soldier, dinosaur) in enumerate(zip(data["Person"], data["Dinosaur"])):
        soldier["HP"] = two_figures(FIRST_HP * STAT_GROWTH ** level)
        soldier["ATK"] = two_figures(FIRST_ATK * STAT_GROWTH ** level)
        dinosaur["HP"] = two_figures(FIRST_HP * DINOSAUR_HP * STAT_GROWTH ** level)
        dinosaur["ATK"] = two_figures(FIRST_ATK * DINOSAUR_ATK * STAT_GROWTH ** level)
    lines = ["{", f'  "name": {json.dumps(data["name"], ensure_ascii=False)},']
    for kind in ("Person", "Dinosaur"):
        units = ",\n".join("    " + json.dumps(unit, ensure_ascii=False) for unit in data[kind])
        lines.append(f'  "{kind}": [\n{units}\n  ]' + ("," if kind == "Person" else ""))
    lines.append("}")
    path.write_text("\n".join(lines) + "\n")


def pad_layouts():
    path = ROOT / "Json" / "LevelSceneDataJson.json"
    levels = json.loads(path.read_text())["LevelSceneDataInfo"]
    while len(levels) < LEVELS:
        levels.append(levels[-1])
    write_layouts(path, levels)


def write_layouts(path, levels):
    blocks = []
    for level in levels:
        placements = ",\n".join("      " + json.dumps(p) for p in level)
        blocks.append("    [\n" + placements + "\n    ]")
    path.write_text('{\n  "LevelSceneDataInfo": [\n' + ",\n".join(blocks) + "\n  ]\n}\n")


if __name__ == "__main__":
    write_economy()
    write_units()
    pad_layouts()
