#!/usr/bin/env python3
"""Writes the story levels that are laid out from the tables below into the level scenes, and the enemy
kinds built on the three hand-made ones, so that a level is tuned here in a line rather than in a
thousand lines of scene file.

Story One levels 1-3 and survival are hand-made in content/scenes/StoryOne_Levels.json and are left as they
are; every other level group of both scenes is replaced. Run it from anywhere after changing a table:

    scripts/make_levels.py

The written files are ordinary content: the game never runs this script.
"""

import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

FACE_RIGHT = [0, 90, 0]  # enemies face the fighter walking in from +x
STREET_START = 3.0       # the fighter's spawn point along x
STREET_END = -58.0       # the last boundary stands here
DEPTHS = [0.4, -0.7, 1.3, -0.2, 1.8, -1.0, 0.9, 0.1]


def load(path):
    with open(path) as f:
        return json.load(f)


def save(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=4)
        f.write("\n")


# ---------------------------------------------------------------- enemy kinds

def find_component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def model_of(obj):
    return next(c for c in obj["children"] if c["name"] == "Model")


def restyle(obj, colour, scale=None, limb=None):
    model = model_of(obj)
    renderer = find_component(model, "StickFigureRenderer")
    renderer["color"] = colour
    if scale is not None:
        find_component(model, "Animator")["figureScale"] = scale
        renderer["skeletonScale"] = scale
    if limb is not None:
        renderer["limbRadius"] = limb


def attack(trigger, damage, duration, sfx, size, distance, height, knock=False):
    return {"animTrigger": trigger, "damage": damage, "duration": duration, "hitSFX": sfx, "knockDown": knock,
            "CollSize": size, "collDistance": distance, "collHeight": height}


def hand_with(obj, template):
    """Puts a model in the figure's right hand (the child named after the bone follows it)."""
    model = model_of(obj)
    model["children"] = [c for c in model.get("children", []) if c.get("name") != "hand_r"]
    model["children"].append({"name": "hand_r", "children": [{"template": template}]})


def drop_on_death(obj, item):
    obj["components"].append({"type": "SpawnItemOnDeath", "itemToSpawn": item})


