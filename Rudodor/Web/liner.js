// "Liner Notes": the record half out of its sleeve on the left, and on the right the back of the
// jacket: the album, the artist, the year and the side, and the tracks with the one playing marked.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function drawBase(ctx, w, h, look) {
    var p = look.palette, song = look.song;
    // Uncoated stock tinted by the cover's lightest colour.
    var paper = Kit.blend('#efe8da', p.light, 0.18);
    ctx.fillStyle = paper;
    ctx.fillRect(0, 0, w, h);
    var g = ctx.createLinearGradient(0, 0, w, h);
    g.addColorStop(0, 'rgba(255,255,255,0.25)');
    g.addColorStop(1, 'rgba(0,0,0,0.10)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    Kit.grain(ctx, w, h, 0.07, 'liner-paper');

    // The sleeve the record slides out of: the cover, with a shadow.
    var s = look.sleeve;
    ctx.fillStyle = 'rgba(40,30,20,0.28)';
    ctx.fillRect(s.x + s.size * 0.012, s.y + s.size * 0.018, s.size, s.size);
    if (look.cover) {
      ctx.drawImage(look.cover, s.x, s.y, s.size, s.size);
    } else {
      var cg = ctx.createLinearGradient(s.x, s.y, s.x + s.size, s.y + s.size);
      cg.addColorStop(0, p.list[0]);
      cg.addColorStop(1, p.list[1]);
      ctx.fillStyle = cg;
      ctx.fillRect(s.x, s.y, s.size, s.size);
    }
    ctx.fillStyle = 'rgba(255,255,255,0.10)';
    ctx.fillRect(s.x, s.y, s.size * 0.02, s.size);

    // The notes column.
    var col = look.column, ink = Kit.readable(p.dark, paper, 10), soft = Kit.readable(Kit.blend(p.dark, paper, 0.35), paper, 5.5);
    var accent = Kit.readable(p.accent, paper, 4.5);
    var y = col.y, unit = col.unit;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillStyle = accent;
    ctx.font = Kit.font(600, unit * 0.62, Kit.fonts.sans);
    var meta = [song.side ? 'SIDE ' + song.side : '', song.year].filter(Boolean).join('   ·   ');
    Kit.spaced(ctx, meta || 'LINER NOTES', col.x, y + unit * 0.6, unit * 0.12);
    y += unit * 2.2;
    ctx.fillStyle = ink;
    ctx.font = Kit.font(400, unit * 2.0, Kit.fonts.serif);
    Kit.text(ctx, song.album || song.title || 'Nothing playing', col.x, y, col.w);
    y += unit * 1.5;
    ctx.fillStyle = soft;
    ctx.font = Kit.font(400, unit * 1.05, Kit.fonts.serif, 'italic');
    Kit.text(ctx, song.artist, col.x, y, col.w);
    y += unit * 1.2;
    ctx.fillStyle = Kit.rgba(ink, 0.25);
    ctx.fillRect(col.x, y, col.w, Math.max(1, unit * 0.05));
    y += unit * 1.7;

    var tracks = song.tracks.length ? song.tracks : (song.title ? [song.title] : []);
    var current = song.tracks.length ? song.trackNumber : (song.title ? 1 : 0);
    var rows = Math.max(1, tracks.length);
    var room = col.y + col.h - y;
    var lineH = Math.min(unit * 1.55, room / rows);
    var size = Math.max(9, Math.min(unit * 0.9, lineH * 0.62));
    var half = Math.floor((tracks.length + 1) / 2);
    tracks.forEach(function (name, i) {
      var row = y + lineH * i + (song.tracks.length > 1 && i >= half ? lineH * 0.5 : 0);
      if (song.tracks.length > 1 && i === half) {
        ctx.fillStyle = Kit.rgba(ink, 0.18);
        ctx.fillRect(col.x, row - lineH * 0.55, col.w * 0.12, Math.max(1, unit * 0.04));
      }
      var playing = i + 1 === current;
      if (playing) {
        ctx.fillStyle = Kit.rgba(p.accent, 0.16);
        Kit.roundRect(ctx, col.x - unit * 0.5, row - size * 1.05, col.w + unit, size * 1.5, size * 0.3);
        ctx.fill();
      }
      ctx.fillStyle = playing ? accent : soft;
      ctx.font = Kit.font(600, size * 0.8, Kit.fonts.mono);
      ctx.fillText(String(i + 1).padStart(2, '0'), col.x, row);
      ctx.fillStyle = playing ? ink : Kit.readable(Kit.blend(ink, paper, 0.15), paper, 7);
      ctx.font = Kit.font(playing ? 600 : 400, size, Kit.fonts.serif);
      var length = Kit.minutes(song.lengths[i]);
      var lengthW = length ? ctx.measureText('00:00').width + unit : 0;
      Kit.text(ctx, name, col.x + unit * 1.8, row, col.w - unit * 1.8 - lengthW);
      if (length) {
        ctx.textAlign = 'right';
        ctx.fillStyle = soft;
        ctx.font = Kit.font(400, size * 0.8, Kit.fonts.mono);
        ctx.fillText(length, col.x + col.w, row);
        ctx.textAlign = 'left';
      }
    });
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var tall = area.h > area.w * 1.05;
    // Side by side on a wide page; on a tall one the record above and the notes beneath.
    var size = r2(tall ? Math.min(area.w * 0.52, area.h * 0.34) : Math.min(area.h * 0.62, area.w * 0.3));
    var D = r2(size * 0.96);
    var sleeve = tall
      ? { x: r2(area.x + area.w * 0.08), y: r2(area.y + area.h * 0.07), size: size }
      : { x: r2(area.x + area.w * 0.06), y: r2(area.y + (area.h - size) / 2), size: size };
    var centre = [r2(sleeve.x + size * 0.86), r2(sleeve.y + size / 2)];
    look.sleeve = sleeve;
    if (tall) {
      look.column = {
        x: area.x + area.w * 0.1, y: sleeve.y + size + area.h * 0.06, w: area.w * 0.8, h: area.y + area.h * 0.94 - (sleeve.y + size + area.h * 0.06),
        unit: Math.max(10, area.w * 0.032)
      };
    } else {
      var left = centre[0] + D * 0.62;
      look.column = {
        x: left + area.w * 0.04, y: area.y + area.h * 0.14, w: area.x + area.w * 0.94 - left - area.w * 0.04, h: area.h * 0.74,
        unit: Math.max(10, Math.min(area.h, area.w * 0.7) * 0.024)
      };
    }
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, platter: false,
      pivot: [centre[0] + D * 0.52, centre[1] - D * 0.5], armLength: D * 0.8, progress: input.progress, playing: look.playing
    });
    var parts = [
      { part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] },
      { part: 'sleeve', editable: false, points: [[sleeve.x, sleeve.y], [sleeve.x + size, sleeve.y], [sleeve.x + size, sleeve.y + size], [sleeve.x, sleeve.y + size]] }
    ].concat(deck.parts);
    // The sleeve on the paper shows the cover, or the colours' gradient while there is none.
    var base = Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); }, look.coverKey);
    return { layers: [base].concat(deck.layers), parts: parts };
  }

  RudodorScenes.add('liner', { compose: compose });
})();
