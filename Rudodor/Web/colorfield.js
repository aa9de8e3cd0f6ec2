// "Color Field": the record on its platter over a field of the cover's colours, the tonearm beside it
// and the song's title in a corner.
(function () {
  'use strict';

  function hexColor(text, fallback) {
    return typeof text === 'string' && /^#[0-9a-f]{6}$/i.test(text) ? text.toLowerCase() : fallback;
  }

  function rgb(hex) {
    var n = parseInt(hex.slice(1), 16);
    return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
  }

  function mix(hex, toward, amount) {
    var a = rgb(hex), b = rgb(toward);
    var c = a.map(function (v, i) { return Math.round(v + (b[i] - v) * amount); });
    return 'rgb(' + c.join(',') + ')';
  }

  function luminance(hex) {
    var c = rgb(hex).map(function (v) {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  }

  // A short stable digest of what a layer's pixels depend on, for its content key.
  function digest(text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) {
      h ^= text.charCodeAt(i);
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return h.toString(16);
  }

  function palette(colors) {
    var d = RudodorScenes.defaultColors;
    return [hexColor(colors[0], d[0]), hexColor(colors[1], d[1]), hexColor(colors[2], hexColor(colors[1], d[2]))];
  }

  // Where the tonearm's stylus lies at an arm angle (degrees, clockwise): the arm hangs straight down
  // from its pivot at 0.
  function stylus(pivot, length, degrees) {
    var a = degrees * Math.PI / 180;
    return [pivot[0] - length * Math.sin(a), pivot[1] + length * Math.cos(a)];
  }

  // The arm angle that puts the stylus at a distance from the record's centre.
  function angleAt(pivot, length, centre, radius) {
    var lo = 0, hi = 90;
    for (var i = 0; i < 40; i++) {
      var mid = (lo + hi) / 2;
      var p = stylus(pivot, length, mid);
      var d = Math.hypot(p[0] - centre[0], p[1] - centre[1]);
      if (d > radius) lo = mid; else hi = mid;
    }
    return Math.round(((lo + hi) / 2) * 100) / 100;
  }

  function drawBase(ctx, w, h, look) {
    var g = ctx.createLinearGradient(0, 0, w, h);
    g.addColorStop(0, mix(look.colors[0], '#000000', 0.15));
    g.addColorStop(1, mix(look.colors[1], '#000000', 0.35));
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    var glow = ctx.createRadialGradient(look.centre[0], look.centre[1], look.diameter * 0.2, look.centre[0], look.centre[1], look.diameter * 1.1);
    glow.addColorStop(0, mix(look.colors[2], '#ffffff', 0.1).replace('rgb', 'rgba').replace(')', ',0.55)'));
    glow.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = glow;
    ctx.fillRect(0, 0, w, h);
    var vignette = ctx.createRadialGradient(w / 2, h / 2, Math.min(w, h) * 0.35, w / 2, h / 2, Math.max(w, h) * 0.75);
    vignette.addColorStop(0, 'rgba(0,0,0,0)');
    vignette.addColorStop(1, 'rgba(0,0,0,0.35)');
    ctx.fillStyle = vignette;
    ctx.fillRect(0, 0, w, h);
    if (!look.title && !look.artist) return;
    var dark = luminance(look.colors[0]) > 0.45;
    var ink = dark ? 'rgba(20,18,16,0.88)' : 'rgba(255,255,255,0.92)';
    var size = Math.max(12, Math.round(look.diameter * 0.055));
    var x = look.area.x + look.area.w * 0.06;
    var y = look.area.y + look.area.h - look.area.h * 0.08;
    var maxWidth = look.area.w * 0.5;
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = ink;
    ctx.font = '600 ' + size + 'px "Inter", "Noto Sans", "DejaVu Sans", sans-serif';
    ctx.fillText(look.title, x, y - size * 1.25, maxWidth);
    ctx.globalAlpha = 0.72;
    ctx.font = '400 ' + Math.round(size * 0.72) + 'px "Inter", "Noto Sans", "DejaVu Sans", sans-serif';
    ctx.fillText(look.artist, x, y, maxWidth);
    ctx.globalAlpha = 1;
  }

  function drawSurface(ctx, w) {
    var c = w / 2, r = (w / 2) / 1.12;
    // The platter's shadow as a soft ring: a blurred shadow of this size costs far more to paint.
    var shadow = ctx.createRadialGradient(c, c + r * 0.03, r * 0.9, c, c + r * 0.03, r * 1.11);
    shadow.addColorStop(0, 'rgba(0,0,0,0.5)');
    shadow.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = shadow;
    ctx.fillRect(0, 0, w, w);
    var g = ctx.createRadialGradient(c, c, r * 0.2, c, c, r);
    g.addColorStop(0, '#3a3a3e');
    g.addColorStop(0.92, '#2a2a2e');
    g.addColorStop(1, '#505056');
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.arc(c, c, r, 0, Math.PI * 2);
    ctx.fill();
    ctx.strokeStyle = 'rgba(255,255,255,0.18)';
    ctx.lineWidth = Math.max(1, r * 0.008);
    ctx.beginPath();
    ctx.arc(c, c, r - ctx.lineWidth, 0, Math.PI * 2);
    ctx.stroke();
  }

  function drawRecord(ctx, w, scale) {
    var c = w / 2, r = w / 2;
    ctx.fillStyle = '#0c0c0d';
    ctx.beginPath();
    ctx.arc(c, c, r, 0, Math.PI * 2);
    ctx.fill();
    // Grooves as the stops of one radial gradient (one fill instead of a stroke per groove), with
    // the gaps between songs a little brighter.
    var grooves = ctx.createRadialGradient(c, c, 0, c, c, r);
    var clear = 'rgba(255,255,255,0)';
    grooves.addColorStop(0, clear);
    // At least three device pixels from groove to groove, or the rings break into moiré.
    var step = Math.max(0.008, 3 / (r * scale)), half = step * 0.22;
    for (var f = 0.36; f < 0.96; f += step) {
      var gap = Math.abs((f * 7.3) % 1 - 0.5) < 0.03;
      grooves.addColorStop(f - half, clear);
      grooves.addColorStop(f, gap ? 'rgba(255,255,255,0.10)' : 'rgba(255,255,255,0.045)');
      grooves.addColorStop(f + half, clear);
    }
    grooves.addColorStop(1, clear);
    ctx.fillStyle = grooves;
    ctx.fill();
    ctx.strokeStyle = 'rgba(255,255,255,0.12)';
    ctx.lineWidth = Math.max(1, r * 0.01);
    ctx.beginPath();
    ctx.arc(c, c, r - ctx.lineWidth / 2, 0, Math.PI * 2);
    ctx.stroke();
  }

  function drawLabel(ctx, w, look) {
    var c = w / 2, r = w / 2;
    ctx.save();
    ctx.beginPath();
    ctx.arc(c, c, r, 0, Math.PI * 2);
    ctx.clip();
    if (look.cover) {
      var img = look.cover;
      var s = Math.max(w / img.naturalWidth, w / img.naturalHeight);
      var iw = img.naturalWidth * s, ih = img.naturalHeight * s;
      ctx.drawImage(img, (w - iw) / 2, (w - ih) / 2, iw, ih);
    } else {
      var g = ctx.createRadialGradient(c, c, 0, c, c, r);
      g.addColorStop(0, mix(look.colors[2], '#ffffff', 0.25));
      g.addColorStop(1, mix(look.colors[2], '#000000', 0.1));
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, w, w);
      ctx.strokeStyle = mix(look.colors[0], '#000000', 0.2);
      ctx.lineWidth = r * 0.04;
      ctx.beginPath();
      ctx.arc(c, c, r * 0.82, 0, Math.PI * 2);
      ctx.stroke();
      if (look.title) {
        ctx.fillStyle = mix(look.colors[0], '#000000', 0.45);
        ctx.textAlign = 'center';
        ctx.font = '600 ' + Math.round(r * 0.16) + 'px "Inter", "Noto Sans", "DejaVu Sans", sans-serif';
        ctx.fillText(look.title, c, c - r * 0.3, r * 1.3);
      }
    }
    ctx.restore();
    // The spindle hole.
    ctx.fillStyle = '#0a0a0a';
    ctx.beginPath();
    ctx.arc(c, c, Math.max(1.5, r * 0.05), 0, Math.PI * 2);
    ctx.fill();
  }

  function drawArm(ctx, look) {
    var p = [look.pivotIn[0], look.pivotIn[1]];
    var len = look.armLength, d = look.diameter;
    var metal = ctx.createLinearGradient(p[0] - d * 0.02, 0, p[0] + d * 0.02, 0);
    metal.addColorStop(0, '#8d9096');
    metal.addColorStop(0.45, '#eef0f3');
    metal.addColorStop(1, '#7b7e84');
    // Counterweight above the pivot.
    ctx.fillStyle = '#2b2c2f';
    roundRect(ctx, p[0] - d * 0.045, p[1] - d * 0.17, d * 0.09, d * 0.1, d * 0.015);
    ctx.fill();
    // The tube, then the headshell turned in towards the record.
    ctx.strokeStyle = metal;
    ctx.lineCap = 'round';
    ctx.lineWidth = Math.max(2, d * 0.018);
    ctx.beginPath();
    ctx.moveTo(p[0], p[1] - d * 0.07);
    ctx.lineTo(p[0], p[1] + len * 0.86);
    ctx.stroke();
    ctx.save();
    ctx.translate(p[0], p[1] + len * 0.86);
    ctx.rotate(22 * Math.PI / 180);
    ctx.fillStyle = '#d9dbe0';
    roundRect(ctx, -d * 0.025, 0, d * 0.05, len * 0.16, d * 0.008);
    ctx.fill();
    ctx.fillStyle = '#1d1e21';
    ctx.fillRect(-d * 0.012, len * 0.11, d * 0.024, len * 0.045);
    ctx.restore();
    // The pivot's base.
    var base = ctx.createRadialGradient(p[0] - d * 0.01, p[1] - d * 0.01, 0, p[0], p[1], d * 0.055);
    base.addColorStop(0, '#5a5c61');
    base.addColorStop(1, '#1f2023');
    ctx.fillStyle = base;
    ctx.beginPath();
    ctx.arc(p[0], p[1], d * 0.055, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = '#c9ccd2';
    ctx.beginPath();
    ctx.arc(p[0], p[1], d * 0.016, 0, Math.PI * 2);
    ctx.fill();
  }

  function roundRect(ctx, x, y, w, h, r) {
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  function round2(v) { return Math.round(v * 100) / 100; }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload;
    var insets = payload.insets || {};
    var area = {
      x: insets.left || 0,
      y: insets.top || 0,
      w: Math.max(1, W - (insets.left || 0) - (insets.right || 0)),
      h: Math.max(1, H - (insets.top || 0) - (insets.bottom || 0))
    };
    var D = round2(Math.max(40, Math.min(area.h * 0.74, area.w * 0.52)));
    var centre = [round2(area.x + area.w * 0.44), round2(area.y + area.h * 0.48)];
    var colors = palette(payload.colors || []);
    var look = {
      colors: colors,
      centre: centre,
      diameter: D,
      area: area,
      title: payload.nothingPlaying ? '' : String(payload.title || ''),
      artist: payload.nothingPlaying ? '' : String(payload.artist || ''),
      cover: input.cover
    };
    var scale = input.scale || 1;
    var px = 'x' + scale + ':' + D;

    var P = round2(D * 1.12);
    var platter = round2(P * 1.12);  // room for the platter's shadow
    var L = round2(D * 0.34);
    var pivot = [round2(centre[0] + D * 0.64), round2(centre[1] - D * 0.4)];
    var armLength = round2(D * 0.86);
    var armRect = [round2(pivot[0] - D * 0.2), round2(pivot[1] - D * 0.2), round2(D * 0.4), round2(armLength + D * 0.4)];
    look.pivotIn = [pivot[0] - armRect[0], pivot[1] - armRect[1]];
    look.armLength = armLength;
    // The stylus reaches the reach of the stylus head: the arm's length plus its turned headshell.
    var reach = armLength * 1.0;
    var angles = [angleAt(pivot, reach, centre, D * 0.47), angleAt(pivot, reach, centre, D * 0.2)];
    var rest = 0;
    var playing = !!payload.isPlaying && !payload.nothingPlaying;
    var armAngle = playing ? angles[0] + (angles[1] - angles[0]) * input.progress : rest;

    function square(size) { return [round2(centre[0] - size / 2), round2(centre[1] - size / 2), size, size]; }

    var layers = [
      {
        name: 'base',
        rect: [0, 0, W, H],
        key: 'base:' + digest([W, H, scale, colors.join(','), look.title, look.artist, JSON.stringify(area)].join('|')),
        draw: function (ctx, w, h) { drawBase(ctx, w, h, look); }
      },
      {
        name: 'surface',
        rect: square(platter),
        key: 'surface:' + px,
        draw: function (ctx, w) { drawSurface(ctx, w); }
      },
      {
        name: 'rotor',
        rect: square(D),
        key: 'rotor:' + px,
        spins: true,
        draw: function (ctx, w) { drawRecord(ctx, w, scale); }
      },
      {
        name: 'label',
        rect: square(L),
        key: 'label:' + (input.cover && payload.artworkID ? 'cover-' + digest(payload.artworkID) : 'plain-' + digest(colors.join(',') + look.title)) + ':' + px,
        spins: true,
        draw: function (ctx, w) { drawLabel(ctx, w, look); }
      },
      {
        name: 'arm',
        rect: armRect,
        key: 'arm:' + px,
        manifest: {
          pivot: pivot,
          angle: 0,
          angles: angles,
          rest: rest,
          down: [round2(D * 0.012), round2(D * 0.02), round2(D * 0.015)],
          up: [round2(D * 0.04), round2(D * 0.06), round2(D * 0.035)]
        },
        draw: function (ctx) { drawArm(ctx, look); },
        pose: function (canvas) {
          canvas.style.transformOrigin = look.pivotIn[0] + 'px ' + look.pivotIn[1] + 'px';
          canvas.style.transform = 'rotate(' + round2(armAngle) + 'deg)';
        }
      }
    ];

    var tip = stylus(pivot, armLength, armAngle);
    var across = D * 0.03;
    var a = armAngle * Math.PI / 180;
    var nx = Math.cos(a) * across, ny = Math.sin(a) * across;
    var parts = [
      { part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] },
      { part: 'turntable', editable: true, center: centre, radius: round2(P / 2) },
      { part: 'record', editable: true, center: centre, radius: round2(D / 2) },
      {
        part: 'arm', editable: true,
        points: [[pivot[0] - nx, pivot[1] - ny], [pivot[0] + nx, pivot[1] + ny], [tip[0] + nx, tip[1] + ny], [tip[0] - nx, tip[1] - ny]]
          .map(function (q) { return [round2(q[0]), round2(q[1])]; })
      }
    ];
    return { layers: layers, parts: parts };
  }

  RudodorScenes.add('colorfield', { compose: compose });
})();