def enemy_kinds():
    base = {name: load(CONTENT / "templates" / f"{name}.json")
            for name in ("EnemyPuncher", "EnemyKicker", "EnemyHeavy")}
    kinds = {}

    # A light street runner: quick on its feet, lunges in with running blows, the kick knocks down.
    runner = copy.deepcopy(base["EnemyPuncher"])
    runner["name"] = "EnemyRunner"
    ai = find_component(runner, "EnemyAI")
    ai.update({"walkSpeed": 3.6, "walkBackwardSpeed": 2.0, "attackRangeDistance": 1.5, "PickRandomAttack": False,
               "AttackList": [attack("RunningPunch", 4, 0.48, "PunchHit", 1.1, 1.0, 1.3),
                              attack("RunningKick", 6, 0.52, "KickHit", 1.2, 1.1, 1.1, knock=True)]})
    restyle(runner, [0.86, 0.62, 0.14], 0.92, 0.05)
    kinds["EnemyRunner"] = runner

    # A brawler who fights with a bat and leaves it behind; his swings also smash the street's props.
    brawler = copy.deepcopy(base["EnemyKicker"])
    brawler["name"] = "EnemyBrawler"
    ai = find_component(brawler, "EnemyAI")
    ai.update({"walkSpeed": 1.7, "attackRangeDistance": 1.6, "canHitDestroyableObjects": True,
               "AttackList": [attack("WeaponSwing", 7, 0.5, "WeaponHit", 1.5, 0.95, 1.1),
                              attack("Punch1", 3, 0.3, "PunchHit", 1.0, 0.8, 1.3),
                              attack("WeaponSwing", 9, 0.5, "WeaponHit", 1.5, 0.95, 1.1, knock=True)]})
    restyle(brawler, [0.55, 0.55, 0.58], 1.05, 0.07)
    hand_with(brawler, "BatModel")
    drop_on_death(brawler, "WeaponPickupBat")
    kinds["EnemyBrawler"] = brawler

    # The Red Fist boss: a big man with three times the health who blocks a lot, even mid-swing, and ends
    # every round of blows with a roundhouse that puts the fighter on the floor.
    boss = copy.deepcopy(base["EnemyHeavy"])
    boss["name"] = "EnemyBoss"
    ai = find_component(boss, "EnemyAI")
    ai.update({"pickARandomName": False, "enemyName": "Big Jun", "hitPointScale": 3.0, "defendChanceBonus": 25.0,
               "canDefendDuringAttack": True, "walkSpeed": 1.7, "attackRangeDistance": 1.7,
               "PickRandomAttack": False, "KnockdownTimeout": 0.6,
               "AttackList": [attack("Punch1", 5, 0.3, "PunchHit", 1.2, 0.95, 1.5),
                              attack("Punch2", 6, 0.36, "PunchHit", 1.2, 0.95, 1.55),
                              attack("Kick1", 7, 0.43, "KickHit", 1.3, 1.1, 1.1),
                              attack("Kick2", 10, 0.5, "KickHit", 1.4, 1.2, 1.4, knock=True)]})
    restyle(boss, [0.95, 0.75, 0.12], 1.3, 0.1)  # gold: stands out from the fighters and the dark tower
    find_component(boss, "CapsuleCollider").update({"radius": 0.42, "height": 2.3, "center": [0.0, 1.15, 0.0]})
    drop_on_death(boss, "HealthItemLarge")
    kinds["EnemyBoss"] = boss

    # Story Two: the Iron Lotus. Same trades, other builds and colours, and trained: quicker to block.
    lotus = {
        "EnemyLotusPuncher": (base["EnemyPuncher"], [0.92, 0.92, 0.9], 0.9, 0.05),
        "EnemyLotusKicker": (base["EnemyKicker"], [0.1, 0.55, 0.55], 1.05, 0.055),
        "EnemyLotusHeavy": (base["EnemyHeavy"], [0.2, 0.2, 0.24], 1.22, 0.095),
        "EnemyLotusRunner": (runner, [0.7, 0.2, 0.62], 0.88, 0.045),
        "EnemyLotusBrawler": (brawler, [0.46, 0.3, 0.14], 1.1, 0.075),
    }
    for name, (source, colour, scale, limb) in lotus.items():
        kind = copy.deepcopy(source)
        kind["name"] = name
        ai = find_component(kind, "EnemyAI")
        ai.update({"enemyNamesList": "EnemyNamesLotus.txt", "hitPointScale": 1.0, "defendChanceBonus": 5.0})
        restyle(kind, colour, scale, limb)
        kinds[name] = kind
    # The twin enforcers of level 8: matched heavies in gold, named.
    for index, twin in enumerate(("Ren", "Rei")):
        kind = copy.deepcopy(kinds["EnemyLotusHeavy"])
        kind["name"] = f"EnemyLotusTwin{index + 1}"
        ai = find_component(kind, "EnemyAI")
        ai.update({"pickARandomName": False, "enemyName": twin, "hitPointScale": 1.3, "defendChanceBonus": 10.0})
        restyle(kind, [0.85, 0.68, 0.12], 1.18, 0.09)
        kinds[kind["name"]] = kind

    master = copy.deepcopy(boss)
    master["name"] = "EnemyLotusMaster"
    ai = find_component(master, "EnemyAI")
    ai.update({"enemyName": "Master Hou", "hitPointScale": 3.5, "defendChanceBonus": 30.0, "walkSpeed": 2.0,
               "enemyNamesList": "EnemyNamesLotus.txt",
               "AttackList": [attack("Kick1", 6, 0.43, "KickHit", 1.3, 1.1, 1.1),
                              attack("Punch2", 6, 0.36, "PunchHit", 1.2, 0.95, 1.55),
                              attack("Kick3", 8, 0.58, "KickHit", 1.3, 1.1, 1.5),
                              attack("RunningKick", 11, 0.52, "KickHit", 1.4, 1.2, 1.1, knock=True)]})
    restyle(master, [0.95, 0.95, 0.98], 1.2, 0.08)
    kinds["EnemyLotusMaster"] = master
    return kinds


# ---------------------------------------------------------------- props and set pieces

PROP_DEPTHS = [-2.2, -1.3, 2.8]  # at the back first: the camera looks in from +z and nothing hides the fight


