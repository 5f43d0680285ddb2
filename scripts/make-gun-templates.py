#!/usr/bin/env python3
"""Writes the gun shop's models (content/templates/ShopGun_*.json) from the part lists below.

Each gun is built from the procedural meshes, barrel along +X and grip down, scaled so every gun is about
the same length on the turntable. Each skin is a full copy of the model under "Skin<N>": body parts wear the
skin's material, accent parts its accent colour, metal parts stay gun-metal. GunSkins on the root switches
the copies. Run from the project root after changing a gun; the JSON is committed."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "templates")
SHOWCASE_LENGTH = 1.15  # metres on the turntable, whatever the gun's real size
METAL = {"color": [0.16, 0.17, 0.19]}
ALONG_X = [0, 0, 90]  # a cylinder's axis is Y; this lays it along the barrel

# name, mesh, position, scale, rotation (degrees), role
GUNS = {
    "Pistol": {
        "length": 0.3,
        "parts": [
            ("Slide", "Box", [0.02, 0.06, 0], [0.22, 0.045, 0.035], [0, 0, 0], "body"),
            ("Frame", "Box", [0.0, 0.025, 0], [0.18, 0.03, 0.032], [0, 0, 0], "metal"),
            ("Grip", "Box", [-0.065, -0.04, 0], [0.05, 0.12, 0.036], [0, 0, -14], "accent"),
            ("Muzzle", "Cylinder", [0.135, 0.06, 0], [0.02, 0.012, 0.02], ALONG_X, "metal"),
            ("TriggerGuard", "Box", [-0.005, -0.005, 0], [0.055, 0.01, 0.02], [0, 0, 0], "metal"),
            ("Sight", "Box", [0.115, 0.09, 0], [0.012, 0.014, 0.01], [0, 0, 0], "metal"),
        ],
        "skins": [
            ("Steel", {"color": [0.55, 0.57, 0.6]}, [0.13, 0.13, 0.15]),
            ("Gold", {"color": [1, 1, 1], "texture": "skin_gold"}, [0.1, 0.07, 0.04]),
            ("Carbon", {"color": [1, 1, 1], "texture": "skin_carbon"}, [0.8, 0.1, 0.1]),
            ("Tiger", {"color": [1, 1, 1], "texture": "skin_tiger"}, [0.08, 0.08, 0.08]),
        ],
    },
    "Rifle": {
        "length": 0.9,
        "parts": [
            ("Receiver", "Box", [0, 0, 0], [0.35, 0.08, 0.05], [0, 0, 0], "body"),
            ("Barrel", "Cylinder", [0.36, 0.015, 0], [0.025, 0.14, 0.025], ALONG_X, "metal"),
            ("Handguard", "Box", [0.25, 0.01, 0], [0.18, 0.065, 0.056], [0, 0, 0], "body"),
            ("Stock", "Box", [-0.27, -0.015, 0], [0.2, 0.075, 0.04], [0, 0, 0], "accent"),
            ("Magazine", "Box", [0.06, -0.1, 0], [0.05, 0.14, 0.035], [0, 0, 12], "metal"),
            ("Grip", "Box", [-0.09, -0.08, 0], [0.04, 0.1, 0.035], [0, 0, -16], "accent"),
            ("Handle", "Box", [0.0, 0.07, 0], [0.15, 0.025, 0.02], [0, 0, 0], "metal"),
        ],
        "skins": [
            ("Black", {"color": [0.2, 0.21, 0.22]}, [0.38, 0.28, 0.18]),
            ("Woodland", {"color": [1, 1, 1], "texture": "skin_woodland"}, [0.24, 0.28, 0.14]),
            ("Desert", {"color": [1, 1, 1], "texture": "skin_desert"}, [0.62, 0.5, 0.34]),
            ("Digital", {"color": [1, 1, 1], "texture": "skin_digital"}, [0.18, 0.22, 0.4]),
        ],
    },
    "Shotgun": {
        "length": 0.95,
        "parts": [
            ("Receiver", "Box", [0, 0, 0], [0.22, 0.075, 0.05], [0, 0, 0], "metal"),
            ("Barrel", "Cylinder", [0.33, 0.025, 0], [0.04, 0.22, 0.04], ALONG_X, "metal"),
            ("Tube", "Cylinder", [0.28, -0.02, 0], [0.032, 0.17, 0.032], ALONG_X, "metal"),
            ("Pump", "Box", [0.26, -0.02, 0], [0.15, 0.055, 0.06], [0, 0, 0], "accent"),
            ("Stock", "Box", [-0.25, -0.035, 0], [0.3, 0.08, 0.046], [0, 0, 8], "body"),
        ],
        "skins": [
            ("Walnut", {"color": [0.95, 0.75, 0.55], "texture": "cover_planks"}, [0.3, 0.19, 0.1]),
            ("Hazard", {"color": [1, 1, 1], "texture": "skin_hazard"}, [0.12, 0.12, 0.12]),
            ("Flames", {"color": [1, 1, 1], "texture": "skin_flames"}, [0.9, 0.4, 0.1]),
            ("Chrome", {"color": [0.82, 0.84, 0.88]}, [0.2, 0.2, 0.22]),
        ],
    },
    "Sniper": {
        "length": 1.25,
        "parts": [
            ("Receiver", "Box", [0, 0, 0], [0.3, 0.06, 0.045], [0, 0, 0], "body"),
            ("Barrel", "Cylinder", [0.5, 0.01, 0], [0.02, 0.36, 0.02], ALONG_X, "metal"),
            ("MuzzleBrake", "Box", [0.87, 0.01, 0], [0.05, 0.032, 0.032], [0, 0, 0], "metal"),
            ("Scope", "Cylinder", [0.02, 0.09, 0], [0.042, 0.17, 0.042], ALONG_X, "metal"),
            ("ScopeLens", "Cylinder", [0.19, 0.09, 0], [0.056, 0.02, 0.056], ALONG_X, "accent"),
            ("ScopeMount", "Box", [0.02, 0.05, 0], [0.08, 0.03, 0.02], [0, 0, 0], "metal"),
            ("Stock", "Box", [-0.3, -0.02, 0], [0.3, 0.085, 0.04], [0, 0, 0], "body"),
            ("CheekRest", "Box", [-0.25, 0.035, 0], [0.14, 0.025, 0.036], [0, 0, 0], "accent"),
            ("Grip", "Box", [-0.1, -0.07, 0], [0.04, 0.09, 0.035], [0, 0, -20], "accent"),
            ("BipodFront", "Box", [0.47, -0.08, 0.03], [0.012, 0.15, 0.012], [0, 0, 22], "metal"),
            ("BipodBack", "Box", [0.47, -0.08, -0.03], [0.012, 0.15, 0.012], [0, 0, 22], "metal"),
        ],
        "skins": [
            ("Arctic", {"color": [0.9, 0.92, 0.95]}, [0.4, 0.45, 0.5]),
            ("Woodland", {"color": [1, 1, 1], "texture": "skin_woodland"}, [0.2, 0.25, 0.12]),
            ("Carbon", {"color": [1, 1, 1], "texture": "skin_carbon"}, [0.1, 0.5, 0.9]),
            ("Gold", {"color": [1, 1, 1], "texture": "skin_gold"}, [0.1, 0.08, 0.05]),
        ],
    },
    "Launcher": {
        "length": 1.1,
        "parts": [
            ("Tube", "Cylinder", [0, 0, 0], [0.11, 0.45, 0.11], ALONG_X, "body"),
            ("FrontFlare", "Cylinder", [0.46, 0, 0], [0.135, 0.03, 0.135], ALONG_X, "accent"),
            ("RearFlare", "Cylinder", [-0.46, 0, 0], [0.14, 0.035, 0.14], ALONG_X, "accent"),
            ("Warhead", "Sphere", [0.53, 0, 0], [0.16, 0.1, 0.1], [0, 0, 0], "accent"),
            ("Grip", "Box", [0.04, -0.12, 0], [0.04, 0.12, 0.04], [0, 0, -10], "metal"),
            ("FrontGrip", "Box", [0.22, -0.11, 0], [0.035, 0.1, 0.035], [0, 0, 0], "metal"),
            ("Sight", "Box", [0.12, 0.085, 0.0], [0.06, 0.06, 0.02], [0, 0, 0], "metal"),
        ],
        "skins": [
            ("Olive", {"color": [0.35, 0.4, 0.22]}, [0.72, 0.15, 0.1]),
            ("Hazard", {"color": [1, 1, 1], "texture": "skin_hazard"}, [0.15, 0.15, 0.15]),
            ("Flames", {"color": [1, 1, 1], "texture": "skin_flames"}, [0.95, 0.8, 0.2]),
            ("Digital", {"color": [1, 1, 1], "texture": "skin_digital"}, [0.85, 0.85, 0.9]),
        ],
    },
}


def material(role, skin_material, accent):
    if role == "body":
        return dict(skin_material)
    if role == "accent":
        return {"color": accent}
    return dict(METAL)


def part(name, mesh, position, scale, rotation, mat):
    renderer = {"type": "MeshRenderer", "mesh": mesh, "color": mat["color"]}
    if "texture" in mat:
        renderer["texture"] = mat["texture"]
    return {"name": name, "position": position, "rotation": rotation, "scale": scale, "components": [renderer]}


def gun_template(name, gun):
    fit = SHOWCASE_LENGTH / gun["length"]
    variants = []
    for index, (skin_name, skin_material, accent) in enumerate(gun["skins"]):
        children = [part(p[0], p[1], p[2], p[3], p[4], material(p[5], skin_material, accent)) for p in gun["parts"]]
        variants.append({"name": "Skin%d" % index, "active": index == 0, "children": [
            {"name": skin_name, "scale": [fit, fit, fit], "children": children}]})
    return {
        "name": "ShopGun_" + name,
        "components": [{"type": "GunSkins", "guns": [{"ref": "Skin%d" % i} for i in range(len(variants))]}],
        "children": variants,
    }


def main():
    for name, gun in GUNS.items():
        with open(os.path.join(OUT, "ShopGun_%s.json" % name), "w") as f:
            json.dump(gun_template(name, gun), f, indent=4)
            f.write("\n")
    # Every gun offers the same skin numbers: the profile keeps one skin number for all guns.
    assert len({len(g["skins"]) for g in GUNS.values()}) == 1


if __name__ == "__main__":
    main()
