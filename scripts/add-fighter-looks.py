#!/usr/bin/env python3
"""Writes the hair styles and face marks of the fighters into their templates (a "Looks" child of Model).

Looks sit on a JointAttachment on the head sized by the head radius, so one unit below is one head radius,
+Y up the neck and +Z the way the fighter faces. Enemies get every style and a RandomBody that draws one
hair and one face each time an enemy is spawned; each playable character wears one fixed style.
Run from the project root after changing a style; the templates are committed."""
import json
import os

TEMPLATES = os.path.join(os.path.dirname(__file__), "..", "content", "templates")


def mesh(name, kind, position, scale, colour, rotation=(0, 0, 0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": kind, "color": list(colour)}]}


def group(name, parts, active=True):
    return {"name": name, "active": active, "children": parts}


def hairs(colour):
    return [
        group("Cap", [
            mesh("Dome", "Sphere", (0, 0.42, -0.05), (2.12, 1.3, 2.12), colour),
            mesh("Brim", "Box", (0, 0.38, 0.95), (1.5, 0.14, 1.0), colour),
        ]),
        group("Crest", [
            mesh("Ridge", "Box", (0, 1.05, -0.1), (0.32, 0.75, 1.7), colour, (12, 0, 0)),
            mesh("Spike", "Box", (0, 1.35, -0.35), (0.26, 0.6, 0.7), colour, (30, 0, 0)),
        ]),
        group("Bandana", [
            mesh("Band", "Cylinder", (0, 0.42, 0), (2.14, 0.16, 2.14), colour, (-8, 0, 0)),
            mesh("TailUpper", "Box", (0.12, 0.25, -1.2), (0.16, 0.7, 0.1), colour, (35, 0, 10)),
            mesh("TailLower", "Box", (-0.12, 0.15, -1.15), (0.16, 0.6, 0.1), colour, (25, 0, -12)),
        ]),
        group("Bald", []),
    ]


def faces():
    dark = (0.05, 0.05, 0.06)
    return [
        group("Shades", [mesh("Lenses", "Box", (0, 0.18, 0.9), (1.7, 0.32, 0.3), dark)]),
        group("Scar", [mesh("Cut", "Box", (0.38, 0.1, 0.93), (0.12, 0.75, 0.12), (0.62, 0.12, 0.1), (0, 0, 28))]),
        group("WarPaint", [
            mesh("StripeL", "Box", (0.42, -0.05, 0.9), (0.55, 0.12, 0.12), (0.95, 0.95, 0.9)),
            mesh("StripeR", "Box", (-0.42, -0.05, 0.9), (0.55, 0.12, 0.12), (0.95, 0.95, 0.9)),
        ]),
        group("Plain", []),
    ]


def looks(hair_list, face_list, random_body):
    node = {"name": "Looks", "components": [{"type": "JointAttachment", "joint": "head", "sizeByHead": True}],
            "children": [group("Hair", hair_list), group("Face", face_list)]}
    if random_body:
        node["components"].append({
            "type": "RandomBody",
            "hairs": [{"ref": "Model/Looks/Hair/" + h["name"]} for h in hair_list],
            "faces": [{"ref": "Model/Looks/Face/" + f["name"]} for f in face_list],
        })
    return node


def pick(options, name):
    return [o for o in options if o["name"] == name]


# Enemies: every style, drawn at random per spawn. Hair colours set each gang apart.
ENEMIES = {"EnemyPuncher": (0.85, 0.15, 0.12), "EnemyKicker": (0.95, 0.75, 0.1), "EnemyHeavy": (0.1, 0.1, 0.12)}
# Playable characters: one fixed style each (hair, face, colour); Player0 stays bare-headed.
PLAYERS = {
    "Player1": ("Bandana", "Plain", (0.95, 0.2, 0.15)),
    "Player2": ("Crest", "WarPaint", (0.98, 0.85, 0.2)),
    "Player3": ("Cap", "Shades", (0.12, 0.2, 0.45)),
    "Player4": ("Bald", "Scar", (0.1, 0.1, 0.1)),
    "Player5": ("Crest", "Shades", (0.95, 0.4, 0.05)),
}


def install(name, node):
    path = os.path.join(TEMPLATES, name + ".json")
    with open(path) as f:
        template = json.load(f)
    model = next(c for c in template["children"] if c["name"] == "Model")
    model["children"] = [c for c in model.get("children", []) if c["name"] != "Looks"] + [node]
    with open(path, "w") as f:
        json.dump(template, f, indent=4)
        f.write("\n")


def main():
    for name, colour in ENEMIES.items():
        install(name, looks(hairs(colour), faces(), True))
    for name, (hair, face, colour) in PLAYERS.items():
        install(name, looks(pick(hairs(colour), hair), pick(faces(), face), False))


if __name__ == "__main__":
    main()