def obstacles(env_name):
    """Footprints (x0, x1, z0, z1) of the environment's own solid props."""
    found = []

    def walk(obj, origin, scale):
        position = obj.get("position", [0, 0, 0])
        at = [origin[i] + position[i] * scale[i] for i in range(3)]
        size = [scale[i] * obj.get("scale", [1, 1, 1])[i] for i in range(3)]
        for c in obj.get("components", []):
            if c["type"] == "BoxCollider" and not c.get("isTrigger"):
                box_size = [c.get("size", [1, 1, 1])[i] * size[i] for i in range(3)]
                found.append((at[0] - box_size[0] / 2, at[0] + box_size[0] / 2,
                              at[2] - box_size[2] / 2, at[2] + box_size[2] / 2))
        for child in obj.get("children", []):
            walk(child, at, size)

    env = load(CONTENT / "templates" / f"{env_name}.json")
    for child in env.get("children", []):
        if child.get("name") == "Props":
            walk(child, [0, 0, 0], [1, 1, 1])
    return found


def clear_spot(env_name, x, placed, half=0.6):
    """Where a prop meant for x stands clear of the environment's props: at the back of the street, moved a
    little along it if need be; at the front only where the back is full."""
    found = obstacles(env_name) + placed
    for shift in (0.0, 1.5, -1.5, 3.0, -3.0):
        for z in PROP_DEPTHS:
            at = x + shift
            if all(at + half < x0 - 0.2 or at - half > x1 + 0.2 or z + half < z0 - 0.2 or z - half > z1 + 0.2
                   for x0, x1, z0, z1 in found):
                if z < 0 or shift == 3.0 or shift == -3.0:
                    placed.append((at - half, at + half, z - half, z + half))
                    return at, z
    return x, PROP_DEPTHS[-1]


def crate(name, x, z, item, chance, template="Crate"):
    return {"template": template, "name": name, "position": [x, 0.0, z],
            "components": [{"type": "BreakableObject", "spawnItem": item, "spawnChance": chance}]}


def pickup(template, x, z):
    return {"template": template, "position": [x, 0.2, z]}


def box(name, position, scale, colour, layer=None, collider=True, extra=None):
    obj = {"name": name, "position": position, "scale": scale,
           "components": [{"type": "MeshRenderer", "mesh": "Box", "color": colour}]}
    if collider:
        obj["components"].append({"type": "BoxCollider"})
    if layer:
        obj["layer"] = layer
    obj["components"] += extra or []
    return obj


def live_rail(x_from, x_to):
    """The deadly object: the subway's live rail along the back of the platform, between the pillars."""
    length = x_from - x_to
    return box("LiveRail", [(x_from + x_to) / 2, 0.12, -3.7], [length, 0.24, 0.3], [0.95, 0.82, 0.2],
               layer="Environment", extra=[{"type": "Dormammu1"}])


def wheel(name, x, z, speed):
    """A spinning wheel: a tyre on an axle (turns about its own x axis)."""
    return {"name": name, "position": [x, 0.55, z], "rotation": [0, 90, 0],
            "children": [{"name": "Tyre", "scale": [0.3, 1.1, 1.1], "rotation": [0, 0, 90],
                          "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.1, 0.1, 0.1]},
                                         {"type": "TyreRotation", "speed": speed}],
                          "children": [{"name": "Spoke", "scale": [1.05, 0.2, 0.9],
                                        "components": [{"type": "MeshRenderer", "mesh": "Box",
                                                        "color": [0.7, 0.7, 0.72]}]}]}]}


def police_car(level_path, x, z):
    """The shooter prop: a police car at the street's end firing at the gang, wearing their nerve down."""
    return {"name": "PoliceCar", "position": [x, 0.0, z], "children": [
        box("Body", [0, 0.55, 0], [3.8, 0.8, 1.7], [0.12, 0.16, 0.35], layer="Environment"),
        box("Cabin", [0.3, 1.15, 0], [2.0, 0.5, 1.5], [0.82, 0.84, 0.88], collider=False),
        box("LightBar", [0.3, 1.45, 0], [0.9, 0.12, 0.4], [0.9, 0.12, 0.12], collider=False),
        {"name": "Muzzle", "position": [1.9, 1.2, 0.6]},
        {"name": "Gun", "components": [
            {"type": "AudioSource", "clip": "GunShot", "playOnAwake": False, "volume": 0.5},
            {"type": "EnemyShoot", "MuzzlePoint": {"ref": f"{level_path}/Props/PoliceCar/Muzzle"},
             "ShootFX": "MuzzleFlash", "SoundShoot": "GunShot",
             "Audio": {"ref": f"{level_path}/Props/PoliceCar/Gun"}, "isPolice": True,
             "opponent": {"ref": f"{level_path}/Nerve/Bar"}, "damageToPolice": 2.0}]}]}


