// "In the Groove": close in on the record, the stylus riding the groove, the vinyl filling the page
// and running off its edges; a lamp's glint on the grooves and the song set small in the corner.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function drawBase(ctx, w, h, look) {
    var p = look.palette, a = look.area;
    // The platter's mat shows only at the far corner, in the cover's darkest colour.
    ctx.fillStyle = Kit.blend(p.dark, '#050505', 0.6);
    ctx.fillRect(0, 0, w, h);
    var g = ctx.createRadialGradient(0, 0, 0, 0, 0, Math.hypot(w, h) * 0.6);
    g.addColorStop(0, Kit.rgba(Kit.blend(p.list[2], '#ffffff', 0.1), 0.35));
    g.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    Kit.grain(ctx, w, h, 0.06, 'groove-mat');
    var song = look.song;
    if (!song.title) return;
    var size = Math.max(13, a.h * 0.034);
    var x0 = a.x + a.w * 0.045, y0 = a.y + a.h * 0.09;
    var box = [x0, y0 - size, a.w * 0.4, size * 3];
    var ink = Kit.ink(ctx, box, p.light, 8);
    ctx.textAlign = 'left';
    ctx.fillStyle = ink;
    ctx.font = Kit.font(600, size, Kit.fonts.display);
    Kit.text(ctx, song.title, x0, y0, a.w * 0.36);
    ctx.fillStyle = Kit.rgba(ink, 0.8);
    ctx.font = Kit.font(400, size * 0.62, Kit.fonts.sans);
    var line = [song.artist, song.side && song.trackNumber ? 'Side ' + song.side + ', track ' + song.trackNumber : ''].filter(Boolean).join('  ·  ');
    Kit.text(ctx, line, x0, y0 + size * 1.1, a.w * 0.36);
  }

  // The lamp's glint: a streak across the grooves, still while the record turns beneath it.
  function drawGlint(ctx, w, h, look) {
    var c = [look.centre[0] - look.rect[0], look.centre[1] - look.rect[1]];
    var R = look.diameter / 2;
    ctx.save();
    ctx.beginPath();
    ctx.arc(c[0], c[1], R, 0, Math.PI * 2);
    ctx.arc(c[0], c[1], R * 0.35, 0, Math.PI * 2, true);
    ctx.clip();
    ctx.translate(c[0], c[1]);
    ctx.rotate(-2.45);
    var g = ctx.createLinearGradient(0, -R * 0.09, 0, R * 0.09);
    g.addColorStop(0, 'rgba(255,235,210,0)');
    g.addColorStop(0.5, 'rgba(255,235,210,0.16)');
    g.addColorStop(1, 'rgba(255,235,210,0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, -R * 0.09, R, R * 0.18);
    ctx.restore();
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    // The record runs off the page: only its upper left quarter, label and all, shows.
    var D = r2(Math.max(area.h * 1.9, area.w * 1.15));
    var centre = [r2(area.x + area.w * 0.83), r2(area.y + area.h * 0.88)];
    look.centre = centre; look.diameter = D; look.area = area;
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, platter: false, pivot: [centre[0] + D * 0.42, centre[1] - D * 0.62], armLength: D * 0.86,
      progress: input.progress, playing: look.playing, rest: 14
    });
    var glintRect = [0, 0, W, H];
    look.rect = glintRect;
    var glint = {
      name: 'glint',
      rect: glintRect,
      key: 'glint:' + Kit.digest([W, H, input.scale || 1, centre.join(), D].join('|')),
      manifest: { blend: 'screen' },
      draw: function (ctx, w, h) { drawGlint(ctx, w, h, look); }
    };
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }].concat(deck.parts);
    var layers = [Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); })].concat(deck.layers);
    layers.splice(layers.length - 1, 0, glint);
    return { layers: layers, parts: parts };
  }

  RudodorScenes.add('groove', { compose: compose });
})();
