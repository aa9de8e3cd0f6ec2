// "After Hours": the deck late at night in a dark room, one warm lamp at the upper left, the city's
// lights out of focus behind, the song set large in the cover's liveliest colour. The lamp's glow dims
// while the music is paused.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function drawBase(ctx, w, h, look) {
    var p = look.palette, a = look.area;
    var night = Kit.blend(p.dark, '#07070b', 0.7);
    ctx.fillStyle = night;
    ctx.fillRect(0, 0, w, h);
    // Out-of-focus lights beyond the window: soft discs in the cover's colours, dim.
    var rnd = Kit.random('afterhours' + p.key);
    var tints = [p.accent, p.list[2], p.light, '#ffb36b'];
    for (var i = 0; i < 26; i++) {
      var x = w * rnd(), y = h * (0.08 + 0.5 * rnd()), r = Math.min(w, h) * (0.015 + 0.05 * rnd());
      var c = tints[i % tints.length];
      var g = ctx.createRadialGradient(x, y, r * 0.2, x, y, r);
      g.addColorStop(0, Kit.rgba(c, 0.16 + 0.12 * rnd()));
      g.addColorStop(0.8, Kit.rgba(c, 0.08));
      g.addColorStop(1, Kit.rgba(c, 0));
      ctx.fillStyle = g;
      ctx.beginPath(); ctx.arc(x, y, r, 0, Math.PI * 2); ctx.fill();
    }
    // The table top: a dark surface catching a little light along its far edge.
    var top = look.tableTop;
    var t = ctx.createLinearGradient(0, top, 0, h);
    t.addColorStop(0, Kit.blend(night, '#3a2a20', 0.6));
    t.addColorStop(0.04, Kit.blend(night, '#1a130f', 0.5));
    t.addColorStop(1, '#050404');
    ctx.fillStyle = t;
    ctx.fillRect(0, top, w, h - top);
    ctx.fillStyle = 'rgba(255,200,150,0.18)';
    ctx.fillRect(0, top, w, Math.max(1, h * 0.002));
    Kit.grain(ctx, w, h, 0.05, 'afterhours-grain');

    var song = look.song;
    if (!song.title && !song.artist) return;
    var size = Math.max(16, a.h * 0.075);
    var x0 = a.x + a.w * 0.06, y0 = a.y + a.h * 0.2;
    var width = look.textWidth;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    var glow = Kit.ink(ctx, [x0, y0 - size, width, size * 1.3], Kit.blend(p.accent, '#ffffff', 0.2), 8);
    ctx.shadowColor = Kit.rgba(glow, 0.45);
    ctx.shadowBlur = size * 0.35;
    ctx.fillStyle = glow;
    ctx.font = Kit.font(300, size, Kit.fonts.display);
    Kit.text(ctx, song.title, x0, y0, width);
    ctx.shadowBlur = 0;
    ctx.fillStyle = Kit.readable('#d8cfc4', night, 9);
    ctx.font = Kit.font(500, size * 0.3, Kit.fonts.sans);
    Kit.spaced(ctx, Kit.fit(ctx, song.artist.toUpperCase(), width * 0.8), x0 + size * 0.04, y0 + size * 0.62, size * 0.04);
    if (song.album) {
      ctx.fillStyle = Kit.readable('#9a9088', night, 5);
      ctx.font = Kit.font(400, size * 0.26, Kit.fonts.serif, 'italic');
      Kit.text(ctx, song.album, x0 + size * 0.04, y0 + size * 1.05, width);
    }
  }

  // The lamp's light: a warm pool from the upper left across the deck, added onto what is beneath.
  function drawGlow(ctx, w, h, look) {
    var lx = w * 0.08, ly = -h * 0.1;
    var g = ctx.createRadialGradient(lx, ly, 0, lx, ly, Math.hypot(w, h) * 0.85);
    g.addColorStop(0, 'rgba(255,190,120,0.42)');
    g.addColorStop(0.35, 'rgba(230,140,70,0.12)');
    g.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    var c = look.centre, D = look.diameter;
    var pool = ctx.createRadialGradient(c[0] - D * 0.2, c[1] - D * 0.2, 0, c[0], c[1], D * 0.95);
    pool.addColorStop(0, 'rgba(255,170,100,0.08)');
    pool.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = pool;
    ctx.fillRect(0, 0, w, h);
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var D = r2(Math.max(40, Math.min(area.h * 0.6, area.w * 0.4)));
    var centre = [r2(area.x + area.w * 0.66), r2(area.y + area.h * 0.58)];
    look.centre = centre; look.diameter = D; look.area = area;
    look.tableTop = area.y + area.h * 0.5;
    look.textWidth = Math.max(80, centre[0] - D * 0.65 - area.x - area.w * 0.1);
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, pivot: [centre[0] + D * 0.66, centre[1] - D * 0.38], armLength: D * 0.86,
      platter: ['#1d1b1a', '#141312', '#3c3733'], finish: 'black', progress: input.progress, playing: look.playing
    });
    var glow = {
      name: 'glow',
      rect: [0, 0, W, H],
      key: 'glow:' + Kit.digest([W, H, input.scale || 1, centre.join(), D].join('|')),
      manifest: { blend: 'screen', pause: [1, 0.45, 1.5, 0.8] },
      draw: function (ctx, w, h) { drawGlow(ctx, w, h, look); },
      pose: function (canvas) { canvas.style.opacity = look.playing ? '1' : '0.45'; }
    };
    var base = Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); });
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }].concat(deck.parts);
    return { layers: [base].concat(deck.layers).concat([glow]), parts: parts };
  }

  RudodorScenes.add('afterhours', { compose: compose });
})();