def nerve_bar(level_path, label):
    """The health bar the police shots wear down, top middle of the screen, clear of the controls."""
    return {"name": "Nerve", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 6}],
        "children": [
            {"name": "Caption", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                 "anchoredPosition": [0, -92], "sizeDelta": [420, 26]},
                {"type": "Text", "text": label, "fontSize": 20, "alignment": "MiddleCenter",
                 "color": [1, 0.85, 0.4, 1], "bold": True}]},
            {"name": "Bar", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                 "anchoredPosition": [0, -120], "sizeDelta": [360, 14]},
                {"type": "Image", "color": [0.1, 0.1, 0.12, 0.8], "raycastTarget": False},
                {"type": "Slider", "fillRect": {"ref": f"{level_path}/Nerve/Bar/Fill"}, "minValue": 0, "maxValue": 100,
                 "value": 100}],
             "children": [{"name": "Fill", "layer": "UI", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "Image", "color": [0.85, 0.2, 0.15, 1], "raycastTarget": False}]}]}]}


def slow_motion_button(level_path):
    """The slow-motion button: left of the screen above the stick, its ring drains while time is slow."""
    return {"name": "SlowMotion", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 7}],
        "children": [{"name": "Button", "layer": "UI", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
             "anchoredPosition": [110, 450], "sizeDelta": [96, 96]},
            {"type": "Image", "sprite": "circle", "color": [0.2, 0.55, 0.9, 0.85]},
            {"type": "Button", "onClick": [{"target": f"{level_path}/SlowMotion/Button", "operation": "SlowMotion",
                                             "component": "SlowMotionAbility"}]},
            {"type": "SlowMotionAbility", "abilityFB": {"ref": f"{level_path}/SlowMotion/Button/Ring"}, "speed": 0.25,
             "timeForWait": 12.0}],
            "children": [
                {"name": "Label", "layer": "UI", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": "SLOW", "fontSize": 22, "alignment": "MiddleCenter",
                     "color": [1, 1, 1, 1], "bold": True}]},
                {"name": "Ring", "layer": "UI", "active": False, "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [22, 22]},
                    {"type": "Image", "sprite": "circle", "color": [1, 0.9, 0.3, 0.7], "imageType": "Filled",
                     "fillMethod": "Radial360", "fillOrigin": 2, "raycastTarget": False}]}]}]}


# ---------------------------------------------------------------- level groups

def boundaries(count):
    """Boundary x of each wave's area: evenly along the street, the last at its end."""
    step = (STREET_START - STREET_END - 3.0) / count
    return [round(STREET_START - 3.0 - step * (i + 1), 1) for i in range(count)]


def cut_scene(level_path, plan):
    points = plan["points"]
    camera = {"name": "Camera", "position": points[0], "components": [
        {"type": "Camera", "fieldOfView": 50.0, "nearClipPlane": 0.1, "farClipPlane": 150.0,
         "backgroundColor": plan.get("sky", [0.93, 0.64, 0.46, 1]), "depth": 5.0},
        {"type": "SplinePathMover", "path": {"ref": f"{level_path}/CutScene/Path"}, "closed": False,
         "speed": plan.get("speed", 6.0), "endBehaviour": "Stop",
         "lookMode": "None" if "lookAt" in plan else "AtTarget",
         "lookTarget": {"ref": f"{level_path}/CutScene/Focus"},
         "endMessageTarget": {"ref": "/GameStateManager"}, "endMessage": "CutSceneCompleted"}]}
    children = [camera,
                {"name": "Path", "children": [{"name": f"Point{i}", "position": p} for i, p in enumerate(points)]},
                {"name": "Focus", "position": plan.get("focus", [0, 1.2, 0])}]
    if "lookAt" in plan:
        # The look-at camera: turns from target to target on cues timed along the flight.
        targets = []
        for i, at in enumerate(plan["lookAt"]):
            children.append({"name": f"Look{i}", "position": at})
            targets.append({"ref": f"{level_path}/CutScene/Look{i}"})
        camera["components"].append({"type": "SCLevel01", "lookAtObjects": targets, "speed": 2.5})
        camera["components"].append({"type": "Animator", "controller": plan["cues"]})
        camera["rotation"] = [15, 160, 0]
    return {"name": "CutScene", "children": children}


