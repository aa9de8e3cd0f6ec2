// What every scene draws alike: colours taken from the cover, the record and its label, the platter,
// the tonearm with its angles over the song, text set to fit, and the layers of a deck in the order
// the native deck expects them ("rotor" before "label", the arm with its pivot and angles).
(function () {
  'use strict';

  var Kit = {};

  Kit.fonts = {
    sans: '"Inter", "Noto Sans", "DejaVu Sans", sans-serif',
    serif: '"Linux Libertine O", "Libertinus Serif", "Baskervald ADF Std", "DejaVu Serif", Georgia, serif',
    display: '"Inter Display", "Inter", "Noto Sans", "DejaVu Sans", sans-serif',
    mono: '"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", monospace'
  };

  // ---- Colour ----

  Kit.hexColor = function (text, fallback) {
    return typeof text === 'string' && /^#[0-9a-f]{6}$/i.test(text) ? text.toLowerCase() : fallback;
  };

  Kit.rgb = function (hex) {
    var n = parseInt(hex.slice(1), 16);
    return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
  };

  Kit.hex = function (c) {
    return '#' + c.map(function (v) {
      var s = Math.max(0, Math.min(255, Math.round(v))).toString(16);
      return s.length < 2 ? '0' + s : s;
    }).join('');
  };

  // The colour a part of the way from one colour towards another, as a hash colour.
  Kit.blend = function (hex, toward, amount) {
    var a = Kit.rgb(hex), b = Kit.rgb(toward);
    return Kit.hex(a.map(function (v, i) { return v + (b[i] - v) * amount; }));
  };

  Kit.mix = function (hex, toward, amount) {
    return 'rgb(' + Kit.rgb(Kit.blend(hex, toward, amount)).join(',') + ')';
  };

  Kit.rgba = function (hex, alpha) {
    return 'rgba(' + Kit.rgb(hex).join(',') + ',' + alpha + ')';
  };

  Kit.luminance = function (hex) {
    var c = Kit.rgb(hex).map(function (v) {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  };

  Kit.contrast = function (a, b) {
    var la = Kit.luminance(a), lb = Kit.luminance(b);
    return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
  };

  Kit.saturation = function (hex) {
    var c = Kit.rgb(hex), max = Math.max.apply(null, c), min = Math.min.apply(null, c);
    return max === 0 ? 0 : (max - min) / max;
  };

  // A colour with its lightness moved until it stands out from a background by the given contrast,
  // so that text in the cover's own colours stays readable.
  Kit.readable = function (hex, background, ratio) {
    var best = null, bestContrast = 0;
    ['#ffffff', '#0a0908'].forEach(function (toward) {
      for (var t = 0; t <= 1.0001; t += 0.05) {
        var c = Kit.blend(hex, toward, t), k = Kit.contrast(c, background);
        if (k >= ratio) {
          // Of the two directions, the one that keeps more of the wanted colour.
          if (!best || best.t === undefined || best.t > t) best = { c: c, t: t };
          return;
        }
        if (k > bestContrast) { bestContrast = k; if (!best || best.t === undefined) best = { c: c, t: undefined }; }
      }
    });
    return best ? best.c : '#ffffff';
  };


  // The average colour already painted in a region of the canvas (page units), or null when the
  // canvas cannot be read.
  Kit.under = function (ctx, x, y, w, h) {
    try {
      var t = ctx.getTransform();
      var sx = Math.max(0, Math.floor(x * t.a + t.e)), sy = Math.max(0, Math.floor(y * t.d + t.f));
      var sw = Math.max(1, Math.min(ctx.canvas.width - sx, Math.ceil(w * t.a))), sh = Math.max(1, Math.min(ctx.canvas.height - sy, Math.ceil(h * t.d)));
      if (sw <= 0 || sh <= 0) return null;
      var data = ctx.getImageData(sx, sy, sw, sh).data;
      var sum = [0, 0, 0], n = 0, step = Math.max(4, Math.floor(data.length / 4 / 4000) * 4);
      for (var i = 0; i < data.length; i += step) { sum[0] += data[i]; sum[1] += data[i + 1]; sum[2] += data[i + 2]; n++; }
      return Kit.hex(sum.map(function (v) { return v / n; }));
    } catch (e) {
      return null;
    }
  };

  // Ink for text over what is painted in a region: the wanted colour, lightened or darkened until it
  // reads against the region's average.
  Kit.ink = function (ctx, box, wanted, ratio, fallbackBackground) {
    var background = Kit.under(ctx, box[0], box[1], box[2], box[3]) || fallbackBackground || '#000000';
    return Kit.readable(wanted, background, ratio || 7);
  };

  // Sets the context to write in that ink. On a middle tone, where no ink reaches the contrast, the
  // letters get a soft halo of the opposite tone so that they still stand clear.
  Kit.useInk = function (ctx, box, wanted, ratio, size) {
    var background = Kit.under(ctx, box[0], box[1], box[2], box[3]) || '#000000';
    var ink = Kit.readable(wanted, background, ratio || 7);
    ctx.fillStyle = ink;
    if (Kit.contrast(ink, background) < (ratio || 7)) {
      ctx.shadowColor = Kit.luminance(ink) > 0.4 ? 'rgba(0,0,0,0.55)' : 'rgba(255,255,255,0.6)';
      ctx.shadowBlur = Math.max(2, size * 0.3);
    }
    return ink;
  };

  // The cover's colours by role: the first three as the page always had them, then the darkest, the
  // lightest and the liveliest.
  Kit.palette = function (colors) {
    var d = RudodorScenes.defaultColors;
    var list = (colors || []).map(function (c) { return Kit.hexColor(c, null); }).filter(Boolean);
    var base = [Kit.hexColor(list[0], d[0]), Kit.hexColor(list[1], d[1]), Kit.hexColor(list[2], Kit.hexColor(list[1], d[2]))];
    var all = list.length ? list : base;
    var byLight = all.slice().sort(function (a, b) { return Kit.luminance(a) - Kit.luminance(b); });
    var lively = all.slice().sort(function (a, b) {
      return Kit.saturation(b) * (0.4 + Kit.luminance(b)) - Kit.saturation(a) * (0.4 + Kit.luminance(a));
    })[0];
    return {
      list: base,
      dark: byLight[0],
      light: byLight[byLight.length - 1],
      accent: lively,
      key: all.join(',')
    };
  };

  // ---- Numbers ----

  Kit.round2 = function (v) { return Math.round(v * 100) / 100; };

  // A short stable digest of what a layer's pixels depend on, for its content key.
  Kit.digest = function (text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) {
      h ^= text.charCodeAt(i);
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return h.toString(16);
  };

  // A repeatable random sequence, so that the same texture comes out for the same seed.
  Kit.random = function (seed) {
    var s = (typeof seed === 'string' ? parseInt(Kit.digest(seed), 16) : seed) >>> 0 || 1;
    return function () {
      s ^= s << 13; s >>>= 0;
      s ^= s >>> 17;
      s ^= s << 5; s >>>= 0;
      return s / 4294967296;
    };
  };

  // The free part of the page: inside the edges a system bar covers.
  Kit.area = function (payload, W, H) {
    var insets = payload.insets || {};
    var l = +insets.left || 0, t = +insets.top || 0, r = +insets.right || 0, b = +insets.bottom || 0;
    return { x: l, y: t, w: Math.max(1, W - l - r), h: Math.max(1, H - t - b) };
  };

  // The song as the scenes show it; empty texts when nothing plays.
  Kit.song = function (payload) {
    var nothing = !!payload.nothingPlaying;
    return {
      title: nothing ? '' : String(payload.title || ''),
      artist: nothing ? '' : String(payload.artist || ''),
      album: nothing || typeof payload.album !== 'string' ? '' : payload.album,
      year: nothing || payload.year === null || payload.year === undefined ? '' : String(payload.year),
      side: nothing || (payload.side !== 'A' && payload.side !== 'B') ? '' : payload.side,
      trackNumber: nothing || !(payload.trackNumber > 0) ? 0 : Math.floor(payload.trackNumber),
      tracks: nothing || !Array.isArray(payload.tracks) ? [] : payload.tracks.map(String),
      lengths: nothing || !Array.isArray(payload.trackLengths) ? [] : payload.trackLengths,
      nothing: nothing
    };
  };

  Kit.minutes = function (seconds) {
    if (!(seconds > 0)) return '';
    var s = Math.round(seconds);
    var m = Math.floor(s / 60), r = s % 60;
    return m + ':' + (r < 10 ? '0' : '') + r;
  };

  // ---- Shapes and text ----

  Kit.roundRect = function (ctx, x, y, w, h, r) {
    r = Math.min(r, w / 2, h / 2);
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  };

  Kit.font = function (weight, size, family, style) {
    return (style ? style + ' ' : '') + weight + ' ' + Math.max(1, Math.round(size * 10) / 10) + 'px ' + family;
  };

  // The text cut with an ellipsis to fit the width in the context's current font.
  Kit.fit = function (ctx, text, width) {
    if (!text || ctx.measureText(text).width <= width) return text;
    var lo = 0, hi = text.length;
    while (lo < hi) {
      var mid = (lo + hi + 1) >> 1;
      if (ctx.measureText(text.slice(0, mid) + '…').width <= width) lo = mid; else hi = mid - 1;
    }
    return lo > 0 ? text.slice(0, lo).replace(/\s+$/, '') + '…' : '';
  };

  Kit.text = function (ctx, text, x, y, width) {
    if (!text) return 0;
    var t = Kit.fit(ctx, text, width);
    ctx.fillText(t, x, y);
    return ctx.measureText(t).width;
  };

  // Letter-spaced capitals, drawn letter by letter (the canvas spacing property is not everywhere).
  Kit.spaced = function (ctx, text, x, y, spacing, align) {
    var letters = String(text).split('');
    var total = letters.reduce(function (s, ch) { return s + ctx.measureText(ch).width + spacing; }, 0) - spacing;
    var start = align === 'center' ? x - total / 2 : align === 'right' ? x - total : x;
    var keep = ctx.textAlign;
    ctx.textAlign = 'left';
    letters.forEach(function (ch) { ctx.fillText(ch, start, y); start += ctx.measureText(ch).width + spacing; });
    ctx.textAlign = keep;
    return total;
  };

  // Fine grain over a region: specks lighter and darker, one device pixel each. Drawn as a repeated
  // tile of noise made once per seed and strength: a fill per speck would cost far more.
  var grainTiles = {};
  Kit.grain = function (ctx, w, h, amount, seed) {
    var id = (seed || 'grain') + ':' + amount;
    var tile = grainTiles[id];
    if (!tile) {
      tile = document.createElement('canvas');
      tile.width = tile.height = 192;
      var t = tile.getContext('2d');
      var data = t.createImageData(192, 192), px = data.data;
      var rnd = Kit.random(id);
      for (var i = 0; i < px.length; i += 4) {
        if (rnd() > 0.3) continue;
        var light = rnd() > 0.5 ? 255 : 0;
        px[i] = px[i + 1] = px[i + 2] = light;
        px[i + 3] = Math.round(255 * amount * rnd());
      }
      t.putImageData(data, 0, 0);
      grainTiles[id] = tile;
    }
    var pattern = ctx.createPattern(tile, 'repeat');
    var m = ctx.getTransform();
    // One speck per device pixel, whatever the scale the context draws at.
    if (pattern.setTransform) pattern.setTransform(new DOMMatrix([1 / (m.a || 1), 0, 0, 1 / (m.d || 1), 0, 0]));
    ctx.save();
    ctx.fillStyle = pattern;
    ctx.fillRect(0, 0, w, h);
    ctx.restore();
  };

  // Long grain across a region: thin wavering lines, lighter and darker. `o` gives the count, the
  // wave's height and frequency, the light and dark tints (as "r,g,b") and their strengths.
  Kit.grainLines = function (ctx, x, y, w, h, seed, o) {
    var rnd = Kit.random(seed);
    for (var i = 0; i < o.count; i++) {
      var gy = y + rnd() * h, amp = o.amp[0] + rnd() * o.amp[1], f = o.freq[0] + rnd() * o.freq[1], ph = rnd() * 6;
      ctx.strokeStyle = rnd() > 0.5 ? 'rgba(' + o.light + ',' + (o.lightAlpha * (0.4 + rnd())) + ')' : 'rgba(' + o.dark + ',' + (o.darkAlpha * (0.4 + rnd())) + ')';
      ctx.lineWidth = 0.5 + rnd() * 2.4;
      ctx.beginPath();
      for (var sx = x; sx <= x + w + 12; sx += 12) {
        var sy = gy + Math.sin(sx * f + ph) * amp + Math.sin(sx * f * 3.1 + ph * 2) * amp * (o.wobble || 0);
        if (sx === x) ctx.moveTo(sx, sy); else ctx.lineTo(sx, sy);
      }
      ctx.stroke();
    }
  };

  Kit.vignette = function (ctx, w, h, strength, inner) {
    var v = ctx.createRadialGradient(w / 2, h / 2, Math.min(w, h) * (inner || 0.35), w / 2, h / 2, Math.max(w, h) * 0.75);
    v.addColorStop(0, 'rgba(0,0,0,0)');
    v.addColorStop(1, 'rgba(0,0,0,' + strength + ')');
    ctx.fillStyle = v;
    ctx.fillRect(0, 0, w, h);
  };

  // ---- The tonearm's geometry ----

  // Where the stylus lies at an arm angle (degrees, clockwise): the arm hangs straight down from its
  // pivot at 0.
  Kit.stylus = function (pivot, length, degrees) {
    var a = degrees * Math.PI / 180;
    return [pivot[0] - length * Math.sin(a), pivot[1] + length * Math.cos(a)];
  };

  // The arm angle that puts the stylus at a distance from the record's centre.
  Kit.angleAt = function (pivot, length, centre, radius) {
    var lo = 0, hi = 90;
    for (var i = 0; i < 40; i++) {
      var mid = (lo + hi) / 2;
      var p = Kit.stylus(pivot, length, mid);
      var d = Math.hypot(p[0] - centre[0], p[1] - centre[1]);
      if (d > radius) lo = mid; else hi = mid;
    }
    return Kit.round2((lo + hi) / 2);
  };

  // ---- The record ----

  var finishes = {
    silver: ['#8d9096', '#eef0f3', '#7b7e84', '#d9dbe0'],
    black: ['#151618', '#5b5e64', '#101113', '#2a2b2e'],
    brass: ['#8a6a32', '#f1d79a', '#7a5a28', '#d8b66c']
  };

  // The record's vinyl: black by default, or a colour with a pressing style.
  Kit.drawRecord = function (ctx, w, scale, vinyl) {
    vinyl = vinyl || {};
    var c = w / 2, r = w / 2;
    var color = vinyl.color || '#0c0c0d';
    var style = vinyl.style || 'classic';
    ctx.save();
    ctx.beginPath();
    ctx.arc(c, c, r, 0, Math.PI * 2);
    ctx.clip();
    if (style === 'picture' && vinyl.cover) {
      var img = vinyl.cover, s = Math.max(w / img.naturalWidth, w / img.naturalHeight);
      ctx.drawImage(img, (w - img.naturalWidth * s) / 2, (w - img.naturalHeight * s) / 2, img.naturalWidth * s, img.naturalHeight * s);
    } else if (style === 'translucent') {
      var t = ctx.createRadialGradient(c - r * 0.3, c - r * 0.3, r * 0.1, c, c, r);
      t.addColorStop(0, Kit.rgba(Kit.blend(color, '#ffffff', 0.35), 0.82));
      t.addColorStop(1, Kit.rgba(color, 0.9));
      ctx.fillStyle = t;
      ctx.fillRect(0, 0, w, w);
    } else {
      ctx.fillStyle = color;
      ctx.fillRect(0, 0, w, w);
      var rnd = Kit.random('vinyl' + color + style);
      if (style === 'splatter') {
        var splash = [Kit.blend(color, '#ffffff', 0.7), Kit.blend(color, '#000000', 0.6), '#f4efe6'];
        for (var i = 0; i < 140; i++) {
          ctx.fillStyle = splash[i % 3];
          ctx.beginPath();
          ctx.arc(rnd() * w, rnd() * w, r * (0.006 + rnd() * rnd() * 0.05), 0, Math.PI * 2);
          ctx.fill();
        }
      } else if (style === 'marble') {
        ctx.globalAlpha = 0.55;
        for (var k = 0; k < 9; k++) {
          ctx.strokeStyle = k % 2 ? Kit.blend(color, '#ffffff', 0.55) : Kit.blend(color, '#000000', 0.45);
          ctx.lineWidth = r * (0.02 + rnd() * 0.06);
          ctx.beginPath();
          var a0 = rnd() * Math.PI * 2;
          for (var q = 0; q <= 40; q++) {
            var a = a0 + q * 0.16, rr = r * (0.3 + 0.65 * (q / 40)) + Math.sin(q * 0.7 + k) * r * 0.05;
            ctx[q ? 'lineTo' : 'moveTo'](c + Math.cos(a) * rr, c + Math.sin(a) * rr);
          }
          ctx.stroke();
        }
        ctx.globalAlpha = 1;
      } else if (style === 'split') {
        ctx.fillStyle = vinyl.second || Kit.blend(color, '#ffffff', 0.55);
        ctx.fillRect(c, 0, c, w);
      }
    }
    // Grooves as the stops of one radial gradient (one fill instead of a stroke per groove), with
    // the gaps between songs a little brighter.
    var grooves = ctx.createRadialGradient(c, c, 0, c, c, r);
    var clear = 'rgba(255,255,255,0)';
    var bright = Kit.luminance(color) > 0.25 && style !== 'picture';
    var ring = bright ? 'rgba(0,0,0,0.07)' : 'rgba(255,255,255,0.045)';
    var gapRing = bright ? 'rgba(0,0,0,0.14)' : 'rgba(255,255,255,0.10)';
    grooves.addColorStop(0, clear);
    // At least three device pixels from groove to groove, or the rings break into moiré.
    var step = Math.max(0.008, 3 / (r * scale)), half = step * 0.22;
    for (var f = 0.36; f < 0.96; f += step) {
      var gap = Math.abs((f * 7.3) % 1 - 0.5) < 0.03;
      grooves.addColorStop(f - half, clear);
      grooves.addColorStop(f, gap ? gapRing : ring);
      grooves.addColorStop(f + half, clear);
    }
    grooves.addColorStop(1, clear);
    ctx.fillStyle = grooves;
    ctx.fillRect(0, 0, w, w);
    ctx.restore();
    ctx.strokeStyle = bright ? 'rgba(0,0,0,0.18)' : 'rgba(255,255,255,0.12)';
    ctx.lineWidth = Math.max(1, r * 0.01);
    ctx.beginPath();
    ctx.arc(c, c, r - ctx.lineWidth / 2, 0, Math.PI * 2);
    ctx.stroke();
  };

  // The sheen of a lamp on the vinyl: two soft opposite wedges that stay where the lamp puts them
  // while the record turns beneath, clear of the label (`hole`, a fraction of the width).
  Kit.drawSheen = function (ctx, w, hole) {
    var c = w / 2;
    if (!ctx.createConicGradient) return;
    var sheen = ctx.createConicGradient(-0.6, c, c);
    sheen.addColorStop(0, 'rgba(255,255,255,0)');
    sheen.addColorStop(0.08, 'rgba(255,255,255,0.07)');
    sheen.addColorStop(0.16, 'rgba(255,255,255,0)');
    sheen.addColorStop(0.5, 'rgba(255,255,255,0)');
    sheen.addColorStop(0.58, 'rgba(255,255,255,0.05)');
    sheen.addColorStop(0.66, 'rgba(255,255,255,0)');
    sheen.addColorStop(1, 'rgba(255,255,255,0)');
    ctx.save();
    ctx.beginPath();
    ctx.arc(c, c, c * 0.985, 0, Math.PI * 2);
    ctx.arc(c, c, c * hole, 0, Math.PI * 2, true);
    ctx.clip();
    ctx.fillStyle = sheen;
    ctx.fillRect(0, 0, w, w);
    ctx.restore();
  };

  // The label: the cover when there is one, else a printed label in the cover's colours.
  Kit.drawLabel = function (ctx, w, look) {
    var c = w / 2, r = w / 2;
    var colors = look.colors;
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
      g.addColorStop(0, Kit.mix(colors[2], '#ffffff', 0.25));
      g.addColorStop(1, Kit.mix(colors[2], '#000000', 0.1));
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, w, w);
      ctx.strokeStyle = Kit.mix(colors[0], '#000000', 0.2);
      ctx.lineWidth = r * 0.04;
      ctx.beginPath();
      ctx.arc(c, c, r * 0.82, 0, Math.PI * 2);
      ctx.stroke();
      if (look.title) {
        ctx.fillStyle = Kit.mix(colors[0], '#000000', 0.45);
        ctx.textAlign = 'center';
        ctx.font = Kit.font(600, r * 0.16, Kit.fonts.sans);
        ctx.fillText(Kit.fit(ctx, look.title, r * 1.3), c, c - r * 0.3);
        ctx.textAlign = 'left';
      }
    }
    ctx.restore();
    // The spindle hole.
    ctx.fillStyle = '#0a0a0a';
    ctx.beginPath();
    ctx.arc(c, c, Math.max(1.5, r * 0.05), 0, Math.PI * 2);
    ctx.fill();
  };

  // The platter the record lies on, with its shadow as a soft ring: a blurred shadow of this size
  // costs far more to paint.
  Kit.drawPlatter = function (ctx, w, tone) {
    var c = w / 2, r = (w / 2) / 1.12;
    tone = tone || ['#3a3a3e', '#2a2a2e', '#505056'];
    var shadow = ctx.createRadialGradient(c, c + r * 0.03, r * 0.9, c, c + r * 0.03, r * 1.11);
    shadow.addColorStop(0, 'rgba(0,0,0,0.5)');
    shadow.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = shadow;
    ctx.fillRect(0, 0, w, w);
    var g = ctx.createRadialGradient(c, c, r * 0.2, c, c, r);
    g.addColorStop(0, tone[0]);
    g.addColorStop(0.92, tone[1]);
    g.addColorStop(1, tone[2]);
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.arc(c, c, r, 0, Math.PI * 2);
    ctx.fill();
    ctx.strokeStyle = 'rgba(255,255,255,0.18)';
    ctx.lineWidth = Math.max(1, r * 0.008);
    ctx.beginPath();
    ctx.arc(c, c, r - ctx.lineWidth, 0, Math.PI * 2);
    ctx.stroke();
  };

  // The tonearm drawn hanging straight down from its pivot (at look.pivotIn, in the layer).
  Kit.drawArm = function (ctx, look) {
    var p = [look.pivotIn[0], look.pivotIn[1]];
    var len = look.armLength, d = look.diameter;
    var fin = finishes[look.finish] || finishes.silver;
    var tube = look.tubeColor;
    var metal = ctx.createLinearGradient(p[0] - d * 0.02, 0, p[0] + d * 0.02, 0);
    metal.addColorStop(0, tube ? Kit.blend(tube, '#000000', 0.35) : fin[0]);
    metal.addColorStop(0.45, tube ? Kit.blend(tube, '#ffffff', 0.45) : fin[1]);
    metal.addColorStop(1, tube ? Kit.blend(tube, '#000000', 0.45) : fin[2]);
    // Counterweight above the pivot.
    ctx.fillStyle = '#2b2c2f';
    Kit.roundRect(ctx, p[0] - d * 0.045, p[1] - d * 0.17, d * 0.09, d * 0.1, d * 0.015);
    ctx.fill();
    ctx.fillStyle = 'rgba(255,255,255,0.12)';
    ctx.fillRect(p[0] - d * 0.045, p[1] - d * 0.14, d * 0.09, d * 0.008);
    // The tube, then the headshell turned in towards the record. A curved arm bows out and back so
    // that its stylus still lands where a straight one would.
    ctx.strokeStyle = metal;
    ctx.lineCap = 'round';
    ctx.lineWidth = Math.max(2, d * 0.018);
    ctx.beginPath();
    ctx.moveTo(p[0], p[1] - d * 0.07);
    if (look.curved) ctx.bezierCurveTo(p[0] + len * 0.22, p[1] + len * 0.3, p[0] + len * 0.12, p[1] + len * 0.62, p[0], p[1] + len * 0.86);
    else ctx.lineTo(p[0], p[1] + len * 0.86);
    ctx.stroke();
    ctx.save();
    ctx.translate(p[0], p[1] + len * 0.86);
    ctx.rotate(22 * Math.PI / 180);
    ctx.fillStyle = fin[3];
    Kit.roundRect(ctx, -d * 0.025, 0, d * 0.05, len * 0.16, d * 0.008);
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
    ctx.fillStyle = fin[3];
    ctx.beginPath();
    ctx.arc(p[0], p[1], d * 0.016, 0, Math.PI * 2);
    ctx.fill();
  };

  // ---- A deck as layers ----

  // The layers of a record on a platter with its arm, and the parts they make. The plan gives the
  // record's centre and diameter and where the arm's pivot stands; the arm rests at `rest` degrees and
  // crosses the record from its outer groove to its inner one over the song.
  //   plan: centre, diameter, pivot, armLength, platter (false for none, or three colours), vinyl,
  //   finish, tubeColor, curved, labelSize, rest, prefix (names the platter layer), progress, playing.
  Kit.deck = function (input, look, plan) {
    var r2 = Kit.round2;
    var scale = input.scale || 1;
    var centre = [r2(plan.centre[0]), r2(plan.centre[1])];
    var D = r2(plan.diameter);
    var px = 'x' + scale + ':' + D;
    var L = r2(D * 0.34 * (plan.labelSize || 1));
    var pivot = [r2(plan.pivot[0]), r2(plan.pivot[1])];
    var armLength = r2(plan.armLength || D * 0.86);
    var armRect = [r2(pivot[0] - D * 0.2), r2(pivot[1] - D * 0.2), r2(D * 0.4), r2(armLength + D * 0.4)];
    var armLook = {
      pivotIn: [pivot[0] - armRect[0], pivot[1] - armRect[1]], armLength: armLength, diameter: D,
      finish: plan.finish, tubeColor: plan.tubeColor, curved: !!plan.curved
    };
    var angles = [Kit.angleAt(pivot, armLength, centre, D * 0.47), Kit.angleAt(pivot, armLength, centre, D * 0.2)];
    var rest = plan.rest || 0;
    var playing = plan.playing;
    var armAngle = playing ? angles[0] + (angles[1] - angles[0]) * plan.progress : rest;
    var vinyl = plan.vinyl || {};
    var vinylKey = [vinyl.color || '', vinyl.style || '', vinyl.second || '', vinyl.style === 'picture' && vinyl.cover ? look.coverKey : ''].join('/');

    function square(size) { return [r2(centre[0] - size / 2), r2(centre[1] - size / 2), size, size]; }

    var layers = [];
    var P = r2(D * 1.12);
    if (plan.platter !== false) {
      var platterName = plan.platterName || 'platter';
      var tone = Array.isArray(plan.platter) ? plan.platter : null;
      layers.push({
        name: platterName,
        rect: square(r2(P * 1.12)),
        key: platterName + ':' + px + (tone ? ':' + Kit.digest(tone.join()) : ''),
        draw: function (ctx, w) { Kit.drawPlatter(ctx, w, tone); }
      });
    }
    layers.push({
      name: 'rotor',
      rect: square(D),
      key: 'rotor:' + px + (vinylKey !== '///' || plan.style ? ':' + Kit.digest(vinylKey + (plan.style || '')) : ''),
      spins: true,
      draw: plan.drawRecord ? function (ctx, w) { plan.drawRecord(ctx, w, scale); } : function (ctx, w) { Kit.drawRecord(ctx, w, scale, vinyl); }
    });
    if (vinyl.style !== 'picture') {
      layers.push({
        name: 'label',
        rect: square(L),
        key: 'label:' + look.labelKey + ':' + px + (plan.style ? ':' + plan.style : ''),
        spins: true,
        draw: plan.drawLabel ? function (ctx, w) { plan.drawLabel(ctx, w); } : function (ctx, w) { Kit.drawLabel(ctx, w, look); }
      });
    }
    // The lamp's sheen lies on the record, not in it: it stays put while the record turns. A
    // scene that draws its own record lights it itself.
    if (!plan.drawRecord) {
      var hole = vinyl.style === 'picture' ? 0.02 : L / D;
      layers.push({
        name: 'sheen',
        rect: square(D),
        key: 'sheen:' + px + ':' + Kit.digest(String(hole)),
        draw: function (ctx, w) { Kit.drawSheen(ctx, w, hole); }
      });
    }
    layers.push({
      name: 'arm',
      rect: armRect,
      key: 'arm:' + px + ':' + Kit.digest([plan.finish || '', plan.tubeColor || '', plan.curved ? 'c' : 's', plan.style || ''].join('/')),
      manifest: {
        pivot: pivot,
        angle: 0,
        angles: angles,
        rest: rest,
        down: [r2(D * 0.012), r2(D * 0.02), r2(D * 0.015)],
        up: [r2(D * 0.04), r2(D * 0.06), r2(D * 0.035)]
      },
      draw: plan.drawArm ? function (ctx) { plan.drawArm(ctx, armLook); } : function (ctx) { Kit.drawArm(ctx, armLook); },
      pose: function (canvas) {
        canvas.style.transformOrigin = armLook.pivotIn[0] + 'px ' + armLook.pivotIn[1] + 'px';
        canvas.style.transform = 'rotate(' + r2(armAngle) + 'deg)';
      }
    });

    var tip = Kit.stylus(pivot, armLength, armAngle);
    var across = D * 0.03;
    var a = armAngle * Math.PI / 180;
    var nx = Math.cos(a) * across, ny = Math.sin(a) * across;
    var parts = [];
    if (plan.platter !== false) parts.push({ part: 'turntable', editable: true, center: centre, radius: r2(P / 2) });
    parts.push({ part: 'record', editable: true, center: centre, radius: r2(D / 2) });
    parts.push({
      part: 'arm', editable: true,
      points: [[pivot[0] - nx, pivot[1] - ny], [pivot[0] + nx, pivot[1] + ny], [tip[0] + nx, tip[1] + ny], [tip[0] - nx, tip[1] - ny]]
        .map(function (q) { return [r2(q[0]), r2(q[1])]; })
    });
    return { layers: layers, parts: parts, armAngle: armAngle, pivot: pivot, angles: angles };
  };

  // What a scene's drawing depends on beyond its geometry: the cover's colours, the song and the cover.
  Kit.look = function (input) {
    var payload = input.payload;
    var colors = Kit.palette(payload.colors || []);
    var song = Kit.song(payload);
    var coverKey = input.cover && payload.artworkID ? 'cover-' + Kit.digest(payload.artworkID) : '';
    return {
      palette: colors,
      colors: colors.list,
      song: song,
      title: song.title,
      artist: song.artist,
      cover: input.cover,
      coverKey: coverKey,
      labelKey: coverKey || 'plain-' + Kit.digest(colors.list.join(',') + song.title),
      playing: !!payload.isPlaying && !song.nothing
    };
  };

  // A full-page layer drawn once per size, colours and song.
  Kit.backdrop = function (name, input, look, draw, extra) {
    return {
      name: name,
      rect: [0, 0, input.width, input.height],
      key: name + ':' + Kit.digest([input.width, input.height, input.scale || 1, look.palette.key, look.song.title, look.song.artist,
        look.song.album, look.song.year, look.song.side, look.song.trackNumber, look.song.tracks.join('\u0001'),
        JSON.stringify(input.payload.insets || null), extra || ''].join('|')),
      draw: draw
    };
  };

  window.RudodorKit = Kit;
})();
