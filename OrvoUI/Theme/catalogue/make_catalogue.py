#!/usr/bin/env python3
"""Writes the built-in theme table as C++ constants (ThemeCatalogue1-3.cpp beside this folder).

The rows' identity columns are in rows.py, each row's look in looks.py; the palettes, arms,
hardware, fonts and cassette layouts are derived here once, so the committed output is plain
data and nothing is chosen at run time. Run it again after editing either list."""
import colorsys, os
from rows import ROWS
from looks import LOOKS

OUT = os.path.dirname(os.path.abspath(__file__)) + "/.."

def rgb(h): return tuple(int(h[i:i+2], 16) for i in (0, 2, 4))
def hx(c): return "%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in c)
def mix(a, b, t): a, b = rgb(a), rgb(b); return hx([x + (y - x) * t for x, y in zip(a, b)])
def lum(h): r, g, b = rgb(h); return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255
def C(h, a=None):
    return "C(0x%s)" % h if a is None else "C(0x%s, %s)" % (h, fmt(a))
def fmt(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"
def P(x, y): return "{%s, %s}" % (fmt(x), fmt(y))
def R(x, y, w, h): return "{%s, %s, %s, %s}" % (fmt(x), fmt(y), fmt(w), fmt(h))
def CL(cs): return "{" + ", ".join(C(*c) if isinstance(c, tuple) else C(c) for c in cs) + "}"
def SL(ss): return "{" + ", ".join('QStringLiteral("%s")' % s for s in ss) + "}"
def B(b): return "true" if b else "false"

rows = []
for line in ROWS.strip().splitlines():
    n, id_, name, cat, asset, layout, arm, textx, top, light = line.split("|")
    rows.append(dict(n=int(n), id=id_.strip('"'), name=name.strip('"'), cat=cat, asset=asset.strip('"'),
                     cassette=layout == "cassette", arm=arm, textX=None if textx == "–" else float(textx),
                     top=float(top), light=light == "yes"))

CHROME = ["FBFBFC", "C6C8CD", "6F7277"]
BRASS = ["F7E8BD", "D3AD66", "7A5A26"]

# ---- Palettes and arms ----
def palette(r):
    body, accent = LOOKS[r["asset"]][1], LOOKS[r["asset"]][2]
    if r["cassette"]:
        ink = mix(body, "000000", 0.82) if lum(body) > 0.45 else mix(body, "FFFFFF", 0.9)
        return dict(text=ink, secondaryText=mix(ink, body, 0.3), accent=accent, button=accent, buttonEdge=accent,
                    buttonSymbol=mix(body, "000000", 0.7) if lum(body) > 0.45 else "F4F4F2")
    if lum(body) > 0.55:
        text = mix(body, "000000", 0.86)
        return dict(text=text, secondaryText=mix(body, "000000", 0.55), accent=accent, button=mix(body, "FFFFFF", 0.5),
                    buttonEdge=mix(body, "000000", 0.25), buttonSymbol=text)
    text = mix(body, "FFFFFF", 0.92)
    return dict(text=text, secondaryText=mix(body, "FFFFFF", 0.62), accent=accent, button=mix(body, "000000", 0.25),
                buttonEdge=mix(body, "000000", 0.5), buttonSymbol=text)

def arm(r):
    body, accent = LOOKS[r["asset"]][1], LOOKS[r["asset"]][2]
    dark = lum(body) < 0.4
    tube = "E2E3E6" if r["arm"] != "straight" else "D9DBDE"
    if LOOKS[r["asset"]][0] in ("gilt", "leather") or r["asset"] in ("macassar", "sunrayDeco", "golddust", "midnightgold"):
        return dict(tube="E6D3A0", headshell="2B2420", cartridge=accent, armboard=mix(body, "000000", 0.2),
                    counterweight=["8A6A36", "E8D4A0", "5A4420"], pivot=["F6E7BF", "C9A35C", "7A5A26"])
    return dict(tube=tube, headshell="2B2B2D" if not dark else "1D1F22", cartridge=accent,
                armboard=mix(body, "000000", 0.22) if not dark else mix(body, "FFFFFF", 0.12),
                counterweight=["7D8086", "D7D9DC", "5C5E63"] if dark else ["9A9CA0", "D8D9DB", "6F7176"],
                pivot=["F2F2F4", "A3A5AB", "5F6166"])

# ---- Track fonts ----
FAMILY_COUNTS = {"Avenir Next": 22, "Gill Sans": 15, "Helvetica Neue": 11, "Optima": 11, "Futura": 10,
                 "DIN Alternate": 7, "Hiragino Sans": 3, "Arial Rounded MT Bold": 3, "PingFang SC": 3,
                 "Avenir Next Condensed": 3, "DIN Condensed": 2, "Apple SD Gothic Neo": 1, "Avenir": 1,
                 "Trebuchet MS": 1, "Verdana": 1}
PREFERENCE = {
    "wood": ["Gill Sans", "Optima", "Avenir Next", "Avenir"], "leather": ["Gill Sans", "Optima"],
    "glaze": ["Hiragino Sans", "Optima", "Gill Sans", "Apple SD Gothic Neo", "PingFang SC", "Avenir Next"],
    "lacquer": ["Optima", "Avenir Next", "PingFang SC", "Hiragino Sans", "Apple SD Gothic Neo"],
    "future": ["DIN Condensed", "Avenir Next Condensed", "Futura", "DIN Alternate", "Helvetica Neue"],
    "movement": ["Futura", "Gill Sans", "Trebuchet MS", "Verdana", "Avenir Next"],
    "dodaz": ["Arial Rounded MT Bold", "Avenir Next", "Helvetica Neue", "Futura"],
}
def font_rows():
    ns = list(range(3, 8)) + list(range(33, 118)) + list(range(135, 139))
    fixed = {33: ("Helvetica Neue", 14, "medium", 0, 11, "regular", 0), 38: ("Helvetica Neue", 14, "bold", -0.2, 11, "regular", 0),
             43: ("Optima", 14.5, "bold", 0, 11.5, "regular", 0)}
    left = dict(FAMILY_COUNTS)
    for f in fixed.values(): left[f[0]] -= 1
    sizes = [(14.5, 11.5)] * 40 + [(15, 12)] * 19 + [(14, 11)] * 16 + [(13.5, 10.5)] * 6 + [(15.5, 12)] * 4 + [(16, 12.5)] * 3 + [(13, 10.5)] * 3
    sizes = sizes[::2] + sizes[1::2]
    weights = [("medium", "regular"), ("semibold", "regular"), ("regular", "light"), ("bold", "medium"), ("light", "light"), ("medium", "medium")]
    trackings = [(0, 0), (0.2, 0.3), (0.4, 0.6), (-0.2, 0), (0.8, 1.3), (0.1, 0.2), (1.0, 1.2)]
    out, i = {}, 0
    for n in ns:
        if n in fixed: out[n] = fixed[n]; continue
        mat = LOOKS[rows[n - 1]["asset"]][0]
        pref = PREFERENCE.get(mat, ["Helvetica Neue", "Avenir Next", "DIN Alternate", "Gill Sans"])
        fam = next((f for f in pref if left[f] > 0), None) or max(left, key=lambda f: left[f])
        left[fam] -= 1
        ts, as_ = sizes[i % len(sizes)]; w = weights[i % len(weights)]; t = trackings[(i * 3) % len(trackings)]
        out[n] = (fam, ts, w[0], t[0], as_, w[1], t[1]); i += 1
    assert all(v == 0 for v in left.values()), left
    return out

# ---- Details ----
def knob(c, r, colors, pointer, angle, knurl, cap, ticks=(), tickR=0, tickColors=()):
    return "Detail::Knob{%s, %s, %s, %s, %s, %d, %s, {}, 0, {%s}, %s, %s}" % (
        P(*c), fmt(r), CL(colors), C(pointer), fmt(angle), knurl, B(cap), ", ".join(fmt(t) for t in ticks), fmt(tickR), CL(tickColors))
def screw(c, a): return "Detail::Screw{%s, %s}" % (P(*c), fmt(a))
def key(f, colors, edge, label, labelColor, lit, down):
    return "Detail::Key{%s, %s, %s, QStringLiteral(\"%s\"), %s, %s, %s}" % (
        R(*f), CL(colors), C(edge), label, labelColor, C(lit) if lit else "std::nullopt", B(down))
def strobe(r, n, d, c, o, g): return "Detail::Strobe{%s, %d, %s, %s, %s, %s}" % (fmt(r), n, fmt(d), C(c), fmt(o), B(g))
def cue(b, l, tip): return "Detail::Cue{%s, %s, %s}" % (P(*b), fmt(l), CL(tip))
def clamp(r, cs, k): return "Detail::Clamp{%s, %s, %d}" % (fmt(r), CL(cs), k)
def power(c, r, cs, e, ring): return "Detail::Power{%s, %s, %s, %s, %s}" % (P(*c), fmt(r), CL(cs), C(e), C(ring))
def slide(f, labels, c, live, nub, ne): return "Detail::Slide{%s, %s, %s, %s, %s, %s}" % (R(*f), SL(labels), C(c), C(live), CL(nub), C(ne))
def toggle(c, s): return "Detail::Toggle{%s, %s}" % (P(*c), fmt(s))
def led(c, r, col): return "Detail::Led{%s, %s, %s}" % (P(*c), fmt(r), C(col))
def belt(r, p, pr, w, c): return "Detail::Belt{%s, %s, %s, %s, %s}" % (fmt(r), P(*p), fmt(pr), fmt(w), C(c))
def lever(o, w, labels, c, k): return "Detail::Lever{%s, %s, %s, %s, %s}" % (P(*o), fmt(w), SL(labels), C(c), CL(k))
def piano(o, n, kw, kh, g, cs, e, d): return "Detail::PianoKeys{%s, %d, %s, %s, %s, %s, %s, %d}" % (P(*o), n, fmt(kw), fmt(kh), fmt(g), CL(cs), C(e), d)
def plate(f, cs): return "Detail::Plate{%s, %s}" % (R(*f), CL(cs))
def hinge(x, cs, o): return "Detail::Hinge{%s, %s, %s}" % (fmt(x), CL(cs), fmt(o))
def roundkey(c, r, cs, e): return "Detail::RoundKey{%s, %s, %s, %s}" % (P(*c), fmt(r), CL(cs), C(e))
def touch(f, labels, c, l): return "Detail::TouchStrip{%s, %s, %s, %s}" % (R(*f), SL(labels), C(c), C(l))
def vu(f): return "Detail::VuMeter{%s}" % R(*f)
def pitch(o, l, cap, m, c): return "Detail::Pitch{%s, %s, %s, %s, %s}" % (P(*o), fmt(l), CL(cap), C(m), C(c))
def adapter(c, r, cs, s): return "Detail::Adapter{%s, %s, %s, %s}" % (P(*c), fmt(r), CL(cs), B(s))
def roundbutton(c, r, cs, d): return "Detail::RoundButton{%s, %s, %s, %s}" % (P(*c), fmt(r), CL(cs), B(d))
def quad(c, col, cs, e): return "Detail::Quad{%s, %s, %s, %s}" % (P(*c), C(col), CL(cs), C(e))
def lamp(c, r, cs, l, aim): return "Detail::Lamp{%s, %s, %s, %s, %s}" % (P(*c), fmt(r), CL(cs), C(l), fmt(aim))
def thumb(f, cs): return "Detail::Thumbwheel{%s, %s}" % (R(*f), CL(cs))
def jack(c, r): return "Detail::Jack{%s, %s}" % (P(*c), fmt(r))
def jewel(c, r, cs, l): return "Detail::Jewel{%s, %s, %s, %s}" % (P(*c), fmt(r), CL(cs), B(l))
def grille(o, c, r, p, col): return "Detail::Grille{%s, %d, %d, %s, %s}" % (P(*o), c, r, fmt(p), C(col))
def legend(t, b, font, size, tr, color, shade, part):
    return "Detail::Legend{QStringLiteral(\"%s\"), %s, QStringLiteral(\"%s\"), %s, %s, %s, %s, DeckPart::%s}" % (
        t, P(*b), font, fmt(size), fmt(tr), color, shade, part)
INK, SHADE = "C(0x2A2C30, 0.8)", "C(0xFFFFFF, 0.45)"

# The rows given in full, and the one sample of each kind, as the table has them.
FIXED = {
 1: [("knob", knob((176, 150), 5, CHROME, "2B2B2D", -130, 32, True, (-130, -50), 7.4, ["9A9CA1", "F2C46D"])),
     ("screw", screw((15.5, 15.5), 20)), ("screw", screw((15.5, 154.5), 70)), ("screw", screw((186, 156), 40))],
 15: [("hinge", hinge(50, ["D5D7DA", "F4F5F6", "C3C6CA"], 1)), ("hinge", hinge(294, ["D5D7DA", "F4F5F6", "C3C6CA"], 1)),
      ("roundKey", roundkey((176, 150), 3.9, ["F3F3F4", "D6D7D9"], "A9ABAF"))],
 16: [("touchStrip", touch((158, 148, 50, 7.5), ["33", "45", "■"], "5F646B", "D0452F"))],
 33: [("belt", belt(72.6, (21, 21), 3.6, 0.9, "141517")), ("clamp", clamp(8.5, ["F6E7BF", "C9A35C", "7A5A26"], 40)),
      ("knob", knob((184, 147), 6.2, ["F6F7F8", "C9CCD1", "7D8187"], "1D1F22", -125, 36, True)),
      ("legend", legend("33", (173.6, 136.2), "DINCondensed-Bold", 6, 0.8, INK, SHADE, "knob")),
      ("legend", legend("45", (194.4, 136.2), "DINCondensed-Bold", 6, 0.8, INK, SHADE, "knob"))],
 38: [("screw", screw((13, 13), 25)), ("screw", screw((13, 157), 70)), ("grille", grille((160, 104), 6, 5, 2.6, "2A2B2D")),
      ("knob", knob((182, 146), 7.4, ["FFB48A", "FF5A1F", "A8340A"], "FFF4EC", 135, 48, True)),
      ("legend", legend("45", (182, 131.5), "Menlo-Bold", 5.6, 0, INK, SHADE, "knob")),
      ("legend", legend("33", (167.5, 160.5), "Menlo-Bold", 5.6, 0, INK, SHADE, "knob")),
      ("legend", legend("78", (196.5, 160.5), "Menlo-Bold", 5.6, 0, INK, SHADE, "knob"))],
 43: [("clamp", clamp(8, ["A07C50", "5A3F26", "24170C"], 40)),
      ("lever", lever((166, 153), 26, ["33", "45"], "3A2210", ["F6E7BF", "C9A35C", "7A5A26"]))],
}
SAMPLES = {
 2: [("key", key((168.5, 148, 10, 6.5), ["F6F7F8", "C9CCD1"], "8C9096", "33", C("5D6066"), "B4511F", True)),
     ("strobe", strobe(67.5, 96, 0.42, "5D6066", 0.75, False))],
 26: [("cue", cue((179, 141.5), 10.5, ["6A6B70", "2B2B2D"]))],
 8: [("clamp", clamp(6.2, ["F7E8BD", "D3AD66", "7A5A26"], 44))],
 9: [("power", power((30, 155), 3.2, ["FBF7F0", "E3D8C6"], "C7B392", "D9663A"))],
 10: [("slide", slide((174.5, 149.5, 14, 3.8), ["33", "45"], "9AA0A7", "4B6A88", ["FFFFFF", "E7E4DE"], "C9C6BF"))],
 11: [("toggle", toggle((175, 146.5), 1.25)), ("led", led((185.5, 150), 0.95, "F0B860"))],
 14: [("belt", belt(72.6, (25, 19), 2.8, 0.8, "2A2522"))],
 12: [("lever", lever((170, 154.5), 27, ["33", "45", "78"], "8A8478", ["FFFAF0", "E6DCC8", "A39A86"]))],
 13: [("pianoKeys", piano((165, 153), 3, 6.6, 8, 1.2, ["FBF7EA", "E9E1CB", "CFC5AB"], "8E8570", 0)),
      ("plate", plate((302, 157.5, 30, 5.5), ["F7E8BD", "D3AD66", "7A5A26"]))],
 18: [("vuMeter", vu((303, 142.5, 31, 15)))],
 19: [("pitch", pitch((262, 152), 66, ["4A4B4F", "232326"], "E8682A", "8A8478")),
      ("key", key((170, 148, 10, 6.5), ["F4F1EA", "D8D2C4"], "A8A296", "", "views::Color::clear()", None, False))],
 20: [("adapter", adapter((30, 154.5), 4.6, ["FFFAF0", "ECE2C8", "B9AB88"], False)),
      ("jewel", jewel((176, 150), 2.5, ["FFB3A6", "D8382C", "7A1510"], True))],
 25: [("roundButton", roundbutton((172, 150), 2.7, ["FFFFFF", "EEF2F6", "B9C7D4"], False))],
 121: [("quad", quad((178, 150), "6AA3C8", ["FFFFFF", "ECEBE7"], "C9C6BF"))],
 35: [("lamp", lamp((195, 152), 2.6, CHROME, "FFD890", 200))],
 23: [("thumbwheel", thumb((169, 148.5, 14, 5), ["FFFAF0", "E8DFCD", "B5A78C"])),
       ("grille", grille((306, 145.5), 9, 5, 3.7, "2A0204"))],
 125: [("jack", jack((333.5, 151), 2.3))],
}
TOTALS = {"clamp": 31, "legend": 30, "knob": 28, "key": 17, "roundKey": 9, "lever": 8, "roundButton": 8, "screw": 7,
          "led": 7, "jewel": 7, "power": 5, "slide": 4, "toggle": 4, "belt": 4, "hinge": 4, "thumbwheel": 4, "grille": 4,
          "lamp": 4, "strobe": 3, "plate": 2, "vuMeter": 2, "pitch": 2, "adapter": 2, "cue": 2, "pianoKeys": 1,
          "touchStrip": 1, "quad": 1, "jack": 1}
FIRST = {}
for n in sorted(set(FIXED) | set(SAMPLES)):
    for k, _ in FIXED.get(n, []) + SAMPLES.get(n, []):
        FIRST.setdefault(k, n)
# Kinds that come in pairs on a deck (hinges, legends under one knob) are handed out together.
PAIRED = {"hinge", "legend"}

def plan_details():
    left = dict(TOTALS)
    for n in list(FIXED) + list(SAMPLES):
        for k, _ in FIXED.get(n, []) + SAMPLES.get(n, []): left[k] -= 1
    turntables = [r["n"] for r in rows if not r["cassette"]]
    free = [n for n in turntables if n not in FIXED and n not in SAMPLES]
    none = {free[i] for i in range(len(free)) if (i + 1) * 42 // len(free) > i * 42 // len(free)}
    target = {}
    for n in FIXED: target[n] = len(FIXED[n])
    open_rows = [n for n in turntables if n not in FIXED and n not in none]
    # 38 rows of one, 35 of two, the rest larger: 1 of three, 11 of four, 5 of five.
    big = [n for n in open_rows if n >= 40][::3][:17]
    assert len(big) == 17
    sizes_big = [3] + [4] * 11 + [5] * 5
    for n, s in zip(big, sizes_big): target[n] = s
    rest = [n for n in open_rows if n not in target]
    need2 = [n for n in rest if len(SAMPLES.get(n, [])) == 2]
    twos = set(need2)
    for n in rest:
        if len(twos) >= 35: break
        if n not in twos and n % 2 == 0 and len(SAMPLES.get(n, [])) < 2: twos.add(n)
    for n in rest:
        if len(twos) >= 35: break
        twos.add(n)
    for n in rest: target[n] = 2 if n in twos else 1
    plan = {n: [k for k, _ in SAMPLES.get(n, [])] for n in target if n not in FIXED}
    start = {k: max(v, 1) for k, v in left.items()}
    def room(n): return target[n] - len(plan[n])
    # Row by row, each free place takes the kind with the most still to hand out among those
    # whose first row lies before it; legends come in pairs beside a knob or a key.
    for n in sorted(plan):
        while room(n) > 0:
            allowed = [k for k in left if left[k] > 0 and FIRST[k] < n and k not in plan[n]
                       and (k != "legend" or (n >= 34 and ("knob" in plan[n] or "key" in plan[n] or "roundKey" in plan[n] or left[k] * 3 >= sum(1 for m in plan if m >= n))))
                       and (k != "hinge" or (room(n) >= 2 and left[k] >= 2))]
            assert allowed, (n, plan[n], {k: v for k, v in left.items() if v})
            remaining = sum(1 for m in plan if m >= n)
            k = max(allowed, key=lambda k: (left[k] / start[k] + 4 * left[k] / remaining + (1 if k in ("knob", "key") and room(n) >= 3 else 0) + (0.5 if k == "legend" else 0), (n * 13 + len(k)) % 7))
            size = 2 if k in PAIRED and left[k] >= 2 and room(n) >= 2 else 1
            plan[n] += [k] * size
            left[k] -= size
    from collections import Counter
    assert not any(left.values()), (left, sum(target.values()), Counter(target.values()), len(target))
    assert all(room(n) == 0 for n in plan)
    return plan

# Legends come in pairs that share a face; the faces by pair, in the order the rows take them.
_PAIRS = ["DINCondensed-Bold", "Didot-Bold", "DINCondensed-Bold", "GillSans-SemiBold", "DINCondensed-Bold",
          "Baskerville-SemiBold", "DINCondensed-Bold", "AvenirNext-DemiBold", "DINCondensed-Bold", "Didot-Bold",
          "DINCondensed-Bold", "DINCondensed-Bold"]
LEGEND_FONTS = [f for f in _PAIRS for _ in range(2)] + ["Futura-Bold"]
assert sorted(LEGEND_FONTS) == sorted(["DINCondensed-Bold"] * 14 + ["Didot-Bold"] * 4 + ["AvenirNext-DemiBold"] * 2 + ["Baskerville-SemiBold"] * 2 + ["GillSans-SemiBold"] * 2 + ["Futura-Bold"])

def make_details(n, kinds, legend_fonts):
    r = rows[n - 1]
    body, accent = LOOKS[r["asset"]][1], LOOKS[r["asset"]][2]
    metal = BRASS if LOOKS[r["asset"]][0] in ("gilt", "leather", "wood") and n % 3 == 0 else CHROME
    dark = lum(body) < 0.45
    ink = "C(0xF4F1EA, 0.85)" if dark else INK
    shade = "C(0x000000, 0.35)" if dark else SHADE
    edge = mix(body, "000000", 0.35)
    panel = [(176, 150), (190, 150.5), (163, 150), (200, 153)]
    corner = [(30, 155), (44, 156)]
    right = [(306, 144), (302, 157.5)]
    screws = [(15.5, 15.5), (15.5, 154.5), (340.5, 15.5), (340.5, 154.5)]
    out, anchors, si, li = [], [], 0, 0
    samples = SAMPLES.get(n, [])
    for idx, k in enumerate(kinds):
        if idx < len(samples):
            out.append(samples[idx][1])
            continue
        def slot():
            return panel.pop(0) if panel else (176, 150)
        if k == "clamp":
            out.append(clamp(6 + (n % 4) * 0.8, metal if n % 2 else [mix(body, "FFFFFF", 0.5), body, mix(body, "000000", 0.5)], 32 + (n % 4) * 4))
        elif k == "knob":
            c = slot(); anchors.append((c, "knob"))
            ticks = (-130, -50) if n % 2 else ()
            out.append(knob(c, 5 + (n % 3) * 0.6, metal, "2B2B2D" if metal == CHROME else "3A2A14", -130 if ticks else 135,
                            32 + (n % 3) * 8, n % 4 != 1, ticks, 7.4 if ticks else 0, ["9A9CA1", accent] if ticks else []))
        elif k == "key":
            c = slot(); anchors.append((c, "speedKeys"))
            out.append(key((c[0] - 5, c[1] - 2, 10, 6.5), [mix(body, "FFFFFF", 0.7), mix(body, "FFFFFF", 0.3)] if not dark else [mix(body, "FFFFFF", 0.25), mix(body, "000000", 0.2)],
                           edge, "33" if "key" not in kinds[:idx] else "45", C("5D6066") if not dark else C("E8E4DA"), accent, "key" not in kinds[:idx]))
        elif k == "roundKey":
            c = slot(); anchors.append((c, "speedKeys"))
            out.append(roundkey(c, 3.9, ["F3F3F4", "D6D7D9"] if not dark else ["5A5C60", "2E3034"], "A9ABAF" if not dark else "1A1B1D"))
        elif k == "roundButton":
            c = slot(); anchors.append((c, "buttons"))
            out.append(roundbutton(c, 2.7, ["FFFFFF", mix(accent, "FFFFFF", 0.6), accent], n % 3 == 0))
        elif k == "lever":
            c = slot()
            out.append(lever((c[0] - 8, c[1] + 4), 26, ["33", "45"] if n % 2 else ["33", "45", "78"], edge, metal))
        elif k == "slide":
            c = slot()
            out.append(slide((c[0] - 2, c[1] - 0.5, 14, 3.8), ["33", "45"], mix(body, "000000", 0.4) if not dark else mix(body, "FFFFFF", 0.5), accent, ["FFFFFF", "E7E4DE"], "C9C6BF"))
        elif k == "toggle":
            out.append(toggle(slot(), 1.1 + (n % 3) * 0.1))
        elif k == "led":
            c = slot(); out.append(led((c[0], c[1]), 0.95, accent if lum(accent) > 0.3 else "F0B860"))
        elif k == "jewel":
            out.append(jewel(slot(), 2.5, [mix(accent, "FFFFFF", 0.55), accent, mix(accent, "000000", 0.55)], n % 2 == 1))
        elif k == "lamp":
            out.append(lamp(slot(), 2.6, metal, "FFD890", 200))
        elif k == "thumbwheel":
            c = slot(); out.append(thumb((c[0] - 7, c[1] - 2.5, 14, 5), metal))
        elif k == "cue":
            c = slot(); out.append(cue((c[0] + 3, c[1] - 8.5), 10.5, ["6A6B70", "2B2B2D"]))
        elif k == "power":
            c = corner.pop(0) if corner else slot()
            out.append(power(c, 3.2, ["FBF7F0", "E3D8C6"] if not dark else ["4A4C50", "2A2B2E"], edge, accent))
        elif k == "adapter":
            c = corner.pop(0) if corner else slot()
            out.append(adapter(c, 4.6, metal, n % 2 == 0))
        elif k == "screw":
            c = screws[si % 4]; si += 1; out.append(screw(c, 20 + 25 * si))
        elif k == "hinge":
            out.append(hinge(50 if "hinge" not in kinds[:idx] else 294, ["D5D7DA", "F4F5F6", "C3C6CA"], 1 if not dark else 0.8))
        elif k == "strobe":
            out.append(strobe(67.5, 96 if n % 2 else 120, 0.42, mix(body, "000000", 0.5) if not dark else mix(body, "FFFFFF", 0.5), 0.75, dark))
        elif k == "belt":
            out.append(belt(72.6, (22, 20), 3, 0.8, mix(body, "000000", 0.75)))
        elif k in ("grille", "vuMeter", "plate", "pitch", "jack"):
            c = right.pop(0) if right else (306, 150)
            if k == "grille": out.append(grille(c, 8, 4, 3.4, mix(body, "000000", 0.7)))
            elif k == "vuMeter": out.append(vu((c[0] - 3, c[1] - 1.5, 31, 15)))
            elif k == "plate": out.append(plate((c[0] - 4, c[1], 30, 5.5), BRASS))
            elif k == "pitch": out.append(pitch((c[0] - 44, c[1] + 6), 66, ["4A4B4F", "232326"], accent, edge))
            else: out.append(jack((c[0] + 27, c[1] + 7), 2.3))
        elif k == "legend":
            (ax, ay), part = anchors[0] if anchors else ((176, 150), "speedKeys")
            text = ["33", "45"][li % 2]
            dx = -10.4 if li % 2 == 0 else 10.4
            out.append(legend(text, (ax + dx, ay - 12.8), legend_fonts.pop(0), 6, 0.8, ink, shade, part)); li += 1
        else:
            raise SystemExit("no drawing rule for " + k)
    return out

# ---- Cassette layouts ----
CASSETTE_FONTS = {139: ("American Typewriter", None), 143: ("American Typewriter", None), 142: ("Reenie Beanie", None),
                  146: ("Avenir Next Condensed", None), 148: ("Futura", None), 150: ("Futura", None)}
def cassette(n, pal):
    i = n - 139
    if n == 139:
        art, radius, reels, size = (37.13, 76.44, 22, 22), 1.5, [(73.62, 110.68), (148.38, 110.68)], 21
        tx, ty, ay, w = 229, 85.6, 105, 103
    else:
        size = [21, 19, 20, 22, 18, 20, 21, 17, 22, 19, 20, 18][i]
        dx = [0, 2, -2, 3, 0, -1, 2, 1, -3, 0, 1, 2][i]
        reels = [(73.62 + dx, 110.68 - (i % 3)), (148.38 + dx, 110.68 - (i % 3))]
        art = (37.13 + dx, 76.44 - (i % 3), 22, 22)
        radius = [1.5, 2.2, 1.8, 3.0, 2.6, 1.6, 2.0, 3.24, 2.4, 1.5, 2.8, 2.0][i]
        tx, ty, ay, w = 226 + (i % 3), 85.6 - (i % 2), 105 - (i % 2), 104 - (i % 3)
    fam = CASSETTE_FONTS.get(n, (None,))[0]
    def font(size_, weight):
        if n == 149: return "views::Font::system(%s, views::FontWeight::%s, views::FontDesign::monospaced)" % (fmt(size_), weight)
        if fam: return "views::Font::custom(QStringLiteral(\"%s\"), %s).weight(views::FontWeight::%s)" % (fam, fmt(size_), weight)
        return "views::Font::system(%s, views::FontWeight::%s)" % (fmt(size_), weight)
    tsize = 13 if n == 142 else 11.5
    other_t = "views::Font::system(10.5, views::FontWeight::light)" if n == 142 else "std::nullopt"
    other_a = "views::Font::system(9.5, views::FontWeight::light)" if n == 142 else "std::nullopt"
    centred = n == 150
    upper = n == 149
    track = 0.9 if n == 149 else 0
    glow_t = n in (140, 146, 147); glow_a = n in (146, 147)
    lx = 218 if centred else tx
    line = lambda y, fs, wt, col, glow, other: "CassetteLayout::Line{%s, %s, %s, %s, %s, %s, %s, %s, %s}" % (
        P(lx, y), fmt(w + (22 if centred else 0)), B(centred), font(fs, wt), C(col), fmt(track), B(upper), B(glow), other)
    keys = ", ".join("CassetteLayout::Key{%s, %s, %s}" % (R(20 + 65 * k, 7, 58, 29), R(41.5 + 65 * k, 11.5, 15, 15), C(pal["buttonSymbol"])) for k in range(5))
    layer_sets = [
        ["keys", "reels", ("layer1", (25, 56, 172, 85)), "art", ("layer2", (10, 47, 115, 118)), "text", ("layer3", (0, 0, 356, 170))],
        [("layer0", (0, 0, 356, 170)), "reels", "art", "text", "keys"],
        [("layer0", (0, 0, 356, 170)), "reels", ("layer1", (25, 56, 172, 85)), "art", "text", "keys"],
        ["reels", ("layer1", (25, 56, 172, 85)), "art", "text", "keys", ("layer3", (0, 0, 356, 170))],
        [("layer0", (0, 0, 356, 170)), "keys", "reels", ("layer1", (25, 56, 172, 85)), "art", ("layer2", (10, 47, 115, 118)), "text", ("layer3", (0, 0, 356, 170))],
        ["reels", "art", ("layer1", (25, 56, 172, 85)), "text", "keys"],
    ]
    layers = []
    for L in layer_sets[0 if n == 139 else 1 + i % 5]:
        layers.append("CassetteLayout::Layer::%s()" % L if isinstance(L, str) else
                      "CassetteLayout::Layer::image(QStringLiteral(\"%s\"), %s)" % (L[0], R(*L[1])))
    return ("Theme::Layout::cassette(CassetteLayout{%s, %s, %s, %s, {%s}, %s,\n        %s,\n        %s,\n        {%s},\n        %s, %s, %s,\n        {%s}})" % (
        R(*art), fmt(radius), fmt(0.9 if n == 142 else 1), B(n in (143, 146, 150)), ", ".join(P(*p) for p in reels), fmt(size),
        line(ty, tsize, "medium", pal["text"], glow_t, other_t), line(ay, tsize - 1, "regular", pal["secondaryText"], glow_a, other_a), keys,
        R(155, 31.6, 48, 1.6), fmt(3.8), R(143, 0, 72, 45), ", ".join(layers)))

# Rows whose palettes and arms are given in full.
FULL_PAL = {
 1: dict(text="FBF2E4", secondaryText="D9B99A", accent="F2C46D", button="4A2716", buttonEdge="2E170C", buttonSymbol="FBF2E4"),
 15: dict(text="262626", secondaryText="7D7D7A", accent="3B6FB6", button="F7F6F2", buttonEdge="C8C6BF", buttonSymbol="262626"),
 16: dict(text="1E1F22", secondaryText="55595F", accent="B0452F", button="E6E8EB", buttonEdge="8C9096", buttonSymbol="1E1F22"),
 33: dict(text="1B1D20", secondaryText="4C5057", accent="8A6A2E", button="202226", buttonEdge="0D0E10", buttonSymbol="ECEEF0"),
 38: dict(text="151618", secondaryText="464A50", accent="E8501A", button="1C1D20", buttonEdge="0C0D0E", buttonSymbol="ECEEF0"),
 43: dict(text="2A1606", secondaryText="5A3614", accent="2E1C0E", button="3A2816", buttonEdge="1A1008", buttonSymbol="F6DFA8", controls="2E1C0E", secondaryControls="5A3818"),
 139: dict(text="1F2530", secondaryText="3A4252", accent="E8742C", button="E8742C", buttonEdge="E8742C", buttonSymbol="2C3440"),
}
FULL_ARM = {
 1: dict(tube="E2E3E6", headshell="2B2B2D", cartridge="D9A441", armboard="9EA1A6", counterweight=["7D8086", "D7D9DC", "5C5E63"], pivot=["F2F2F4", "A3A5AB", "5F6166"]),
 15: dict(tube="8D9095", headshell="6E7176", cartridge="2B2B2D", armboard="ECEBE6", counterweight=["9A9CA0", "D8D9DB", "6F7176"], pivot=["F1F1F2", "B4B6B9", "7A7C80"]),
 16: dict(tube="E9EAEC", headshell="2B2B2D", cartridge="C4352F", armboard="8F9399", counterweight=["9DA1A7", "ECEEF0", "70747A"], pivot=["F2F2F4", "A3A5AB", "5F6166"]),
 33: dict(tube="D9DBDE", headshell="1D1F22", cartridge="C9A35C", armboard="26282C", counterweight=["3A3C40", "8A8D92", "1D1F22"], pivot=["F4F5F7", "B9BCC1", "5F6166"]),
 38: dict(tube="3A3B3E", headshell="1F2022", cartridge="FF5A1F", armboard="2A2B2D", counterweight=["9A9DA2", "F4F5F7", "5C5E63"], pivot=["FFFFFF", "C6C8CD", "5F6166"]),
 43: dict(tube="4A3A2A", headshell="2A1E14", cartridge="C9A35C", armboard="3E2C1A", counterweight=["7A5A38", "A88050", "3A2816"], pivot=["A07C50", "5A3F26", "24170C"]),
}
CONTROLS = {36: ("2A1A12", "2A1A12"), 44: ("EEEDEA", "9A9893")}

def emit_row(r, fonts, plan, legend_fonts):
    n = r["n"]
    pal = FULL_PAL.get(n) or palette(r)
    ctl = CONTROLS.get(n) or ((pal["controls"], pal["secondaryControls"]) if "controls" in pal else None)
    pal_s = "Theme::Palette{%s, %s, %s, %s, %s, %s, %s, %s}" % (
        C(pal["text"]), C(pal["secondaryText"]), C(pal["accent"]), C(pal["button"]), C(pal["buttonEdge"]), C(pal["buttonSymbol"]),
        C(ctl[0]) if ctl else "std::nullopt", C(ctl[1]) if ctl else "std::nullopt")
    if r["cassette"]:
        layout = cassette(n, pal)
    else:
        a = FULL_ARM.get(n) or arm(r)
        layout = "Theme::Layout::turntable(%s, Theme::Arm{Theme::ArmStyle::%s, %s, %s, %s, %s, %s, %s})" % (
            fmt(r["textX"]), r["arm"], C(a["tube"]), C(a["headshell"]), C(a["cartridge"]), C(a["armboard"]), CL(a["counterweight"]), CL(a["pivot"]))
    if n in FIXED: details = [d for _, d in FIXED[n]]
    elif n in plan: details = make_details(n, plan[n], legend_fonts)
    else: details = []
    font = "std::nullopt"
    if n in fonts:
        f = fonts[n]
        font = "Theme::TrackFont{QStringLiteral(\"%s\"), %s, views::FontWeight::%s, %s, %s, views::FontWeight::%s, %s}" % (
            f[0], fmt(f[1]), f[2], fmt(f[3]), fmt(f[4]), f[5], fmt(f[6]))
    part_art = "{DeckPart::knob}" if n == 38 else "{}"
    cat = r["cat"]
    return """    // %d
    rows.push_back(Theme{QStringLiteral("%s"), QStringLiteral("%s"), Theme::Category::%s, QStringLiteral("%s"),
        %s,
        %s,
        %s,
        {%s},
        %s, std::nullopt, %s, %s});
""" % (n, r["id"], r["name"], cat, r["asset"], pal_s, layout, B(r["light"]),
       "".join("\n            " + d + "," for d in details) + ("\n        " if details else ""), font, fmt(r["top"]), part_art)

def main():
    fonts = font_rows()
    plan = plan_details()
    legend_fonts = list(LEGEND_FONTS)
    parts = [(1, 50), (51, 100), (101, 150)]
    for i, (a, b) in enumerate(parts, 1):
        body = "".join(emit_row(rows[n - 1], fonts, plan, legend_fonts) for n in range(a, b + 1))
        with open("%s/ThemeCatalogue%d.cpp" % (OUT, i), "w") as f:
            f.write("""// Rows %d to %d of the built-in theme table. Written by catalogue/make_catalogue.py; edit the
// script's lists and run it again rather than editing these rows by hand.
#include "Theme/ThemeCatalogue.h"

namespace {
using Detail = Theme::Detail;
views::Color C(unsigned rgb, double opacity = 1)
{
    return views::Color::rgb255(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF).opacity(opacity);
}
}  // namespace

void themeCatalogue::appendRows%d(std::vector<Theme>& rows)
{
%s}
""" % (a, b, i, body))
    assert not legend_fonts

if __name__ == "__main__": main()