def level_group(scene_name, plan):
    number = plan["number"]
    name = f"Level {number:02d}"
    path = f"/LevelLoader/{name}"
    waves = plan["waves"]
    edges = boundaries(len(waves))
    manager = {"type": "LevelManager", "useTime": plan.get("time") is not None,
               "minutes": (plan.get("time") or 59) // 60, "seconds": (plan.get("time") or 59) % 60,
               "haveCutScene": "cut" in plan, "mustWatch": plan.get("cut", {}).get("mustWatch", False),
               "useMinimap": plan.get("minimap", False), "playerInsPos": {"ref": f"{path}/Spawn"}}
    children = [{"name": "Spawn", "position": [STREET_START, 0.0, 0.0], "rotation": [0, -90, 0]}]
    if "cut" in plan:
        manager.update({"cutSceneSkipTime": plan["cut"].get("skip", 3),
                        "storyPath": {"ref": f"{path}/CutScene/Path"},
                        "storyCamera": {"ref": f"{path}/CutScene/Camera"},
                        "cutSceneObjects": [{"ref": f"{path}/CutScene"}]})
        children.append(cut_scene(path, plan["cut"]))

    wave_records, wave_objects, boundary_objects = [], [], []
    start = STREET_START
    for w, (enemies, edge) in enumerate(zip(waves, edges)):
        area = start - edge
        first = start - max(6.0, area * 0.45) if w == 0 else start - area * 0.4
        objects, refs = [], []
        for j, kind in enumerate(enemies):
            short = kind.replace("EnemyLotus", "").replace("Enemy", "")
            obj_name = f"{short}{w}_{j}"
            x = round(first - 1.6 * j, 2)
            x = max(x, edge + 1.5)
            objects.append({"template": kind, "name": obj_name, "active": False,
                            "position": [x, 0.0, DEPTHS[(j + w) % len(DEPTHS)]], "rotation": FACE_RIGHT})
            refs.append({"ref": f"{path}/Waves/Wave{w}/{obj_name}"})
        wave_objects.append({"name": f"Wave{w}", "children": objects})
        wave_records.append({"WaveName": f"Wave{w}", "AreaCollider": {"ref": f"{path}/Boundaries/Boundary{w}"},
                             "EnemyList": refs})
        boundary_objects.append({"name": f"Boundary{w}", "layer": "Trigger", "active": False,
                                 "position": [edge, 3.0, 0.0],
                                 "components": [{"type": "BoxCollider", "size": [1.0, 6.0, 10.0]}]})
        start = edge
    children.append({"name": "Waves", "components": [
        {"type": "EnemyWaveSystem", "MaxAttackers": plan.get("attackers", 3), "EnemyWaves": wave_records}],
        "children": wave_objects})
    children.append({"name": "Boundaries", "children": boundary_objects})

    props = []
    env_name = f"{scene_name.split('_')[0]}_Env{number:02d}"
    placed = []
    for i, (kind, x, z, *rest) in enumerate(plan.get("props", [])):
        if kind in ("Crate", "Barrel", "Bin"):
            # The table's depth says only which side of the street; props stand at the back where they fit.
            at, depth = clear_spot(env_name, x, placed)
            props.append(crate(f"{kind}{i}", at, depth, rest[0], rest[1], kind))
        else:
            props.append(pickup(kind, x, z))
    props += [piece(path) if callable(piece) else piece for piece in plan.get("pieces", [])]
    children.append({"name": "Props", "children": props})
    children += [overlay(path) for overlay in plan.get("overlays", [])]
    children.append({"template": "HandHint", "name": "HandHint"})
    return {"name": name, "active": False, "components": [manager], "children": children}


# ---------------------------------------------------------------- the levels

P, K, H, R, B = "EnemyPuncher", "EnemyKicker", "EnemyHeavy", "EnemyRunner", "EnemyBrawler"
LP, LK, LH, LR, LB = ("EnemyLotusPuncher", "EnemyLotusKicker", "EnemyLotusHeavy", "EnemyLotusRunner",
                      "EnemyLotusBrawler")

