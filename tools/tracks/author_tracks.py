#!/usr/bin/env python3
"""Writes the shipped track files data/tracks/<id>.json from turtle layouts.

A layout is a list of pieces driven from the start line: straights and circular arcs, each
with a rise and the banking it ends with. Joints get whole-metre positions and whole-degree
headings; arc handles follow the cubic approximation of a circle. Circuits name two straights
"X" and "Y" whose lengths are solved so that the loop closes exactly.

    tools/tracks/author_tracks.py            # rewrite every track file
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "tracks")

# The surface kinds of data/tracks/surfaces.json by surface code: tarmac, kerb.
SURFACES = ["21139d16-ae46-56b5-80ca-b6f0685638aa", "ee1a0dd2-b527-5c8d-a77d-872cd1e8f197"]

ART_KIT = [
    {"name": "Lamp post", "id": 1, "mesh": "TrackArt/LampPost", "material": "TrackArt/Props"},
    {"name": "Crowd stand", "id": 2, "mesh": "TrackArt/CrowdStand", "material": "TrackArt/Props"},
    {"name": "Rock", "id": 3, "mesh": "TrackArt/Rock", "material": "TrackArt/Terrain"},
    {"name": "Cone", "id": 4, "mesh": "TrackArt/Cone", "material": "TrackArt/Props"},
]


def straight(length, rise=0, tilt=0, art=None):
    return {"kind": "straight", "length": length, "rise": rise, "tilt": tilt, "art": art}


def arc(radius, angle, rise=0, tilt=0, art=None, most=90):
    """angle > 0 turns toward +z from +x (the heading angle grows). The rise, in whole metres,
    is shared out over the pieces."""
    pieces = max(1, int(math.ceil(abs(angle) / most - 1e-9)))
    step = angle / pieces
    assert abs(step - round(step)) < 1e-9, "arc pieces must turn whole degrees"
    assert rise == int(rise), "rises are whole metres"
    rises = [int(rise) // pieces + (1 if i < int(rise) % pieces else 0) for i in range(pieces)]
    return [{"kind": "arc", "radius": radius, "angle": int(round(step)), "rise": rises[i], "tilt": tilt, "art": art}
            for i in range(pieces)]


def banked_arc(radius, angle, bank, rise=0, art=None):
    """An arc whose banking ramps up over its first piece and down over its last."""
    pieces = arc(radius, angle, rise, 0, art, most=60)
    sign = 1 if angle > 0 else -1
    for i, piece in enumerate(pieces):
        piece["tilt"] = 0 if i == len(pieces) - 1 else sign * bank
    return pieces


def flatten(layout):
    out = []
    for item in layout:
        out.extend(item if isinstance(item, list) else [item])
    return out


def walk(pieces, lengths):
    """Exact joints: (x, z, y, heading) after every piece."""
    x = z = y = 0.0
    heading = 0
    joints = [(x, z, y, heading)]
    for piece in pieces:
        if piece["kind"] == "straight":
            length = lengths.get(piece["length"], piece["length"]) if isinstance(piece["length"], str) else piece["length"]
            a = math.radians(heading)
            x += length * math.cos(a)
            z += length * math.sin(a)
        else:
            r = piece["radius"] * (1 if piece["angle"] > 0 else -1)
            a0 = math.radians(heading)
            a1 = math.radians(heading + piece["angle"])
            x += r * (math.sin(a1) - math.sin(a0))
            z += r * (math.cos(a0) - math.cos(a1))
            heading += piece["angle"]
        y += piece["rise"]
        joints.append((x, z, y, heading))
    return joints


def solve_closure(pieces):
    names = [p["length"] for p in pieces if p["kind"] == "straight" and isinstance(p["length"], str)]
    if not names:
        return {}
    assert sorted(names) == ["X", "Y"], names
    end = walk(pieces, {"X": 0.0, "Y": 0.0})[-1]
    heading = 0
    dirs = {}
    for p in pieces:
        if p["kind"] == "arc":
            heading += p["angle"]
        elif isinstance(p["length"], str):
            dirs[p["length"]] = (math.cos(math.radians(heading)), math.sin(math.radians(heading)))
    (ax, az), (bx, bz) = dirs["X"], dirs["Y"]
    det = ax * bz - az * bx
    assert abs(det) > 0.3, "the two closing straights must not be parallel"
    rx, rz = -end[0], -end[1]
    lx = (rx * bz - rz * bx) / det
    ly = (ax * rz - az * rx) / det
    assert lx > 20 and ly > 20, (lx, ly)
    return {"X": lx, "Y": ly}


def segments_of(pieces, half_width, closed, slots):
    lengths = solve_closure(pieces) if closed else {}
    joints = walk(pieces, lengths)
    if closed:
        end = joints[-1]
        assert abs(end[0]) < 1e-6 and abs(end[1]) < 1e-6, end
        assert end[3] % 360 == 0, end[3]
        assert abs(end[2]) < 1e-6, end[2]
    segments = []
    tilt = 0
    for i, piece in enumerate(pieces):
        x0, z0, y0, h0 = joints[i]
        x1, z1, y1, h1 = joints[i + 1]
        if closed and i == len(pieces) - 1:
            x1, z1, y1 = 0.0, 0.0, 0.0
        if piece["kind"] == "straight":
            handle = math.dist((x0, y0, z0), (x1, y1, z1)) / 3.0
            length = math.dist((x0, z0), (x1, z1))
        else:
            handle = 4.0 / 3.0 * math.tan(math.radians(abs(piece["angle"])) / 4.0) * piece["radius"]
            length = math.radians(abs(piece["angle"])) * piece["radius"]
        # A rise over a piece crests with a vertical curvature of about 6 rise / length^2; at
        # 40 m/s that must stay well under gravity.
        assert abs(piece["rise"]) <= length * length / 2000.0, (i, piece["rise"], length)
        end_tilt = piece["tilt"]
        if closed and i == len(pieces) - 1:
            end_tilt = 0
        segment = {
            "id": i,
            "startPosition": {"x": round(x0), "y": round(y0), "z": round(z0)},
            "startTilt": tilt,
            "startTiltTangent": tilt,
            "startSlope": 0,
            "startCurvature": round(handle * 100),
            "startAngle": h0 % 360,
            "endPosition": {"x": round(x1), "y": round(y1), "z": round(z1)},
            "endTilt": end_tilt,
            "endTiltTangent": end_tilt,
            "endSlope": 0,
            "endAngle": h1 % 360,
            "endCurvature": round(handle * 100),
            "startWidth": half_width,
            "endWidth": half_width,
        }
        art = piece.get("art") or slots
        if art:
            segment["artSlots"] = art
        segments.append(segment)
        tilt = end_tilt
    return segments


def lamps(side):
    return [{"name": "lamps", "position": {"x": side, "y": 0, "z": 0}, "scale": {"x": 1, "y": 1, "z": 1},
             "repeat": 3, "interval": 12, "art": 1, "randomRotation": {"x": 0, "y": 10, "z": 0}}]


def rocks(side):
    return [{"name": "rocks", "position": {"x": side, "y": 0, "z": 0}, "scale": {"x": 2, "y": 2, "z": 2},
             "repeat": 4, "interval": 6, "art": 3, "randomPosition": {"x": 2, "y": 0, "z": 3},
             "randomRotation": {"x": 0, "y": 180, "z": 0}, "randomScale": {"x": 0.5, "y": 0, "z": 0}}]


TRACKS = [
    {
        # Fast and flowing: two long straights joined by wide banked bends, a crest on the back straight.
        "id": "9f071e31-799b-5336-aa79-b7cd55f01fba",
        "title": "Harbour Loop",
        "sceneName": "Track_HarbourLoop",
        "isCircuit": True,
        "halfWidth": 8,
        "layout": [
            straight(200, art=lamps(1.6)),
            banked_arc(110, 180, 6),
            straight(200, rise=5),
            straight(200, rise=-5, art=lamps(-1.6)),
            banked_arc(110, 180, 6),
            straight(200, art=[{"name": "stand", "position": {"x": -1.8, "y": 0, "z": 20}, "repeat": 2,
                                "interval": 40, "art": 2}]),
        ],
    },
    {
        # Technical: a climb through tight bends to a hairpin at the top, then a long descent.
        "id": "d62a1d56-d8b0-50fc-813a-f8c7d400478a",
        "title": "Canyon Run",
        "sceneName": "Track_CanyonRun",
        "isCircuit": True,
        "halfWidth": 9,
        "layout": [
            straight(140),
            arc(35, 90, rise=1),
            straight(90, rise=4, art=rocks(-2)),
            arc(60, -60, rise=1),
            arc(45, 120, rise=2),
            straight("X", rise=4, art=rocks(2)),
            arc(30, 180),
            straight(150, rise=-5),
            arc(50, -90, rise=-2),
            straight("Y", rise=-3, art=rocks(-2)),
            arc(70, 120, rise=-2),
            straight(60),
        ],
    },
    {
        # Street circuit: right-angle corners and a chicane between harbour warehouses.
        "id": "761d150c-3590-51c8-a10e-f865891679eb",
        "title": "Neon Docks",
        "sceneName": "Track_NeonDocks",
        "isCircuit": True,
        "halfWidth": 9,
        "layout": [
            straight(160, art=lamps(1.5)),
            arc(40, 90),
            straight(70),
            arc(30, 90),
            straight("X", art=lamps(-1.5)),
            arc(45, -45),
            arc(45, 45),
            straight(60),
            arc(35, 90),
            straight("Y"),
            arc(40, 90),
            straight(80),
        ],
    },
    {
        # The tutorial circuit of the first race: a long first straight to learn the throttle,
        # gentle bends, and the zones of the first race's script. Its curve zones stand well
        # before their curves, so that a car that may not steer until the first curve tip
        # turns in time.
        "id": "be40e325-7549-52dd-b6fb-c6ac5831507d",
        "title": "Training Ground",
        "sceneName": "Track_TrainingGround",
        "isCircuit": True,
        "halfWidth": 8,
        "layout": [
            straight(150, art=[{"name": "cones", "position": {"x": 1.3, "y": 0, "z": 0}, "repeat": 6, "interval": 20, "art": 4}]),
            arc(60, 90),
            straight(100),
            arc(35, 90),
            straight("X"),
            arc(50, 90),
            straight("Y"),
            arc(70, 90),
            straight(100),
        ],
        # Name, piece it refers to, metres from that piece's start, and whether it is on at the
        # start (the coach's zone waits for the control choice).
        "triggers": [
            ("SpeedTip", 0, 40), ("CurveTip1", 1, -50), ("CurveTip2", 3, -40), ("ControllerPrompt", 4, 40),
            ("RaceCoach", 6, 40, False),
        ],
    },
    {
        # The second tutorial race: a short, wide loop of easy bends to race the bots on.
        "id": "884d2660-5c4d-4524-99e0-66cc30f4f0f1",
        "title": "Practice Ring",
        "sceneName": "Track_PracticeRing",
        "isCircuit": True,
        "halfWidth": 8,
        "layout": [
            straight(120, art=lamps(1.6)),
            arc(55, 90),
            straight("X"),
            arc(45, 90),
            straight("Y"),
            arc(50, 90),
            straight(90),
            arc(55, 90),
            straight(60),
        ],
    },
    {
        # The third tutorial race: one slow corner to learn braking, a straight for the nitro and
        # a second corner for the braking game.
        "id": "fd6089ce-4d2d-2cb4-28f3-44821cba1ecb",
        "title": "Academy Loop",
        "sceneName": "Track_AcademyLoop",
        "isCircuit": True,
        "halfWidth": 7,
        "layout": [
            straight(140, art=[{"name": "cones", "position": {"x": 1.3, "y": 0, "z": 0}, "repeat": 5, "interval": 20, "art": 4}]),
            arc(45, 90),
            straight(90),
            arc(28, 90),
            straight("X"),
            arc(50, 90),
            straight("Y"),
            arc(35, 90),
            straight(60),
        ],
        "triggers": [("BrakeTip", 2, 20), ("NitroTip", 4, 30), ("BrakeGameTip", 6, 20)],
    },
    {
        # The sandbox: a wide loop to try cars on.
        "id": "9767a89a-37f8-50d1-9f16-667bd33a4b57",
        "title": "Playground",
        "sceneName": "Track_Playground",
        "isCircuit": True,
        "halfWidth": 8,
        "layout": [
            straight(120),
            arc(60, 180),
            straight(240),
            arc(60, 180),
            straight(120),
        ],
    },
    {
        # Point to point across the salt flats and down into the valley: no laps, one run.
        "id": "ec3465db-ff27-5efa-953b-bedb1b84eb5b",
        "title": "Salt Flats Sprint",
        "sceneName": "Track_SaltFlats",
        "isCircuit": False,
        "countLaps": False,
        "halfWidth": 7,
        "road": {"runOff": 150, "startLine": 45},
        "layout": [
            straight(260, art=[{"name": "cones", "position": {"x": 1.3, "y": 0, "z": 0}, "repeat": 8, "interval": 10, "art": 4}]),
            arc(150, -40),
            straight(200, rise=-4),
            arc(60, 90, rise=-2),
            straight(120, rise=-4, art=rocks(2)),
            arc(45, -120, rise=-2),
            arc(90, 60),
            straight(250, rise=-6),
            arc(120, -30),
            straight(200),
        ],
    },
]


def piece_starts(pieces, closed):
    """Metres along the centre from the start to the beginning of every piece (approximate:
    arcs by their radius, straights by their length)."""
    lengths = solve_closure(pieces) if closed else {}
    starts = [0.0]
    for piece in pieces:
        if piece["kind"] == "straight":
            length = lengths.get(piece["length"], piece["length"]) if isinstance(piece["length"], str) else piece["length"]
        else:
            length = math.radians(abs(piece["angle"])) * piece["radius"]
        starts.append(starts[-1] + length)
    return starts


def trigger_of(starts, name, piece, offset, active=True):
    trigger = {"name": name, "distance": round(starts[piece] + offset), "tags": ["Player"]}
    if not active:
        trigger["active"] = False
    return trigger


def main():
    os.makedirs(OUT, exist_ok=True)
    for track in TRACKS:
        pieces = flatten(track["layout"])
        segments = segments_of(pieces, track["halfWidth"], track["isCircuit"], None)
        starts = piece_starts(pieces, track["isCircuit"])
        # A car takes the kerb's surface only with both rear wheels (1.8 m apart) on it, so the
        # kerb holds a rear axle with room to spare before the wall.
        road = {"sampleSpacing": 2, "kerbWidth": 2.5, "wallHeight": 1.5}
        road.update(track.get("road", {}))
        document = {
            "id": track["id"],
            "title": track["title"],
            "sceneName": track["sceneName"],
            "isCircuit": track["isCircuit"],
            "countLaps": track.get("countLaps", True),
            "road": road,
            "surfaces": SURFACES,
            "artKit": ART_KIT,
            "segments": segments,
        }
        if "triggers" in track:
            document["triggers"] = [trigger_of(starts, *authored) for authored in track["triggers"]]
        path = os.path.join(OUT, track["id"] + ".json")
        with open(path, "w") as f:
            json.dump(document, f, indent=1)
            f.write("\n")
        print(path, len(segments), "segments")


if __name__ == "__main__":
    main()
