// "Color Field": the record on its platter over a field of the cover's colours, the tonearm beside it
// and the song's title in a corner.
(function () {
  'use strict';

  var Kit = RudodorKit;

  function drawBase(ctx, w, h, look) {
    var mix = Kit.mix;
    var g = ctx.createLinearGradient(0, 0, w, h);
    g.addColorStop(0, mix(look.colors[0], '#000000', 0.15));
    g.addColorStop(1, mix(look.colors[1], '#000000', 0.35));
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    var glow = ctx.createRadialGradient(look.centre[0], look.centre[1], look.diameter * 0.2, look.centre[0], look.centre[1], look.diameter * 1.1);
    glow.addColorStop(0, Kit.rgba(Kit.blend(look.colors[2], '#ffffff', 0.1), 0.55));
    glow.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = glow;
    ctx.fillRect(0, 0, w, h);
    Kit.vignette(ctx, w, h, 0.35);
    if (!look.title && !look.artist) return;
    var size = Math.max(12, Math.round(look.diameter * 0.055));
    var x = look.area.x + look.area.w * 0.06;
    var y = look.area.y + look.area.h - look.area.h * 0.08;
    var maxWidth = look.area.w * 0.5;
    ctx.save();
    Kit.useInk(ctx, [x, y - size * 2.3, maxWidth * 0.6, size * 2.6], Kit.luminance(look.colors[0]) > 0.45 ? '#141210' : '#ffffff', 7, size);
    ctx.textBaseline = 'alphabetic';
    ctx.font = Kit.font(600, size, Kit.fonts.sans);
    Kit.text(ctx, look.title, x, y - size * 1.25, maxWidth);
    ctx.globalAlpha = 0.72;
    ctx.font = Kit.font(400, size * 0.72, Kit.fonts.sans);
    Kit.text(ctx, look.artist, x, y, maxWidth);
    ctx.restore();
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload;
    var r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var D = r2(Math.max(40, Math.min(area.h * 0.74, area.w * 0.52)));
    var centre = [r2(area.x + area.w * 0.44), r2(area.y + area.h * 0.48)];
    look.centre = centre;
    look.diameter = D;
    look.area = area;
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, pivot: [centre[0] + D * 0.64, centre[1] - D * 0.4], armLength: D * 0.86,
      platterName: 'surface', progress: input.progress, playing: look.playing
    });
    var base = Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); });
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }].concat(deck.parts);
    return { layers: [base].concat(deck.layers), parts: parts };
  }

  RudodorScenes.add('colorfield', { compose: compose });
})();