STORY_ONE = [
    {"number": 4, "time": 240, "minimap": True, "attackers": 2,
     "waves": [[P, P, K], [B, P, K], [H, B, K]],
     "props": [("Crate", -9.0, 2.2, "HealthItem", 100), ("Crate", -11.0, 1.4, "WeaponPickupBat", 100),
               ("Crate", -28.0, 2.3, "HealthItem", 80), ("WeaponPickupBottle", -31.0, -0.8),
               ("Crate", -44.0, 2.0, "HealthItemLarge", 100)]},
    {"number": 5, "time": 270, "attackers": 2,
     "waves": [[R, P, K], [R, K, H], [R, R, B]],
     "props": [("Bin", -10.0, 2.3, "WeaponPickupBottle", 100), ("HealthItem", -13.0, 1.8),
               ("Bin", -29.0, 2.2, "HealthItem", 100), ("Crate", -45.0, 2.2, "HealthItemLarge", 100)],
     "pieces": [live_rail(-7.0, -13.0), live_rail(-19.0, -25.0), live_rail(-31.0, -37.0)]},
    {"number": 6, "time": 300, "attackers": 2,
     "cut": {"points": [[-50, 6, 10], [-30, 4.5, 12], [-12, 3.4, 11], [0.0, 2.6, 8.0]], "speed": 8.0,
             "mustWatch": True, "skip": 4},
     "waves": [[R, R, P], [K, R, H], [R, B, R], [H, R, R]],
     "props": [("Crate", -8.0, 2.3, "HealthItem", 100), ("Barrel", -22.0, 2.2, "WeaponPickupBat", 100),
               ("Crate", -24.0, 1.6, "HealthItem", 70), ("Crate", -37.5, 2.2, "HealthItemLarge", 100),
               ("WeaponPickupBottle", -40.0, -0.8)]},
    {"number": 7, "time": None, "attackers": 2,
     "waves": [[B, P, K], [H, B, K], [B, P, R], [H, B, K]],
     "props": [("Barrel", -7.0, 2.2, "HealthItem", 100), ("Barrel", -20.0, 2.3, "WeaponPickupBat", 100),
               ("Bin", -22.0, 1.5, "HealthItem", 60), ("Barrel", -35.0, 2.2, "HealthItemLarge", 100),
               ("Barrel", -48.0, 2.2, "HealthItem", 70)]},
    {"number": 8, "time": 330, "minimap": True, "attackers": 2,
     "waves": [[R, K, P], [H, R, B], [K, K, R], [H, R, P]],
     "props": [("Crate", -8.0, 2.3, "HealthItem", 100), ("WeaponPickupBat", -21.0, 1.8),
               ("Crate", -23.0, 2.3, "HealthItem", 70), ("Crate", -37.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -49.0, 2.2, "HealthItem", 60)],
     "overlays": [slow_motion_button]},
    {"number": 9, "time": 360, "attackers": 2,
     "waves": [[R, B, K], [H, R, K], [H, B, R], [H, B, K]],
     "props": [("Bin", -8.0, 2.3, "HealthItem", 100), ("Crate", -22.0, 2.3, "WeaponPickupBat", 100),
               ("Crate", -24.0, 1.5, "HealthItem", 60), ("Bin", -36.0, 2.2, "HealthItemLarge", 100),
               ("WeaponPickupGun", -38.0, -0.7), ("Crate", -49.0, 2.2, "HealthItem", 60)],
     "pieces": [lambda path: police_car(path, -60.5, 2.6), wheel("WreckWheel", -16.0, -3.0, 6.0),
                box("Wreck", [-14.6, 0.5, -3.0], [2.6, 1.0, 1.4], [0.3, 0.32, 0.3], layer="Environment")],
     "overlays": [lambda path: nerve_bar(path, "RED FIST NERVE")]},
    {"number": 10, "time": None, "attackers": 2,
     "cut": {"points": [[-62, 8, 12], [-50, 5, 9], [-30, 5.5, 12], [-10, 3.6, 11], [0.0, 2.6, 8.0]],
             "speed": 7.0, "skip": 4, "cues": "CutSceneLookOne",
             "lookAt": [[-54, 2.5, 0], [-30, 1.5, 0], [2, 1.2, 0]]},
     "waves": [[R, K, P], [H, R, B], [H, B, R], [K, P, "EnemyBoss"]],
     "props": [("Crate", -7.0, 2.3, "HealthItem", 100), ("Crate", -21.0, 2.3, "WeaponPickupBat", 100),
               ("Crate", -22.5, 1.5, "HealthItem", 80), ("Crate", -36.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -38.0, 1.4, "HealthItem", 100), ("WeaponPickupBat", -40.0, -0.8),
               ("HealthItemLarge", -44.0, 1.8)],
     "overlays": [slow_motion_button]},
]

