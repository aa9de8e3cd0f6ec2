// "Color Field, whole record": the record alone, whole and large, floating over a soft field of every
// colour of the cover, the song set beneath it.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function drawBase(ctx, w, h, look) {
    var p = look.palette, c = look.centre, D = look.diameter;
    var g = ctx.createLinearGradient(0, 0, w * 0.3, h);
    g.addColorStop(0, Kit.blend(p.list[0], '#000000', 0.1));
    g.addColorStop(1, Kit.blend(p.list[1], '#000000', 0.3));
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    // Soft pools of the other colours, as if the cover were out of focus behind the record.
    var rnd = Kit.random(p.key);
    var pools = [p.list[2], p.accent, p.list[1], p.light];
    pools.forEach(function (color, i) {
      var x = w * (0.15 + 0.7 * rnd()), y = h * (0.15 + 0.7 * rnd()), r = Math.max(w, h) * (0.35 + 0.25 * rnd());
      var pool = ctx.createRadialGradient(x, y, 0, x, y, r);
      pool.addColorStop(0, Kit.rgba(color, i === 0 ? 0.55 : 0.35));
      pool.addColorStop(1, Kit.rgba(color, 0));
      ctx.fillStyle = pool;
      ctx.fillRect(x - r, y - r, r * 2, r * 2);
    });
    Kit.vignette(ctx, w, h, 0.4, 0.3);
    // The record's shadow on the field, lower than the record as if it floated a little above it.
    var s = ctx.createRadialGradient(c[0], c[1] + D * 0.04, D * 0.42, c[0], c[1] + D * 0.04, D * 0.58);
    s.addColorStop(0, 'rgba(0,0,0,0.55)');
    s.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = s;
    ctx.fillRect(c[0] - D * 0.6, c[1] - D * 0.56, D * 1.2, D * 1.2);
    Kit.grain(ctx, w, h, 0.05, p.key);

    var song = look.song;
    if (!song.title && !song.artist) return;
    var size = Math.max(13, look.area.h * 0.03);
    var y = c[1] + D / 2 + (look.area.y + look.area.h - (c[1] + D / 2)) * 0.5;
    var box = [c[0] - look.area.w * 0.35, y - size, look.area.w * 0.7, size * 2.2];
    ctx.save();
    var ink = Kit.useInk(ctx, box, p.light, 7, size);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'alphabetic';
    ctx.font = Kit.font(600, size, Kit.fonts.display);
    Kit.text(ctx, song.title, c[0], y, look.area.w * 0.7);
    ctx.fillStyle = Kit.rgba(ink, 0.85);
    ctx.font = Kit.font(400, size * 0.7, Kit.fonts.sans);
    var by = song.album ? song.artist + '  ·  ' + song.album : song.artist;
    Kit.text(ctx, by, c[0], y + size * 1.25, look.area.w * 0.7);
    ctx.restore();
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var D = r2(Math.max(40, Math.min(area.h * 0.72, area.w * 0.58)));
    var centre = [r2(area.x + area.w / 2), r2(area.y + area.h * 0.45)];
    look.centre = centre; look.diameter = D; look.area = area;
    // No arm: the whole record shows. The arm is still described, resting away off the page's edge,
    // so that the deck keeps its place in the stack.
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, platter: false,
      pivot: [centre[0] + D * 0.64, centre[1] - D * 0.4], progress: input.progress, playing: look.playing
    });
    var layers = [Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); })]
      .concat(deck.layers.filter(function (l) { return l.name !== 'arm'; }));
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }]
      .concat(deck.parts.filter(function (p) { return p.part !== 'arm'; }));
    return { layers: layers, parts: parts };
  }

  RudodorScenes.add('colorwhole', { compose: compose });
})();
