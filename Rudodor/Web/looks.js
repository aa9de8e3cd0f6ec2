// The live wallpaper's looks: the turntable on a desk under a lamp ("lamplight-…"), or on a mat over
// the user's own desktop picture ("picture-…", which draws nothing else, so the picture shows
// through). The desk surface is one keyed layer, lit by a shade and a glow blended onto it, so that the
// deck can keep it and flatten it into the desktop picture; the mat, the sleeve, the lamp and the deck
// lie above it. Custom settings change the desk, the mat and its colour, the lamp, the arm, the label,
// the record's colour and pressing, and where the deck sits and how large it is.
(function () {
  'use strict';
  var Kit = RudodorKit;
  var r2 = Kit.round2;

  // ---- Surfaces ----

  // Woods: ground, grain tint, figure (0 straight … 1 wild), board width in units of the desk.
  var woods = {
    walnut: { ground: '#5b3b26', dark: '#2a170c', light: '#8a5d3c', figure: 0.45 },
    oak: { ground: '#cdb48e', dark: '#8f7250', light: '#e9d8b8', figure: 0.25 },
    ash: { ground: '#2a2622', dark: '#0f0d0c', light: '#4a433c', figure: 0.3 },
    rosewood: { ground: '#5a2a1c', dark: '#2a0f08', light: '#7e4330', figure: 0.6 },
    teak: { ground: '#9a6a3c', dark: '#5a3a1c', light: '#bd8c58', figure: 0.35 },
    herringbone: { ground: '#c4a67c', dark: '#8a6c48', light: '#e0c79f', figure: 0.2, herringbone: true },
    butcherblock: { ground: '#d8bf92', dark: '#a5865c', light: '#efdcb6', figure: 0.15, strips: true },
    bamboo: { ground: '#d6b879', dark: '#a8874c', light: '#ecd59c', figure: 0.05, strips: true, nodes: true },
    burl: { ground: '#6a4226', dark: '#301a0c', light: '#9a6a42', figure: 1 },
    birdseye: { ground: '#e0c9a0', dark: '#b0946a', light: '#f3e4c6', figure: 0.2, eyes: true },
    zebrawood: { ground: '#d3b98a', dark: '#3e2a18', light: '#e8d4aa', figure: 0.5, stripes: true }
  };

  // Stones and the rest: ground, second colour, kind.
  var others = {
    nero: { ground: '#141416', second: '#d8d6d2', kind: 'veins' },
    travertine: { ground: '#d9c9ad', second: '#a89576', kind: 'pits' },
    slate: { ground: '#3b4047', second: '#2a2e34', kind: 'cleft' },
    concrete: { ground: '#9a9894', second: '#6e6c68', kind: 'speckle' },
    terrazzo: { ground: '#e4ded4', second: '#8a7a6a', kind: 'chips' },
    oxblood: { ground: '#4a1414', second: '#2a0808', kind: 'leather' },
    cork: { ground: '#b8895a', second: '#7a5430', kind: 'cork' },
    linoleum: { ground: '#5f7a6a', second: '#4a6354', kind: 'speckle' },
    steel: { ground: '#9ea3a8', second: '#c8cdd2', kind: 'brushed' },
    lacquer: { ground: '#0c0b0b', second: '#3a3432', kind: 'gloss' },
    smokedglass: { ground: '#1c1f22', second: '#5a6268', kind: 'glass' },
    inkpaper: { ground: '#efe9dc', second: '#1f2a3a', kind: 'ink' }
  };

  function drawWood(ctx, w, h, wood, seed) {
    ctx.fillStyle = wood.ground;
    ctx.fillRect(0, 0, w, h);
    var rnd = Kit.random(seed);
    var plank = Math.max(80, h / 5);
    if (wood.herringbone) {
      var bw = plank * 0.45, bl = plank * 1.8;
      for (var gx = -bl; gx < w + bl; gx += bw * 2) {
        for (var gy = -bl; gy < h + bl; gy += bw * 2) {
          [1, -1].forEach(function (dir, k) {
            ctx.save();
            ctx.translate(gx + k * bw, gy + k * bw);
            ctx.rotate(dir * Math.PI / 4);
            ctx.fillStyle = Kit.blend(wood.ground, rnd() > 0.5 ? wood.light : wood.dark, rnd() * 0.22);
            ctx.fillRect(0, 0, bl, bw);
            ctx.strokeStyle = 'rgba(0,0,0,0.18)';
            ctx.strokeRect(0, 0, bl, bw);
            ctx.restore();
          });
        }
      }
    } else {
      var step = wood.strips ? plank * 0.35 : plank;
      for (var y = 0; y < h; y += step) {
        ctx.fillStyle = Kit.rgba(rnd() > 0.5 ? wood.light : wood.dark, 0.06 + rnd() * 0.12);
        ctx.fillRect(0, y, w, step);
        ctx.fillStyle = 'rgba(0,0,0,0.22)';
        ctx.fillRect(0, y, w, 1);
        if (wood.strips) {
          for (var x = rnd() * 200; x < w; x += 180 + rnd() * 260) ctx.fillRect(x, y, 1, step);
        }
      }
    }
    var amp = 1 + wood.figure * 9;
    Kit.grainLines(ctx, 0, 0, w, h, seed + 'grain', {
      count: Math.round(h / 3), amp: [amp * 0.3, amp], freq: [0.002, 0.004 + wood.figure * 0.01], wobble: wood.figure * 0.6,
      light: Kit.rgb(wood.light).join(','), lightAlpha: 0.12, dark: Kit.rgb(wood.dark).join(','), darkAlpha: 0.2
    });
    if (wood.stripes) {
      for (var s = 0; s < h; s += 14 + rnd() * 30) {
        ctx.fillStyle = Kit.rgba(wood.dark, 0.35 + rnd() * 0.3);
        ctx.fillRect(0, s, w, 2 + rnd() * 6);
      }
    }
    if (wood.eyes || wood.figure >= 1 || wood.nodes) {
      var count = wood.eyes ? w * h / 1800 : wood.nodes ? w / 60 : w * h / 9000;
      for (var e = 0; e < count; e++) {
        var ex = rnd() * w, ey = rnd() * h, er = wood.eyes ? 1 + rnd() * 2 : 3 + rnd() * 10;
        ctx.fillStyle = Kit.rgba(wood.dark, 0.25 + rnd() * 0.25);
        ctx.beginPath(); ctx.ellipse(ex, ey, er * (wood.nodes ? 0.3 : 1), er * (wood.nodes ? 3 : 0.7), 0, 0, Math.PI * 2); ctx.fill();
      }
    }
    // A soft satin finish: the oil catches a little light in long streaks.
    var sheen = ctx.createLinearGradient(0, 0, w, h);
    sheen.addColorStop(0, 'rgba(255,255,255,0.06)');
    sheen.addColorStop(0.5, 'rgba(255,255,255,0)');
    sheen.addColorStop(1, 'rgba(0,0,0,0.08)');
    ctx.fillStyle = sheen;
    ctx.fillRect(0, 0, w, h);
  }

  function drawInk(ctx, w, h, pattern, ink, rnd) {
    ctx.strokeStyle = Kit.rgba(ink, 0.5);
    ctx.lineWidth = 1.2;
    var cx = w * 0.32, cy = h * 0.42, R = Math.max(w, h);
    if (pattern === 'enso') {
      ctx.lineWidth = Math.min(w, h) * 0.05;
      ctx.lineCap = 'round';
      ctx.strokeStyle = Kit.rgba(ink, 0.75);
      ctx.beginPath(); ctx.arc(cx, cy, Math.min(w, h) * 0.28, 0.3, Math.PI * 1.85); ctx.stroke();
    } else if (pattern === 'soundfigure') {
      for (var i = 0; i < 2600; i++) {
        var x = rnd() * w, y = rnd() * h;
        var v = Math.sin(x / w * Math.PI * 5) * Math.sin(y / h * Math.PI * 4) + Math.sin(x / w * Math.PI * 4) * Math.sin(y / h * Math.PI * 5);
        if (Math.abs(v) < 0.06) { ctx.fillStyle = Kit.rgba(ink, 0.7); ctx.fillRect(x, y, 2, 2); }
      }
    } else if (pattern === 'contours') {
      for (var c = 1; c < 40; c++) {
        ctx.beginPath();
        for (var a = 0; a <= Math.PI * 2 + 0.01; a += 0.05) {
          var rr = c * R / 40 * (1 + 0.15 * Math.sin(a * 3 + c * 0.4));
          ctx[a ? 'lineTo' : 'moveTo'](cx + Math.cos(a) * rr, cy + Math.sin(a) * rr * 0.8);
        }
        ctx.closePath();
        ctx.stroke();
      }
    } else {
      // Suminagashi: ink rings floated on water and drawn out by a breath.
      for (var k = 1; k < 60; k++) {
        ctx.lineWidth = 1 + (k % 3);
        ctx.strokeStyle = Kit.rgba(ink, k % 2 ? 0.45 : 0.18);
        ctx.beginPath();
        for (var b = 0; b <= Math.PI * 2 + 0.01; b += 0.04) {
          var rad = k * R / 55, px = cx + Math.cos(b) * rad, py = cy + Math.sin(b) * rad;
          px += Math.sin(py / h * 6) * w * 0.04;
          ctx[b ? 'lineTo' : 'moveTo'](px, py);
        }
        ctx.closePath();
        ctx.stroke();
      }
    }
  }

  function drawOther(ctx, w, h, s, seed, pattern) {
    var rnd = Kit.random(seed);
    ctx.fillStyle = s.ground;
    ctx.fillRect(0, 0, w, h);
    var i;
    switch (s.kind) {
      case 'veins':
        // Clouds in the stone, then veins that wander with some momentum and fork: each drawn once
        // wide and soft, then fine and sharp.
        for (i = 0; i < 30; i++) {
          var cx0 = rnd() * w, cy0 = rnd() * h, cr0 = Math.max(w, h) * (0.05 + rnd() * 0.2);
          var cloud = ctx.createRadialGradient(cx0, cy0, 0, cx0, cy0, cr0);
          cloud.addColorStop(0, Kit.rgba(s.second, 0.035));
          cloud.addColorStop(1, Kit.rgba(s.second, 0));
          ctx.fillStyle = cloud;
          ctx.fillRect(cx0 - cr0, cy0 - cr0, cr0 * 2, cr0 * 2);
        }
        var paths = [];
        for (i = 0; i < 9; i++) {
          var vx = rnd() * w, vy = rnd() * h, angle = -0.5 + rnd() * 0.6, path = [[vx, vy]];
          var steps = 80 + rnd() * 160;
          for (var n = 0; n < steps; n++) {
            angle += (rnd() - 0.5) * 0.35;
            vx += Math.cos(angle) * 9; vy += Math.sin(angle) * 9;
            path.push([vx, vy]);
            if (rnd() < 0.02) paths.push({ points: [[vx, vy]], angle: angle + (rnd() - 0.5) * 1.4, steps: 20 + rnd() * 40, width: 0.4 });
          }
          paths.push({ points: path, width: 0.6 + rnd() * 1.2 });
        }
        paths.forEach(function (v) {
          if (v.points.length === 1) {
            var bx = v.points[0][0], by = v.points[0][1], ba = v.angle;
            for (var m = 0; m < v.steps; m++) { ba += (rnd() - 0.5) * 0.4; bx += Math.cos(ba) * 7; by += Math.sin(ba) * 7; v.points.push([bx, by]); }
          }
          var trace = function () { ctx.beginPath(); v.points.forEach(function (q, m) { ctx[m ? 'lineTo' : 'moveTo'](q[0], q[1]); }); ctx.stroke(); };
          ctx.lineJoin = 'round';
          ctx.strokeStyle = Kit.rgba(s.second, 0.06);
          ctx.lineWidth = v.width * 9;
          trace();
          ctx.strokeStyle = Kit.rgba(s.second, 0.45);
          ctx.lineWidth = v.width;
          trace();
        });
        Kit.grain(ctx, w, h, 0.04, seed);
        // Polished: a broad soft reflection.
        var polish = ctx.createLinearGradient(0, 0, w, h);
        polish.addColorStop(0, 'rgba(255,255,255,0.05)');
        polish.addColorStop(0.5, 'rgba(255,255,255,0)');
        ctx.fillStyle = polish;
        ctx.fillRect(0, 0, w, h);
        break;
      case 'pits':
        for (i = 0; i < h; i += 3 + rnd() * 10) { ctx.fillStyle = Kit.rgba(rnd() > 0.5 ? '#ffffff' : s.second, 0.05 + rnd() * 0.08); ctx.fillRect(0, i, w, 1 + rnd() * 4); }
        for (i = 0; i < w * h / 1500; i++) { ctx.fillStyle = Kit.rgba(s.second, 0.3 + rnd() * 0.3); ctx.beginPath(); ctx.ellipse(rnd() * w, rnd() * h, 1 + rnd() * 6, 0.5 + rnd() * 1.5, 0, 0, Math.PI * 2); ctx.fill(); }
        break;
      case 'chips':
        for (i = 0; i < w * h / 260; i++) {
          var tints = [s.second, '#c48a5a', '#5e6e6a', '#f4f0e8', '#2a2a2a'];
          ctx.fillStyle = tints[i % tints.length];
          ctx.beginPath();
          var cx = rnd() * w, cy = rnd() * h, cr = 0.8 + rnd() * rnd() * rnd() * 9;
          for (var q = 0; q < 5; q++) { var a = q * 1.256 + rnd(); ctx[q ? 'lineTo' : 'moveTo'](cx + Math.cos(a) * cr, cy + Math.sin(a) * cr); }
          ctx.fill();
        }
        break;
      case 'brushed':
        for (i = 0; i < h * 2; i++) { ctx.fillStyle = rnd() > 0.5 ? 'rgba(255,255,255,0.10)' : 'rgba(0,0,0,0.07)'; ctx.fillRect(0, rnd() * h, w, 0.7); }
        break;
      case 'gloss':
      case 'glass':
        var g = ctx.createLinearGradient(0, 0, w, h);
        g.addColorStop(0, Kit.rgba(s.second, 0.0));
        g.addColorStop(0.42, Kit.rgba(s.second, 0.35));
        g.addColorStop(0.5, Kit.rgba(s.second, 0.05));
        g.addColorStop(0.62, Kit.rgba(s.second, 0.22));
        g.addColorStop(1, Kit.rgba(s.second, 0.0));
        ctx.fillStyle = g;
        ctx.fillRect(0, 0, w, h);
        if (s.kind === 'glass') Kit.grain(ctx, w, h, 0.04, seed);
        break;
      case 'ink':
        Kit.grain(ctx, w, h, 0.06, seed);
        drawInk(ctx, w, h, pattern, s.second, rnd);
        break;
      default:
        // Leather, cork, slate, concrete and linoleum: speckled grounds of different grain.
        var size = s.kind === 'cork' ? 3 : s.kind === 'leather' ? 1.5 : 1.2;
        for (i = 0; i < w * h / (s.kind === 'cork' ? 25 : 40); i++) {
          ctx.fillStyle = Kit.rgba(rnd() > 0.5 ? s.second : '#ffffff', (s.kind === 'cork' ? 0.35 : 0.08) * rnd());
          ctx.fillRect(rnd() * w, rnd() * h, size * (0.5 + rnd()), size * (0.5 + rnd()));
        }
        if (s.kind === 'cleft') Kit.grainLines(ctx, 0, 0, w, h, seed, { count: 40, amp: [2, 20], freq: [0.001, 0.002], light: '200,210,220', lightAlpha: 0.05, dark: '0,0,0', darkAlpha: 0.12 });
    }
  }

  function drawDesk(ctx, w, h, desk, pattern) {
    if (woods[desk]) drawWood(ctx, w, h, woods[desk], 'desk-' + desk);
    else drawOther(ctx, w, h, others[desk] || others.nero, 'desk-' + desk, pattern);
  }

  // ---- Mats ----

  var pads = {
    // The tan of the mat's swatch in the builder, a shade lighter and redder than the walnut it lies on.
    leather: { color: '#7d4529', texture: 'leather', takes: true, stitch: true },
    felt: { color: '#6e6e6c', texture: 'fuzz', takes: true },
    cork: { color: '#b48454', texture: 'cork' },
    baize: { color: '#2f5a3c', texture: 'fuzz', takes: true },
    tray: { color: '#2a1a14', texture: 'gloss', takes: true, rim: true },
    runner: { color: '#d9d0bf', texture: 'weave', takes: true },
    dyedfelt: { color: '#8c3b2e', texture: 'fuzz', takes: true, round: true },
    suede: { color: '#8a6a4c', texture: 'fuzz', takes: true },
    blackleather: { color: '#161414', texture: 'leather', stitch: true },
    oxblood: { color: '#4e1512', texture: 'leather', stitch: true },
    tweed: { color: '#6a6254', texture: 'weave', takes: true },
    boucle: { color: '#e6e0d4', texture: 'loops', takes: true },
    cane: { color: '#c9a36a', texture: 'cane' },
    rubber: { color: '#1c1c1e', texture: 'ribs' },
    slate: { color: '#353a40', texture: 'cork' },
    whitemarble: { color: '#ece9e4', texture: 'marble' },
    washi: { color: '#f1ebdd', texture: 'fibres' },
    denim: { color: '#34486a', texture: 'weave', takes: true },
    velvet: { color: '#4a1e3a', texture: 'velvet', takes: true }
  };

  function padColour(pad, padColor, palette) {
    var base = pads[pad].color;
    if (!pads[pad].takes || !padColor || padColor === 'own') return base;
    if (padColor === 'album') return Kit.blend(palette.accent, palette.dark, 0.25);
    return Kit.hexColor(padColor, base);
  }

  function drawPad(ctx, rect, pad, color, seed, light) {
    var p = pads[pad], x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    var radius = p.round ? Math.min(w, h) * 0.08 : Math.min(w, h) * 0.025;
    // The mat's shadow, away from the lamp.
    for (var i = 5; i >= 1; i--) {
      ctx.fillStyle = 'rgba(0,0,0,' + (0.07 * light.shadowStrength) + ')';
      Kit.roundRect(ctx, x + light.shadow[0] * i / 5 - i, y + light.shadow[1] * i / 5 - i, w + i * 2, h + i * 2, radius + i);
      ctx.fill();
    }
    ctx.save();
    Kit.roundRect(ctx, x, y, w, h, radius);
    ctx.clip();
    ctx.fillStyle = color;
    ctx.fillRect(x, y, w, h);
    var rnd = Kit.random(seed), k;
    switch (p.texture) {
      case 'fuzz':
      case 'velvet':
        for (k = 0; k < w * h / 14; k++) { ctx.fillStyle = rnd() > 0.5 ? 'rgba(255,255,255,0.06)' : 'rgba(0,0,0,0.08)'; ctx.fillRect(x + rnd() * w, y + rnd() * h, 1.2, 1.2); }
        if (p.texture === 'velvet') {
          var v = ctx.createLinearGradient(x, y, x + w, y + h);
          v.addColorStop(0, 'rgba(255,255,255,0.12)'); v.addColorStop(0.5, 'rgba(0,0,0,0.15)'); v.addColorStop(1, 'rgba(255,255,255,0.08)');
          ctx.fillStyle = v; ctx.fillRect(x, y, w, h);
        }
        break;
      case 'weave':
      case 'cane':
        var step = p.texture === 'cane' ? 9 : 3;
        ctx.fillStyle = p.texture === 'cane' ? 'rgba(70,40,10,0.35)' : 'rgba(0,0,0,0.09)';
        for (k = 0; k < w; k += step) ctx.fillRect(x + k, y, 1, h);
        ctx.fillStyle = p.texture === 'cane' ? 'rgba(70,40,10,0.25)' : 'rgba(255,255,255,0.08)';
        for (k = 0; k < h; k += step) ctx.fillRect(x, y + k, w, 1);
        break;
      case 'loops':
        for (k = 0; k < w * h / 40; k++) { ctx.strokeStyle = rnd() > 0.5 ? 'rgba(0,0,0,0.12)' : 'rgba(255,255,255,0.3)'; ctx.beginPath(); ctx.arc(x + rnd() * w, y + rnd() * h, 1.5 + rnd() * 1.5, 0, Math.PI * 2); ctx.stroke(); }
        break;
      case 'ribs':
        for (k = 0; k < h; k += 6) { ctx.fillStyle = 'rgba(255,255,255,0.05)'; ctx.fillRect(x, y + k, w, 2); }
        break;
      case 'marble':
        drawOther(ctx, w, h, { ground: color, second: '#9a9690', kind: 'veins' }, seed);
        break;
      case 'gloss':
        var gl = ctx.createLinearGradient(x, y, x + w, y + h);
        gl.addColorStop(0, 'rgba(255,255,255,0.14)'); gl.addColorStop(0.45, 'rgba(255,255,255,0.02)'); gl.addColorStop(1, 'rgba(0,0,0,0.2)');
        ctx.fillStyle = gl; ctx.fillRect(x, y, w, h);
        break;
      case 'fibres':
        for (k = 0; k < w * h / 200; k++) { ctx.strokeStyle = 'rgba(150,130,100,0.18)'; ctx.beginPath(); var fx = x + rnd() * w, fy = y + rnd() * h; ctx.moveTo(fx, fy); ctx.quadraticCurveTo(fx + 8, fy + rnd() * 8, fx + 4 + rnd() * 14, fy + rnd() * 10); ctx.stroke(); }
        break;
      default:
        for (k = 0; k < w * h / 20; k++) { ctx.fillStyle = rnd() > 0.5 ? 'rgba(255,255,255,0.05)' : 'rgba(0,0,0,0.10)'; ctx.fillRect(x + rnd() * w, y + rnd() * h, p.texture === 'cork' ? 2.5 : 1, p.texture === 'cork' ? 2.5 : 1); }
    }
    if (p.rim) {
      ctx.lineWidth = Math.min(w, h) * 0.03;
      ctx.strokeStyle = 'rgba(255,255,255,0.12)';
      Kit.roundRect(ctx, x + ctx.lineWidth / 2, y + ctx.lineWidth / 2, w - ctx.lineWidth, h - ctx.lineWidth, radius);
      ctx.stroke();
    }
    if (p.stitch) {
      ctx.setLineDash([5, 4]);
      ctx.lineWidth = 1;
      ctx.strokeStyle = 'rgba(230,210,180,0.35)';
      var inset = Math.min(w, h) * 0.035;
      Kit.roundRect(ctx, x + inset, y + inset, w - inset * 2, h - inset * 2, radius);
      ctx.stroke();
      ctx.setLineDash([]);
    }
    ctx.restore();
  }

  // ---- Light ----

  function lampColour(warmth) {
    return warmth >= 0 ? Kit.blend('#ffecd2', '#ffb870', warmth) : Kit.blend('#ffecd2', '#cfe0ff', -warmth);
  }

  function lightOf(custom, area, W, H) {
    var lamp = custom.lamp || {};
    var warmth = clampNum(lamp.warmth, -1, 1, 0), level = clampNum(lamp.level, 0.6, 1.3, 1);
    var spread = clampNum(lamp.spread, 0.7, 1.4, 1), softness = clampNum(lamp.shadow, 0.4, 1.8, 1);
    var direction = lamp.direction === 'top' || lamp.direction === 'topRight' ? lamp.direction : 'topLeft';
    var fx = direction === 'top' ? 0.5 : direction === 'topRight' ? 0.96 : 0.04;
    var at = [area.x + area.w * fx, area.y - area.h * 0.12];
    return {
      warmth: warmth, level: level, spread: spread, softness: softness, direction: direction, at: at,
      colour: lampColour(warmth), dim: !!lamp.dimWhenPaused,
      shadowStrength: 1 / softness,
      shadowFrom: function (x, y, reach) {
        var dx = x - at[0], dy = y - at[1], d = Math.hypot(dx, dy) || 1;
        return [dx / d * reach * softness, dy / d * reach * softness];
      }
    };
  }

  function clampNum(v, lo, hi, fallback) {
    return typeof v === 'number' && isFinite(v) ? Math.min(hi, Math.max(lo, v)) : fallback;
  }

  function drawShade(ctx, w, h, light) {
    // Light falls off away from the lamp: the far corners sink into the room's dark.
    var reach = Math.hypot(w, h) * 0.95 * light.spread;
    var g = ctx.createRadialGradient(light.at[0], light.at[1], reach * 0.12, light.at[0], light.at[1], reach);
    var floor = Math.round(255 * Math.max(0.18, 0.42 * light.level));
    g.addColorStop(0, '#ffffff');
    g.addColorStop(0.45, Kit.hex([235, 230, 225].map(function (v) { return v * Math.min(1, 0.8 + 0.2 * light.level); })));
    g.addColorStop(1, Kit.hex([floor, floor * 0.96, floor * 0.92]));
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
  }

  function drawGlow(ctx, w, h, light) {
    var reach = Math.hypot(w, h) * 0.55 * light.spread;
    var g = ctx.createRadialGradient(light.at[0], light.at[1] + h * 0.1, 0, light.at[0], light.at[1] + h * 0.1, reach);
    g.addColorStop(0, Kit.rgba(light.colour, 0.34 * light.level));
    g.addColorStop(0.5, Kit.rgba(light.colour, 0.12 * light.level));
    g.addColorStop(1, Kit.rgba(light.colour, 0));
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
  }

  // The lamp seen from above: a linen shade lit from within, its bulb glowing through the opening,
  // partly off the page at the corner the light comes from.
  function drawLamp(ctx, w, h, light, at) {
    var R = Math.min(w, h) * 0.4;
    var c = [at[0], at[1]];
    var fall = ctx.createRadialGradient(c[0] + R * 0.05, c[1] + R * 0.08, R * 0.9, c[0] + R * 0.05, c[1] + R * 0.08, R * 1.12);
    fall.addColorStop(0, 'rgba(0,0,0,0.22)');
    fall.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = fall;
    ctx.beginPath(); ctx.arc(c[0] + R * 0.05, c[1] + R * 0.08, R * 1.12, 0, Math.PI * 2); ctx.fill();
    var shade = ctx.createRadialGradient(c[0], c[1], R * 0.3, c[0], c[1], R);
    shade.addColorStop(0, Kit.blend('#f3e6cc', light.colour, 0.5));
    shade.addColorStop(0.7, '#e2d3b6');
    shade.addColorStop(1, '#b9a888');
    ctx.fillStyle = shade;
    ctx.beginPath(); ctx.arc(c[0], c[1], R, 0, Math.PI * 2); ctx.fill();
    // The weave of the linen, in rings.
    ctx.strokeStyle = 'rgba(120,100,70,0.12)';
    ctx.lineWidth = 1;
    for (var r = R * 0.4; r < R; r += 3) { ctx.beginPath(); ctx.arc(c[0], c[1], r, 0, Math.PI * 2); ctx.stroke(); }
    var opening = ctx.createRadialGradient(c[0], c[1], 0, c[0], c[1], R * 0.38);
    opening.addColorStop(0, '#fffaf0');
    opening.addColorStop(0.5, Kit.blend('#fff1d6', light.colour, 0.5));
    opening.addColorStop(1, Kit.blend('#d9c39a', light.colour, 0.3));
    ctx.fillStyle = opening;
    ctx.beginPath(); ctx.arc(c[0], c[1], R * 0.38, 0, Math.PI * 2); ctx.fill();
    ctx.strokeStyle = 'rgba(170,130,60,0.8)';
    ctx.lineWidth = Math.max(1, R * 0.015);
    ctx.beginPath(); ctx.arc(c[0], c[1], R * 0.38, 0, Math.PI * 2); ctx.stroke();
    ctx.beginPath(); ctx.arc(c[0], c[1], R * 0.99, 0, Math.PI * 2); ctx.stroke();
  }

  // ---- The deck's body and the sleeve ----

  function drawBody(ctx, rect, light, k) {
    var x = rect[0], y = rect[1], w = rect[2], h = rect[3], r = 14 * k;
    for (var i = 6; i >= 1; i--) {
      ctx.fillStyle = 'rgba(0,0,0,' + (0.08 * light.shadowStrength) + ')';
      Kit.roundRect(ctx, x + light.body[0] * i / 6 - i * k, y + light.body[1] * i / 6 - i * k, w + i * 2 * k, h + i * 2 * k, r + i * k);
      ctx.fill();
    }
    var g = ctx.createLinearGradient(x, y, x + w, y + h);
    g.addColorStop(0, '#3a3936');
    g.addColorStop(1, '#1d1c1a');
    ctx.fillStyle = g;
    Kit.roundRect(ctx, x, y, w, h, r);
    ctx.fill();
    ctx.lineWidth = Math.max(1, 2.5 * k);
    ctx.strokeStyle = 'rgba(220,222,226,0.55)';
    Kit.roundRect(ctx, x + ctx.lineWidth / 2, y + ctx.lineWidth / 2, w - ctx.lineWidth, h - ctx.lineWidth, r);
    ctx.stroke();
    // The start button and the speed lamp.
    ctx.fillStyle = '#bfc2c6';
    Kit.roundRect(ctx, x + 22 * k, y + h - 44 * k, 34 * k, 20 * k, 3 * k);
    ctx.fill();
    ctx.fillStyle = '#d23b1e';
    ctx.beginPath(); ctx.arc(x + 70 * k, y + h - 34 * k, 3 * k, 0, Math.PI * 2); ctx.fill();
  }

  function drawSleeve(ctx, s, look, light) {
    ctx.save();
    ctx.translate(s.x + s.size / 2, s.y + s.size / 2);
    ctx.rotate(s.angle);
    var half = s.size / 2;
    for (var i = 5; i >= 1; i--) {
      ctx.fillStyle = 'rgba(0,0,0,' + (0.07 * light.shadowStrength) + ')';
      ctx.fillRect(-half + light.sleeve[0] * i / 5 - i, -half + light.sleeve[1] * i / 5 - i, s.size + i * 2, s.size + i * 2);
    }
    if (look.cover) {
      ctx.drawImage(look.cover, -half, -half, s.size, s.size);
    } else {
      var g = ctx.createLinearGradient(-half, -half, half, half);
      g.addColorStop(0, look.colors[0]);
      g.addColorStop(1, look.colors[1]);
      ctx.fillStyle = g;
      ctx.fillRect(-half, -half, s.size, s.size);
    }
    // Cardboard's edge and a little wear.
    ctx.strokeStyle = 'rgba(255,255,255,0.18)';
    ctx.lineWidth = 1;
    ctx.strokeRect(-half + 0.5, -half + 0.5, s.size - 1, s.size - 1);
    var wear = ctx.createLinearGradient(-half, -half, half, half);
    wear.addColorStop(0, 'rgba(255,255,255,0.10)');
    wear.addColorStop(1, 'rgba(0,0,0,0.12)');
    ctx.fillStyle = wear;
    ctx.fillRect(-half, -half, s.size, s.size);
    ctx.restore();
  }

  // ---- Placement ----

  // Where the deck with its piece of desk or mat lies, as the builder computes it too: the deck near
  // the lower right, scaled to the free room, moved by the custom position and scaled by its size.
  function placement(look, custom, W, H, insets) {
    var pad = custom.pad;
    var f = look.indexOf('sunpatch-') === 0 ? [0, 0, 0, 0]
      : pad === 'tray' ? [480, 104, 44, 44] : pad === 'runner' ? [420, 30, 42, 26] : pad === 'dyedfelt' ? [446, 52, 44, 48] : [400, 30, 26, 26];
    var hx = f[0], hy = f[1], mx = f[2], my = f[3];
    var left = insets.left || 0, right = insets.right || 0, top = insets.top || 0, bottom = insets.bottom || 0;
    var aw = W - left - right, ah = H - top - bottom;
    var fw = 530 + hx - mx, fh = 390 + hy - my;
    var size = clampNum(custom.size, 0.6, 1.4, 1);
    var k = Math.min(0.39 * ah / 360 * size, 0.91 * aw / fw, 0.88 * ah / fh, my ? 0.06 * ah / my : Infinity);
    if (!(k >= 0)) k = 0;
    var roomW = Math.max(0, 0.91 * aw - fw * k) || 0, roomH = Math.max(0, 0.88 * ah - fh * k) || 0;
    var x = clampNum(custom.x, 0, 1, 1), y = clampNum(custom.y, 0, 1, 1);
    var ox = left + 0.955 * aw - (500 + hx) * k - (1 - x) * roomW;
    var oy = top + 0.94 * ah - (390 + hy) * k - (1 - y) * roomH;
    return { x: ox, y: oy, w: (470 + hx + mx) * k, h: (390 + hy + my) * k, k: k, hx: hx, hy: hy, mx: mx, my: my };
  }

  // ---- The looks ----

  // What each shipping look is made of when the custom settings name nothing else.
  var looks = {
    'lamplight-walnut': { desk: 'walnut', pad: null },
    'lamplight-oak': { desk: 'oak', pad: null },
    'lamplight-ash': { desk: 'ash', pad: null },
    'lamplight-leather': { desk: 'walnut', pad: 'leather' },
    'lamplight-nero': { desk: 'nero', pad: null },
    'lamplight-felt': { desk: 'oak', pad: 'felt' },
    'picture-mat': { desk: null, pad: 'felt' }
  };

  function knownPad(pad, fallback) {
    if (pad === 'none' || pad === 'bare') return null;
    return typeof pad === 'string' && pads[pad] ? pad : fallback;
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload;
    var id = payload.scene;
    var own = looks[id] || looks['lamplight-walnut'];
    var custom = payload.custom && typeof payload.custom === 'object' ? payload.custom : {};
    var seeThrough = id.indexOf('picture-') === 0;
    var desk = seeThrough ? null : (woods[custom.desk] || others[custom.desk] ? custom.desk : own.desk);
    var pad = custom.pad === undefined || custom.pad === null ? own.pad : knownPad(custom.pad, own.pad);
    var look = Kit.look(input);
    var area = Kit.area(payload, W, H);
    var light = lightOf(custom, area, W, H);
    var place = placement(id, { x: custom.x, y: custom.y, size: custom.size, pad: pad }, W, H, payload.insets || {});
    var k = place.k;
    var scale = input.scale || 1;

    // The deck's body within the placement; the record, the platter and the arm in its units.
    var body = [r2(place.x + place.hx * k), r2(place.y + place.hy * k), r2(470 * k), r2(390 * k)];
    var centre = [r2(body[0] + 195 * k), r2(body[1] + 195 * k)];
    var D = r2(300 * k);
    light.body = light.shadowFrom(centre[0], centre[1], 10 * k);
    light.sleeve = light.shadowFrom(body[0] - 150 * k, centre[1], 6 * k);
    var sleeveSize = r2(Math.min(300 * k, Math.max(0, place.hx - 40) * k));
    var sleeve = sleeveSize > 40 * k
      ? { x: r2(body[0] - sleeveSize - 36 * k), y: r2(body[1] + (390 * k - sleeveSize) / 2 + 14 * k), size: sleeveSize, angle: -0.07 }
      : null;
    var padRect = null;
    if (pad) {
      // A mat without a shape of its own is a blotter under the deck and its sleeve, reaching to the
      // edge of the piece around them: a frame just round the deck would show it as a thin rim,
      // and a leather or felt mat would then pass for the desk it lies on.
      var blotter = pad !== 'runner' && pad !== 'tray' && pad !== 'dyedfelt';
      var left = pad === 'runner' ? place.x + 10 * k : blotter ? place.x + 8 * k : body[0] - 22 * k;
      var topY = pad === 'tray' ? place.y + 60 * k : body[1] - 22 * k;
      padRect = [r2(left), r2(topY), r2(body[0] + body[2] + place.mx * k * 0.8 - left), r2(body[1] + body[3] + place.my * k * 0.8 - topY)];
      if (pad === 'runner') { padRect[1] = r2(body[1] + 40 * k); padRect[3] = r2(body[3] - 80 * k); }
    }
    var padTone = pad ? padColour(pad, custom.padColor, look.palette) : null;

    var dodaz = custom.dodaz === 'album' ? look.palette.accent : Kit.hexColor(custom.dodaz, null);
    var styles = ['translucent', 'splatter', 'marble', 'split', 'picture'];
    var style = styles.indexOf(custom.recordStyle) >= 0 ? custom.recordStyle : 'classic';
    var vinyl = {
      color: style === 'classic' ? dodaz : (dodaz || (style === 'picture' ? null : '#1b1b1d')),
      style: style === 'classic' ? null : style,
      cover: input.cover
    };
    if (style === 'classic' && !dodaz) vinyl = {};
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, pivot: [body[0] + 410 * k, body[1] + 70 * k], armLength: D * 0.86,
      platter: ['#3c3d40', '#2c2d30', '#9a9ca2'], vinyl: vinyl, progress: input.progress, playing: look.playing,
      finish: custom.armFinish, tubeColor: Kit.hexColor(custom.armColor, null), curved: custom.arm === 'curved',
      labelSize: clampNum(custom.labelSize, 0.7, 1.3, 1)
    });

    var sizeKey = [W, H, scale].join('x');
    var lightKey = [light.warmth, light.level, light.spread, light.direction].join('/');
    // Where the lamp stands follows the free room, which the insets change: what it lights moves with it.
    var litKey = lightKey + '@' + light.at.map(r2).join(',');
    var layers = [];
    if (desk) {
      layers.push({
        name: 'surface', rect: [0, 0, W, H], opaque: true,
        key: 'surface:' + desk + (desk === 'inkpaper' ? '-' + (custom.pattern || 'suminagashi') : '') + ':' + sizeKey,
        draw: function (ctx, w, h) { drawDesk(ctx, w, h, desk, custom.pattern); }
      });
      layers.push({
        name: 'shade', rect: [0, 0, W, H], opaque: true, key: 'shade:' + litKey + ':' + sizeKey, manifest: { blend: 'multiply' },
        draw: function (ctx, w, h) { drawShade(ctx, w, h, light); }
      });
      layers.push({
        name: 'glow', rect: [0, 0, W, H], key: 'glow:' + litKey + ':' + sizeKey, manifest: { blend: 'screen' },
        draw: function (ctx, w, h) { drawGlow(ctx, w, h, light); }
      });
    }
    var objectsKey = Kit.digest([sizeKey, JSON.stringify(place), pad || '', padTone || '', litKey, light.softness, look.coverKey || look.palette.key].join('|'));
    // Objects on the desk are drawn in page coordinates into layers just large enough for them and
    // their shadows.
    var margin = 30 * k * light.softness + 8;
    function onDesk(name, box, draw) {
      var rect = [r2(Math.max(0, box[0] - margin)), r2(Math.max(0, box[1] - margin))];
      rect.push(r2(Math.min(W, box[0] + box[2] + margin) - rect[0]), r2(Math.min(H, box[1] + box[3] + margin) - rect[1]));
      layers.push({
        name: name, rect: rect, key: name + ':' + objectsKey,
        draw: function (ctx) { ctx.translate(-rect[0], -rect[1]); draw(ctx); }
      });
    }
    if (padRect) {
      onDesk('mat', padRect, function (ctx) {
        drawPad(ctx, padRect, pad, padTone, 'pad-' + pad, { shadow: light.shadowFrom(padRect[0], padRect[1], 8 * k), shadowStrength: light.shadowStrength });
      });
    }
    if (sleeve) {
      var grow = sleeve.size * 0.08;
      onDesk('sleeve', [sleeve.x - grow, sleeve.y - grow, sleeve.size + grow * 2, sleeve.size + grow * 2], function (ctx) { drawSleeve(ctx, sleeve, look, light); });
    }
    onDesk('body', body, function (ctx) { drawBody(ctx, body, light, k); });
    layers = layers.concat(deck.layers);
    if (desk) {
      var lampSize = r2(Math.min(W, H) * 0.42);
      var lampAt = [light.at[0], area.y - lampSize * 0.12];
      var lampRect = [r2(lampAt[0] - lampSize / 2), r2(lampAt[1] - lampSize / 2), lampSize, lampSize];
      layers.push({
        name: 'lamp', rect: lampRect, key: 'lamp:' + lightKey + ':' + lampSize + ':' + scale,
        draw: function (ctx, w, h) { drawLamp(ctx, w, h, light, [w / 2, h / 2]); }
      });
      if (light.dim) {
        layers.push({
          name: 'dim', rect: [0, 0, W, H], key: 'dim:' + sizeKey,
          manifest: { when: 'dims', pause: [0, 0.45, 1.2, 0.8] },
          draw: function (ctx, w, h) { ctx.fillStyle = '#0a0806'; ctx.fillRect(0, 0, w, h); },
          pose: function (canvas) { canvas.style.opacity = look.playing ? '0' : '0.45'; }
        });
      }
    }

    var regions = [];
    if (desk) regions.push({ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] });
    if (desk) {
      var lampBox = Math.min(W, H) * 0.42;
      regions.push({ part: 'lamp', editable: false, center: [r2(light.at[0]), r2(area.y - lampBox * 0.12)], radius: r2(lampBox * 0.4) });
    }
    if (padRect) regions.push({ part: 'mat', editable: true, points: corners(padRect) });
    if (sleeve) regions.push({ part: 'sleeve', editable: false, points: corners([sleeve.x, sleeve.y, sleeve.size, sleeve.size]) });
    regions.push({ part: 'turntable', editable: true, points: corners(body) });
    deck.parts.forEach(function (p) { if (p.part !== 'turntable') regions.push(p); });
    return { layers: layers, parts: regions };
  }

  function corners(r) {
    return [[r2(r[0]), r2(r[1])], [r2(r[0] + r[2]), r2(r[1])], [r2(r[0] + r[2]), r2(r[1] + r[3])], [r2(r[0]), r2(r[1] + r[3])]];
  }

  Object.keys(looks).forEach(function (id) { RudodorScenes.add(id, { compose: compose }); });
})();