STORY_TWO = [
    {"number": 1, "time": None, "attackers": 2,
     "cut": {"points": [[-40, 7, 11], [-24, 5, 12], [-10, 3.5, 10], [0.0, 2.6, 8.0]], "speed": 6.0,
             "mustWatch": True, "skip": 4, "sky": [0.55, 0.7, 0.85, 1]},
     "waves": [[LP, LP], [LP, LK, LP], [LK, LK, LP]],
     "props": [("Crate", -10.0, 2.3, "HealthItem", 100), ("WeaponPickupBat", -13.0, 1.9),
               ("Barrel", -30.0, 2.2, "HealthItem", 100), ("Crate", -44.0, 2.2, "HealthItemLarge", 100)]},
    {"number": 2, "time": 240, "attackers": 2,
     "waves": [[LR, LP, LP], [LK, LR, LP], [LR, LK, LP]],
     "props": [("Crate", -9.0, 2.3, "HealthItem", 100), ("Barrel", -24.0, 2.3, "WeaponPickupBottle", 100),
               ("Crate", -27.0, 2.3, "HealthItem", 80), ("Crate", -43.0, 2.2, "HealthItemLarge", 100)]},
    {"number": 3, "time": None, "minimap": True, "attackers": 2,
     "waves": [[LP, LK, LP], [LH, LK, LP], [LB, LK, LP], [LH, LB, LK]],
     "props": [("Bin", -8.0, 2.3, "HealthItem", 100), ("WeaponPickupBat", -20.0, 1.9),
               ("Crate", -22.0, 2.3, "HealthItem", 80), ("Crate", -36.0, 2.2, "HealthItemLarge", 100),
               ("Bin", -49.0, 2.2, "HealthItem", 70)]},
    {"number": 4, "time": 300, "minimap": True, "attackers": 2,
     "waves": [[LR, LP, LK], [LR, LK, LH], [LR, LR, LB], [LH, LR, LK]],
     "props": [("Crate", -8.0, 2.3, "HealthItem", 100), ("Barrel", -22.0, 2.3, "WeaponPickupBat", 100),
               ("Crate", -24.0, 1.5, "HealthItem", 70), ("Barrel", -37.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -50.0, 2.2, "HealthItem", 60)]},
    {"number": 5, "time": None, "attackers": 2,
     "cut": {"points": [[-56, 6, 9], [-36, 4, 12], [-16, 3.2, 10], [0.0, 2.6, 8.0]], "speed": 7.0, "skip": 3,
             "sky": [0.3, 0.2, 0.35, 1]},
     "waves": [[LK, LP, LK], [LH, LK, LR], [LB, LH, LK], [LH, LH, LB]],
     "props": [("Crate", -8.0, 2.3, "HealthItem", 100), ("Crate", -22.0, 2.3, "HealthItem", 80),
               ("WeaponPickupBat", -24.0, 1.8), ("Crate", -36.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -49.0, 2.2, "HealthItem", 60)],
     "overlays": [slow_motion_button]},
    {"number": 6, "time": 330, "minimap": True, "attackers": 2,
     "waves": [[LR, LB, LP], [LH, LR, LK], [LR, LB, LK], [LH, LB, LR]],
     "props": [("Barrel", -8.0, 2.3, "HealthItem", 100), ("Crate", -22.0, 2.3, "WeaponPickupBat", 100),
               ("Crate", -24.0, 1.5, "HealthItem", 60), ("Barrel", -37.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -50.0, 2.2, "HealthItem", 60)],
     "pieces": [wheel("CableDrum", -12.0, -3.0, 2.0), wheel("CableDrum2", -43.0, -3.0, -3.0)]},
    {"number": 7, "time": None, "attackers": 2,
     "waves": [[LB, LP, LK], [LH, LB, LR], [LB, LP, LR], [LH, LB, LK]],
     "props": [("Crate", -8.0, 2.3, "WeaponPickupBat", 100), ("Crate", -10.0, 1.5, "HealthItem", 100),
               ("Barrel", -23.0, 2.3, "HealthItem", 70), ("Crate", -25.0, 1.5, "WeaponPickupBottle", 100),
               ("Barrel", -37.0, 2.2, "HealthItemLarge", 100), ("Crate", -50.0, 2.2, "HealthItem", 60)]},
    {"number": 8, "time": 300, "attackers": 2,
     "waves": [[LR, LK, LP], [LH, LR, LB], ["EnemyLotusTwin1", "EnemyLotusTwin2", LR]],
     "props": [("Crate", -9.0, 2.3, "HealthItem", 100), ("WeaponPickupBat", -26.0, 1.8),
               ("Crate", -28.0, 2.3, "HealthItem", 80), ("Crate", -44.0, 2.2, "HealthItemLarge", 100),
               ("HealthItem", -46.0, -0.6)]},
    {"number": 9, "time": 390, "minimap": True, "attackers": 2,
     "waves": [[LR, LB, LK], [LH, LR, LK], [LH, LB, LR], [LH, LH, LB]],
     "props": [("Crate", -8.0, 2.3, "HealthItem", 100), ("Crate", -22.0, 2.3, "WeaponPickupBat", 100),
               ("Crate", -24.0, 1.5, "HealthItem", 100), ("Crate", -36.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -49.0, 2.2, "HealthItemLarge", 100)]},
    {"number": 10, "time": None, "attackers": 2,
     "cut": {"points": [[-62, 9, 12], [-48, 6, 8], [-28, 5, 12], [-10, 3.6, 11], [0.0, 2.6, 8.0]],
             "speed": 7.0, "skip": 4, "cues": "CutSceneLookTwo", "sky": [0.35, 0.3, 0.4, 1],
             "lookAt": [[-55, 2.5, 0], [-28, 1.5, 0], [2, 1.2, 0]]},
     "waves": [[LR, LK, LP], [LH, LR, LB], [LH, LB, LR], [LK, LP, "EnemyLotusMaster"]],
     "props": [("Crate", -7.0, 2.3, "HealthItem", 100), ("Crate", -21.0, 2.3, "WeaponPickupBat", 100),
               ("Crate", -22.5, 1.5, "HealthItem", 80), ("Crate", -36.0, 2.2, "HealthItemLarge", 100),
               ("Crate", -38.0, 1.4, "HealthItem", 100), ("WeaponPickupBat", -40.0, -0.8),
               ("HealthItemLarge", -44.0, 1.8)],
     "overlays": [slow_motion_button]},
]


