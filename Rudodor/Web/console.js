// "Hi-Fi Console": the top of a walnut console seen from above, lid open: the deck set into it on the
// left, the receiver's brushed faceplate on the right with two level meters whose needles swing with
// the music and the song lit in the tuning window.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function walnut(ctx, x, y, w, h, seed) {
    var g = ctx.createLinearGradient(x, y, x, y + h);
    g.addColorStop(0, '#5a3a24');
    g.addColorStop(1, '#3b2415');
    ctx.fillStyle = g;
    ctx.fillRect(x, y, w, h);
    Kit.grainLines(ctx, x, y, w, h, seed, {
      count: 220, amp: [1, 6], freq: [0.003, 0.006], wobble: 0.3, light: '255,210,160', lightAlpha: 0.05, dark: '20,8,2', darkAlpha: 0.12
    });
  }

  function drawBase(ctx, w, h, look) {
    var p = look.palette, k = look.cabinet, f = look.face;
    ctx.fillStyle = Kit.blend(p.dark, '#1a1512', 0.6);
    ctx.fillRect(0, 0, w, h);
    var room = ctx.createRadialGradient(w * 0.3, 0, 0, w * 0.3, 0, Math.max(w, h));
    room.addColorStop(0, Kit.rgba(Kit.blend(p.list[2], '#ffffff', 0.2), 0.25));
    room.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = room;
    ctx.fillRect(0, 0, w, h);
    // The cabinet: walnut with a darker well where the deck sits and a lit edge.
    ctx.fillStyle = 'rgba(0,0,0,0.5)';
    ctx.fillRect(k.x + k.h * 0.01, k.y + k.h * 0.025, k.w, k.h);
    walnut(ctx, k.x, k.y, k.w, k.h, 'console-walnut');
    ctx.fillStyle = 'rgba(255,225,190,0.25)';
    ctx.fillRect(k.x, k.y, k.w, Math.max(1, k.h * 0.006));
    var well = look.well;
    ctx.fillStyle = 'rgba(10,5,2,0.55)';
    ctx.fillRect(well.x, well.y, well.w, well.h);
    var ws = ctx.createLinearGradient(0, well.y, 0, well.y + well.h * 0.1);
    ws.addColorStop(0, 'rgba(0,0,0,0.6)');
    ws.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = ws;
    ctx.fillRect(well.x, well.y, well.w, well.h * 0.1);

    // The receiver's faceplate: brushed aluminium.
    var fg = ctx.createLinearGradient(f.x, f.y, f.x, f.y + f.h);
    fg.addColorStop(0, '#d7d8d9');
    fg.addColorStop(0.5, '#b9bbbd');
    fg.addColorStop(1, '#9fa1a4');
    ctx.fillStyle = 'rgba(0,0,0,0.5)';
    ctx.fillRect(f.x + 2, f.y + 4, f.w, f.h);
    ctx.fillStyle = fg;
    ctx.fillRect(f.x, f.y, f.w, f.h);
    var rnd = Kit.random('brushed');
    for (var i = 0; i < f.h * 1.5; i++) {
      ctx.fillStyle = rnd() > 0.5 ? 'rgba(255,255,255,0.08)' : 'rgba(0,0,0,0.05)';
      ctx.fillRect(f.x, f.y + rnd() * f.h, f.w, 0.6);
    }
    // The tuning window, lit warm, with the song in it.
    var t = look.tuner, song = look.song;
    ctx.fillStyle = '#120d08';
    Kit.roundRect(ctx, t.x, t.y, t.w, t.h, t.h * 0.08);
    ctx.fill();
    var lit = ctx.createLinearGradient(0, t.y, 0, t.y + t.h);
    lit.addColorStop(0, 'rgba(255,170,80,0.10)');
    lit.addColorStop(0.5, 'rgba(255,170,80,0.22)');
    lit.addColorStop(1, 'rgba(255,170,80,0.10)');
    ctx.fillStyle = lit;
    Kit.roundRect(ctx, t.x, t.y, t.w, t.h, t.h * 0.08);
    ctx.fill();
    var amber = '#ffc978';
    ctx.fillStyle = 'rgba(255,201,120,0.55)';
    for (var m = 0; m <= 20; m++) {
      var mx = t.x + t.w * 0.06 + (t.w * 0.88) * m / 20;
      ctx.fillRect(mx, t.y + t.h * 0.78, 1, t.h * (m % 5 ? 0.08 : 0.14));
    }
    ctx.textAlign = 'left';
    ctx.fillStyle = amber;
    ctx.shadowColor = 'rgba(255,170,80,0.6)';
    ctx.shadowBlur = t.h * 0.12;
    ctx.font = Kit.font(600, t.h * 0.24, Kit.fonts.sans);
    Kit.text(ctx, song.title || 'Rudodor', t.x + t.w * 0.06, t.y + t.h * 0.38, t.w * 0.88);
    ctx.font = Kit.font(400, t.h * 0.15, Kit.fonts.sans);
    ctx.fillStyle = '#f0b867';
    Kit.text(ctx, [song.artist, song.album].filter(Boolean).join(' — '), t.x + t.w * 0.06, t.y + t.h * 0.62, t.w * 0.88);
    ctx.shadowBlur = 0;
    // The meters' faces.
    look.meters.forEach(function (meter, i) {
      var r = meter.rect;
      ctx.fillStyle = '#1b1712';
      Kit.roundRect(ctx, r[0] - 3, r[1] - 3, r[2] + 6, r[3] + 6, 4);
      ctx.fill();
      var mg = ctx.createLinearGradient(0, r[1], 0, r[1] + r[3]);
      mg.addColorStop(0, '#f6e7c4');
      mg.addColorStop(1, '#e2c98f');
      ctx.fillStyle = mg;
      ctx.fillRect(r[0], r[1], r[2], r[3]);
      var pv = meter.pivot, len = meter.length;
      ctx.save();
      ctx.beginPath();
      ctx.rect(r[0], r[1], r[2], r[3]);
      ctx.clip();
      ctx.strokeStyle = '#2a2118';
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.arc(pv[0], pv[1], len * 0.86, -Math.PI / 2 - 0.62, -Math.PI / 2 + 0.62);
      ctx.stroke();
      ctx.strokeStyle = '#b8322a';
      ctx.lineWidth = 2.5;
      ctx.beginPath();
      ctx.arc(pv[0], pv[1], len * 0.86, -Math.PI / 2 + 0.36, -Math.PI / 2 + 0.62);
      ctx.stroke();
      for (var s = 0; s <= 10; s++) {
        var a = -Math.PI / 2 - 0.62 + 1.24 * s / 10;
        ctx.strokeStyle = s > 7 ? '#b8322a' : '#2a2118';
        ctx.lineWidth = 1;
        ctx.beginPath();
        ctx.moveTo(pv[0] + Math.cos(a) * len * 0.86, pv[1] + Math.sin(a) * len * 0.86);
        ctx.lineTo(pv[0] + Math.cos(a) * len * (s % 5 ? 0.8 : 0.76), pv[1] + Math.sin(a) * len * (s % 5 ? 0.8 : 0.76));
        ctx.stroke();
      }
      ctx.restore();
      ctx.fillStyle = '#2a2118';
      ctx.font = Kit.font(700, r[3] * 0.12, Kit.fonts.sans);
      ctx.textAlign = 'center';
      ctx.fillText('VU', r[0] + r[2] / 2, r[1] + r[3] * 0.62);
      ctx.font = Kit.font(500, r[3] * 0.09, Kit.fonts.sans);
      ctx.fillText(i ? 'R' : 'L', r[0] + r[2] * 0.12, r[1] + r[3] * 0.9);
      ctx.textAlign = 'left';
    });
    // Knobs along the bottom of the faceplate.
    look.knobs.forEach(function (k2) {
      var kg = ctx.createRadialGradient(k2[0] - k2[2] * 0.3, k2[1] - k2[2] * 0.3, 0, k2[0], k2[1], k2[2]);
      kg.addColorStop(0, '#4a4643');
      kg.addColorStop(1, '#121110');
      ctx.fillStyle = 'rgba(0,0,0,0.35)';
      ctx.beginPath(); ctx.arc(k2[0] + 1, k2[1] + 2, k2[2], 0, Math.PI * 2); ctx.fill();
      ctx.fillStyle = kg;
      ctx.beginPath(); ctx.arc(k2[0], k2[1], k2[2], 0, Math.PI * 2); ctx.fill();
      ctx.fillStyle = '#d8d2c8';
      ctx.fillRect(k2[0] - 1, k2[1] - k2[2] * 0.85, 2, k2[2] * 0.4);
    });
  }

  function drawNeedle(ctx, w, h, pivotIn, length) {
    ctx.strokeStyle = '#151210';
    ctx.lineWidth = Math.max(1.2, length * 0.018);
    ctx.lineCap = 'round';
    ctx.beginPath();
    ctx.moveTo(pivotIn[0], pivotIn[1]);
    ctx.lineTo(pivotIn[0], pivotIn[1] - length * 0.9);
    ctx.stroke();
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var kh = Math.min(area.h * 0.8, area.w * 0.86 / 1.75);
    var kw = kh * 1.75;
    var k = { x: r2(area.x + (area.w - kw) / 2), y: r2(area.y + (area.h - kh) / 2), w: r2(kw), h: r2(kh) };
    look.cabinet = k;
    var D = r2(kh * 0.7);
    var centre = [r2(k.x + kh * 0.5), r2(k.y + kh * 0.5)];
    look.well = { x: k.x + kh * 0.05, y: k.y + kh * 0.05, w: kh * 1.02, h: kh * 0.9 };
    var f = { x: k.x + kh * 1.15, y: k.y + kh * 0.1, w: k.w - kh * 1.22, h: kh * 0.8 };
    look.face = f;
    look.tuner = { x: f.x + f.w * 0.06, y: f.y + f.h * 0.07, w: f.w * 0.88, h: f.h * 0.3 };
    var mw = f.w * 0.4, mh = f.h * 0.3;
    look.meters = [0, 1].map(function (i) {
      var rect = [r2(f.x + f.w * (0.07 + i * 0.46)), r2(f.y + f.h * 0.45), r2(mw), r2(mh)];
      return { rect: rect, pivot: [r2(rect[0] + mw / 2), r2(rect[1] + mh * 1.05)], length: r2(mh * 0.95) };
    });
    look.knobs = [0.2, 0.5, 0.8].map(function (x) { return [f.x + f.w * x, f.y + f.h * 0.88, f.h * 0.06]; });
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, pivot: [k.x + kh * 0.98, k.y + kh * 0.16], armLength: D * 0.86,
      platter: ['#3a3a3e', '#2a2a2e', '#8a8c92'], progress: input.progress, playing: look.playing
    });
    var needles = look.meters.map(function (meter, i) {
      var len = meter.length, pv = meter.pivot;
      var rect = [r2(pv[0] - len * 0.05), r2(pv[1] - len), r2(len * 0.1), r2(len * 1.02)];
      var pivotIn = [pv[0] - rect[0], pv[1] - rect[1]];
      var rnd = Kit.random('needle' + i);
      var swing = [];
      for (var s = 0; s < 12; s++) swing.push(r2(-30 + rnd() * 52));
      var still = look.playing ? swing[0] : -35;
      return {
        name: 'needle-' + (i ? 'r' : 'l'),
        rect: rect,
        key: 'needle:' + len + ':' + (input.scale || 1),
        manifest: {
          pivot: pv,
          clip: meter.rect,
          keys: { loop: 2.4 + i * 0.3, angles: swing },
          shadow: { at: [1.5, 2], blur: 1.5, color: [0, 0, 0, 0.35] },
          when: 'playing'
        },
        draw: function (ctx, w, h) { drawNeedle(ctx, w, h, pivotIn, len); },
        pose: function (canvas) {
          canvas.style.transformOrigin = pivotIn[0] + 'px ' + pivotIn[1] + 'px';
          canvas.style.transform = 'rotate(' + still + 'deg)';
        }
      };
    });
    var parts = [
      { part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] },
      { part: 'turntable', editable: true, points: [[k.x, k.y], [k.x + k.w, k.y], [k.x + k.w, k.y + k.h], [k.x, k.y + k.h]] }
    ].concat(deck.parts.filter(function (p) { return p.part !== 'turntable'; }));
    return {
      layers: [Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); })].concat(needles).concat(deck.layers),
      parts: parts
    };
  }

  RudodorScenes.add('console', { compose: compose });
})();
