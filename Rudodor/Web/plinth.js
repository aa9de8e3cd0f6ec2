// "The Plinth": the turntable seen from above on its own heavy plinth, lit from the upper left, over a
// dim field of the cover's darkest colour; the song on a small engraved plate at the plinth's edge and
// a lamp by the speed knob that glows while the music plays.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function wood(ctx, x, y, w, h, tone, seed) {
    var g = ctx.createLinearGradient(x, y, x + w, y + h);
    g.addColorStop(0, Kit.blend(tone, '#ffffff', 0.08));
    g.addColorStop(1, Kit.blend(tone, '#000000', 0.25));
    ctx.fillStyle = g;
    ctx.fill();
    ctx.save();
    ctx.clip();
    Kit.grainLines(ctx, x, y, w, h, seed, {
      count: 160, amp: [2, 8], freq: [0.002, 0.004], light: '255,230,200', lightAlpha: 0.04, dark: '0,0,0', darkAlpha: 0.08
    });
    ctx.restore();
  }

  function drawBase(ctx, w, h, look) {
    var p = look.palette, b = look.plinth;
    var field = Kit.blend(p.dark, '#0b0a09', 0.55);
    ctx.fillStyle = field;
    ctx.fillRect(0, 0, w, h);
    var light = ctx.createRadialGradient(w * 0.25, h * 0.1, 0, w * 0.25, h * 0.1, Math.max(w, h) * 0.9);
    light.addColorStop(0, Kit.rgba(Kit.blend(p.list[2], '#ffffff', 0.3), 0.28));
    light.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = light;
    ctx.fillRect(0, 0, w, h);
    Kit.grain(ctx, w, h, 0.04, 'plinth-field');

    // The plinth's shadow, then its body, then the bevel that catches the light.
    var s = b.h * 0.05;
    ctx.fillStyle = 'rgba(0,0,0,0.45)';
    for (var i = 6; i >= 1; i--) {
      ctx.globalAlpha = 0.12;
      Kit.roundRect(ctx, b.x - i * 2 + s * 0.4, b.y - i * 2 + s, b.w + i * 4, b.h + i * 4, b.r + i * 2);
      ctx.fill();
    }
    ctx.globalAlpha = 1;
    Kit.roundRect(ctx, b.x, b.y, b.w, b.h, b.r);
    wood(ctx, b.x, b.y, b.w, b.h, look.woodTone, 'plinth-wood');
    ctx.lineWidth = Math.max(1.5, b.h * 0.006);
    ctx.strokeStyle = 'rgba(255,240,220,0.22)';
    Kit.roundRect(ctx, b.x + ctx.lineWidth, b.y + ctx.lineWidth, b.w - ctx.lineWidth * 2, b.h - ctx.lineWidth * 2, b.r);
    ctx.stroke();
    ctx.strokeStyle = 'rgba(0,0,0,0.5)';
    Kit.roundRect(ctx, b.x, b.y, b.w, b.h, b.r);
    ctx.stroke();

    // The speed knob and the lamp's bezel.
    var k = look.knob;
    var kg = ctx.createRadialGradient(k[0] - k[2] * 0.3, k[1] - k[2] * 0.3, 0, k[0], k[1], k[2]);
    kg.addColorStop(0, '#e8e9ec');
    kg.addColorStop(1, '#6d7076');
    ctx.fillStyle = 'rgba(0,0,0,0.4)';
    ctx.beginPath(); ctx.arc(k[0] + k[2] * 0.12, k[1] + k[2] * 0.18, k[2], 0, Math.PI * 2); ctx.fill();
    ctx.fillStyle = kg;
    ctx.beginPath(); ctx.arc(k[0], k[1], k[2], 0, Math.PI * 2); ctx.fill();
    ctx.fillStyle = '#2a2b2e';
    ctx.fillRect(k[0] - k[2] * 0.06, k[1] - k[2] * 0.9, k[2] * 0.12, k[2] * 0.5);
    ctx.font = Kit.font(600, k[2] * 0.42, Kit.fonts.sans);
    ctx.fillStyle = 'rgba(245,238,228,0.75)';
    ctx.textAlign = 'center';
    ctx.fillText('33', k[0] - k[2] * 1.6, k[1] + k[2] * 0.15);
    ctx.fillText('45', k[0] + k[2] * 1.6, k[1] + k[2] * 0.15);
    var l = look.lamp;
    ctx.fillStyle = '#151515';
    ctx.beginPath(); ctx.arc(l[0], l[1], l[2] * 1.5, 0, Math.PI * 2); ctx.fill();
    ctx.fillStyle = '#3a1d12';
    ctx.beginPath(); ctx.arc(l[0], l[1], l[2], 0, Math.PI * 2); ctx.fill();

    // The engraved plate with the song.
    var song = look.song, plate = look.plate;
    var pg = ctx.createLinearGradient(plate.x, plate.y, plate.x, plate.y + plate.h);
    pg.addColorStop(0, '#d9d2c4');
    pg.addColorStop(1, '#a99f8c');
    ctx.fillStyle = 'rgba(0,0,0,0.35)';
    Kit.roundRect(ctx, plate.x + 1, plate.y + 2, plate.w, plate.h, plate.h * 0.12);
    ctx.fill();
    ctx.fillStyle = pg;
    Kit.roundRect(ctx, plate.x, plate.y, plate.w, plate.h, plate.h * 0.12);
    ctx.fill();
    ctx.textAlign = 'left';
    var pad = plate.h * 0.2;
    ctx.fillStyle = '#1c1a17';
    ctx.font = Kit.font(600, plate.h * 0.3, Kit.fonts.serif);
    Kit.text(ctx, song.title || 'Rudodor', plate.x + pad, plate.y + plate.h * 0.45, plate.w - pad * 2);
    ctx.fillStyle = '#3b362e';
    ctx.font = Kit.font(400, plate.h * 0.2, Kit.fonts.sans);
    Kit.spaced(ctx, Kit.fit(ctx, (song.artist || 'Nothing playing').toUpperCase(), plate.w * 0.7), plate.x + pad, plate.y + plate.h * 0.78, plate.h * 0.02);
  }

  function drawLamp(ctx, w, h) {
    var c = w / 2;
    var g = ctx.createRadialGradient(c, c, 0, c, c, c);
    g.addColorStop(0, 'rgba(255,214,150,1)');
    g.addColorStop(0.18, 'rgba(255,140,60,1)');
    g.addColorStop(0.3, 'rgba(255,110,40,0.45)');
    g.addColorStop(1, 'rgba(255,90,30,0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var bh = Math.min(area.h * 0.78, area.w * 0.62 / 1.3);
    var bw = bh * 1.3;
    var b = { x: r2(area.x + (area.w - bw) / 2), y: r2(area.y + (area.h - bh) / 2), w: r2(bw), h: r2(bh), r: r2(bh * 0.035) };
    var D = r2(bh * 0.7);
    var centre = [r2(b.x + bh * 0.5), r2(b.y + bh * 0.45)];
    look.plinth = b;
    look.woodTone = Kit.blend('#4a2f1f', look.palette.dark, 0.25);
    look.knob = [b.x + b.w * 0.86, b.y + b.h * 0.84, bh * 0.035];
    var lampR = r2(bh * 0.012);
    look.lamp = [r2(b.x + b.w * 0.86), r2(b.y + b.h * 0.72), lampR];
    // The plate keeps a readable size when the plinth is small (a tall display).
    var plateH = Math.max(bh * 0.085, Math.min(area.w, area.h) * 0.05);
    look.plate = { x: b.x + bh * 0.05, y: b.y + bh * 0.96 - plateH, w: Math.min(b.w * 0.6, Math.max(b.w * 0.34, plateH * 5)), h: plateH };
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, pivot: [b.x + b.w * 0.8, b.y + b.h * 0.16], armLength: D * 0.86,
      platter: ['#2f3034', '#232427', '#6a6c72'], progress: input.progress, playing: look.playing, rest: 0
    });
    var glow = r2(lampR * 8);
    var layers = [Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); })]
      .concat(deck.layers)
      .concat([{
        name: 'lamp',
        rect: [r2(look.lamp[0] - glow / 2), r2(look.lamp[1] - glow / 2), glow, glow],
        key: 'lamp:' + glow + ':' + (input.scale || 1),
        manifest: { blend: 'screen', pause: [1, 0.08, 0.6, 0.3] },
        draw: drawLamp,
        pose: function (canvas) { canvas.style.opacity = look.playing ? '1' : '0.08'; }
      }]);
    var parts = [
      { part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] },
      { part: 'turntable', editable: true, points: [[b.x, b.y], [b.x + b.w, b.y], [b.x + b.w, b.y + b.h], [b.x, b.y + b.h]] }
    ].concat(deck.parts.filter(function (p) { return p.part !== 'turntable'; }));
    return { layers: layers, parts: parts };
  }

  RudodorScenes.add('plinth', { compose: compose });
})();