def write_scene(scene_name, specs):
    path = CONTENT / "scenes" / f"{scene_name}.json"
    scene = load(path)
    loader = next(o for o in scene["objects"] if o.get("name") == "LevelLoader")
    groups = {g["name"]: i for i, g in enumerate(loader["children"])}
    for plan in specs:
        group = level_group(scene_name, plan)
        loader["children"][groups[group["name"]]] = group
    save(path, scene)


def write_cues(name, times):
    """A cue track for the look-at camera: NextObject(i) at each time, as animation events."""
    length = times[-1] + 0.5
    events = [{"time": t / length, "op": "NextObject", "int": i + 1} for i, t in enumerate(times)]
    controller = {"parameters": [],
                  "clips": [{"name": "Cues", "length": length, "loop": False, "joints": {}, "events": events}],
                  "defaultState": "Cues", "states": [{"name": "Cues", "clip": "Cues"}]}
    save(CONTENT / "anim" / f"{name}.json", controller)


def main():
    for name, kind in enemy_kinds().items():
        save(CONTENT / "templates" / f"{name}.json", kind)
    write_cues("CutSceneLookOne", [3.0, 6.5])
    write_cues("CutSceneLookTwo", [3.0, 6.5])
    write_scene("StoryOne_Levels", STORY_ONE)
    write_scene("StoryTwo_Levels", STORY_TWO)


if __name__ == "__main__":
    main()
