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
  }

  // The song, set over the vinyl itself: a layer of its own above the record.
  function drawCaption(ctx, w, h, look) {
    var song = look.song, size = look.captionSize;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    ctx.shadowColor = 'rgba(0,0,0,0.6)';
    ctx.shadowBlur = size * 0.3;
    ctx.fillStyle = Kit.readable(look.palette.light, '#0c0c0d', 10);
    ctx.font = Kit.font(600, size, Kit.fonts.display);
    Kit.text(ctx, song.title, 0, size, w);
    ctx.fillStyle = Kit.rgba(Kit.readable(look.palette.light, '#0c0c0d', 8), 0.85);
    ctx.font = Kit.font(400, size * 0.62, Kit.fonts.sans);
    var line = [song.artist, song.side && song.trackNumber ? 'Side ' + song.side + ', track ' + song.trackNumber : ''].filter(Boolean).join('  ·  ');
    Kit.text(ctx, line, 0, size * 2.1, w);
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
    ctx.rotate(-0.75);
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
    // The record runs off the page: only its upper right quarter, label and all, shows, and the arm
    // comes down into it from its pivot at the top.
    var D = r2(Math.max(area.h * 1.9, area.w * 1.15));
    var centre = [r2(area.x + area.w * 0.17), r2(area.y + area.h * 0.9)];
    look.centre = centre; look.diameter = D; look.area = area;
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, platter: false, pivot: [centre[0] + D * 0.5, centre[1] - D * 0.55], armLength: D * 0.62,
      progress: input.progress, playing: look.playing
    });
    look.rect = [0, 0, W, H];
    var glint = {
      name: 'glint',
      rect: look.rect,
      key: 'glint:' + Kit.digest([W, H, input.scale || 1, centre.join(), D].join('|')),
      manifest: { blend: 'screen' },
      draw: function (ctx, w, h) { drawGlint(ctx, w, h, look); }
    };
    var base = Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); });
    base.opaque = true;
    var layers = [base].concat(deck.layers);
    layers.splice(layers.length - 1, 0, glint);
    if (look.song.title) {
      var size = r2(Math.max(13, area.h * 0.034));
      look.captionSize = size;
      var caption = [r2(area.x + area.w * 0.045), r2(area.y + area.h * 0.06), r2(area.w * 0.4), r2(size * 2.6)];
      layers.push(Kit.backdrop('caption', input, look, function (ctx, w, h) { drawCaption(ctx, w, h, look); }));
      layers[layers.length - 1].rect = caption;
    }
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }].concat(deck.parts);
    return { layers: layers, parts: parts };
  }

  RudodorScenes.add('groove', { compose: compose });
})();
