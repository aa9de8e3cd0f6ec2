// "Diagram": the turntable as a drafting sheet: white line work on paper of the cover's darkest
// colour, dimensions and callouts, and the song in the title block at the lower right.
(function () {
  'use strict';
  var Kit = RudodorKit;

  function sheetColour(p) { return Kit.blend(Kit.blend(p.dark, '#143a6b', 0.55), '#000000', 0.15); }

  function line(ctx, x0, y0, x1, y1) { ctx.beginPath(); ctx.moveTo(x0, y0); ctx.lineTo(x1, y1); ctx.stroke(); }

  function arrow(ctx, x, y, angle, size) {
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.lineTo(x - Math.cos(angle - 0.35) * size, y - Math.sin(angle - 0.35) * size);
    ctx.lineTo(x - Math.cos(angle + 0.35) * size, y - Math.sin(angle + 0.35) * size);
    ctx.closePath();
    ctx.fill();
  }

  function drawBase(ctx, w, h, look) {
    var p = look.palette, a = look.area, c = look.centre, D = look.diameter, u = look.unit;
    var paper = sheetColour(p);
    ctx.fillStyle = paper;
    ctx.fillRect(0, 0, w, h);
    // The grid, fine and coarse.
    ctx.strokeStyle = 'rgba(255,255,255,0.05)';
    ctx.lineWidth = 1;
    var step = u * 1.2;
    for (var x = a.x % step; x < w; x += step) line(ctx, x, 0, x, h);
    for (var y = a.y % step; y < h; y += step) line(ctx, 0, y, w, y);
    ctx.strokeStyle = 'rgba(255,255,255,0.09)';
    for (x = a.x % (step * 5); x < w; x += step * 5) line(ctx, x, 0, x, h);
    for (y = a.y % (step * 5); y < h; y += step * 5) line(ctx, 0, y, w, y);
    Kit.vignette(ctx, w, h, 0.3);
    var ink = 'rgba(236,242,250,0.9)', faint = 'rgba(236,242,250,0.45)';
    // The sheet's border.
    ctx.strokeStyle = ink;
    ctx.lineWidth = 1.5;
    ctx.strokeRect(a.x + u, a.y + u, a.w - u * 2, a.h - u * 2);
    // The plinth and the platter in outline.
    var b = look.plinth;
    ctx.lineWidth = 1.4;
    Kit.roundRect(ctx, b.x, b.y, b.w, b.h, u * 0.6);
    ctx.stroke();
    ctx.strokeStyle = faint;
    ctx.setLineDash([u * 0.5, u * 0.3]);
    ctx.beginPath(); ctx.arc(c[0], c[1], D * 0.56, 0, Math.PI * 2); ctx.stroke();
    ctx.setLineDash([u * 1.2, u * 0.3, u * 0.2, u * 0.3]);
    line(ctx, c[0] - D * 0.62, c[1], c[0] + D * 0.62, c[1]);
    line(ctx, c[0], c[1] - D * 0.62, c[0], c[1] + D * 0.62);
    ctx.setLineDash([]);
    // Dimension: the record's diameter below the plinth.
    ctx.strokeStyle = ink;
    ctx.fillStyle = ink;
    ctx.lineWidth = 1;
    var dy = b.y + b.h + u * 1.4;
    line(ctx, c[0] - D / 2, b.y + b.h + u * 0.3, c[0] - D / 2, dy + u * 0.4);
    line(ctx, c[0] + D / 2, b.y + b.h + u * 0.3, c[0] + D / 2, dy + u * 0.4);
    line(ctx, c[0] - D / 2, dy, c[0] + D / 2, dy);
    arrow(ctx, c[0] - D / 2, dy, Math.PI, u * 0.5);
    arrow(ctx, c[0] + D / 2, dy, 0, u * 0.5);
    ctx.font = Kit.font(500, u * 0.62, Kit.fonts.mono);
    ctx.textAlign = 'center';
    ctx.fillStyle = paper;
    ctx.fillRect(c[0] - u * 3.2, dy - u * 0.5, u * 6.4, u);
    ctx.fillStyle = ink;
    ctx.fillText('Ø 302 mm', c[0], dy + u * 0.22);
    // Callouts.
    var callouts = look.callouts;
    ctx.textAlign = 'left';
    callouts.forEach(function (k, i) {
      ctx.strokeStyle = faint;
      line(ctx, k.from[0], k.from[1], k.to[0], k.to[1]);
      ctx.fillStyle = ink;
      ctx.beginPath(); ctx.arc(k.from[0], k.from[1], 2, 0, Math.PI * 2); ctx.fill();
      ctx.strokeStyle = ink;
      ctx.beginPath(); ctx.arc(k.to[0], k.to[1], u * 0.55, 0, Math.PI * 2); ctx.stroke();
      ctx.font = Kit.font(600, u * 0.6, Kit.fonts.mono);
      ctx.textAlign = 'center';
      ctx.fillText(String(i + 1), k.to[0], k.to[1] + u * 0.21);
      ctx.textAlign = 'left';
    });
    // The legend and the title block.
    var t = look.block, song = look.song;
    ctx.strokeStyle = ink;
    ctx.lineWidth = 1.2;
    ctx.strokeRect(t.x, t.y, t.w, t.h);
    var rowH = t.h / 5;
    for (var r = 1; r < 5; r++) line(ctx, t.x, t.y + rowH * r, t.x + t.w, t.y + rowH * r);
    line(ctx, t.x + t.w * 0.26, t.y + rowH, t.x + t.w * 0.26, t.y + t.h);
    ctx.fillStyle = ink;
    ctx.font = Kit.font(700, rowH * 0.42, Kit.fonts.mono);
    Kit.text(ctx, (song.title || 'Rudodor').toUpperCase(), t.x + u * 0.5, t.y + rowH * 0.66, t.w - u);
    var rows = [
      ['ARTIST', song.artist], ['ALBUM', song.album],
      ['SIDE / NO.', [song.side, song.trackNumber || ''].filter(Boolean).join(' / ')], ['YEAR', song.year]
    ];
    rows.forEach(function (row, i) {
      var ry = t.y + rowH * (i + 1) + rowH * 0.64;
      ctx.fillStyle = faint;
      ctx.font = Kit.font(500, rowH * 0.3, Kit.fonts.mono);
      Kit.text(ctx, row[0], t.x + u * 0.5, ry, t.w * 0.26 - u);
      ctx.fillStyle = ink;
      ctx.font = Kit.font(500, rowH * 0.36, Kit.fonts.mono);
      Kit.text(ctx, row[1] || '—', t.x + t.w * 0.26 + u * 0.5, ry, t.w * 0.74 - u);
    });
    var legend = ['PLATTER', 'RECORD, 33⅓ RPM', 'TONEARM', 'COUNTERWEIGHT'];
    ctx.font = Kit.font(500, u * 0.55, Kit.fonts.mono);
    legend.forEach(function (name, i) {
      ctx.fillStyle = faint;
      ctx.fillText((i + 1) + '  ' + name, t.x, t.y - u * 0.9 - (legend.length - 1 - i) * u * 0.95);
    });
  }

  // Line work of the record: the rim, the run-out, a few bands between songs.
  function drawRecord(ctx, w, scale) {
    var c = w / 2, r = w / 2 - 1;
    ctx.fillStyle = 'rgba(255,255,255,0.04)';
    ctx.beginPath(); ctx.arc(c, c, r, 0, Math.PI * 2); ctx.fill();
    ctx.strokeStyle = 'rgba(236,242,250,0.9)';
    ctx.lineWidth = 1.4;
    ctx.beginPath(); ctx.arc(c, c, r, 0, Math.PI * 2); ctx.stroke();
    ctx.strokeStyle = 'rgba(236,242,250,0.22)';
    ctx.lineWidth = 1 / scale;
    for (var f = 0.38; f < 0.97; f += Math.max(0.012, 4 / (r * scale))) {
      ctx.beginPath(); ctx.arc(c, c, r * f, 0, Math.PI * 2); ctx.stroke();
    }
    ctx.strokeStyle = 'rgba(236,242,250,0.6)';
    ctx.lineWidth = 1;
    [0.52, 0.66, 0.8].forEach(function (f) { ctx.beginPath(); ctx.arc(c, c, r * f, 0, Math.PI * 2); ctx.stroke(); });
    // A tick at the rim so that the turning shows.
    ctx.beginPath(); ctx.moveTo(c, c - r); ctx.lineTo(c, c - r * 0.94); ctx.stroke();
  }

  function drawArm(ctx, arm) {
    var p = arm.pivotIn, len = arm.armLength, d = arm.diameter;
    ctx.strokeStyle = 'rgba(236,242,250,0.95)';
    ctx.fillStyle = 'rgba(236,242,250,0.08)';
    ctx.lineWidth = 1.4;
    Kit.roundRect(ctx, p[0] - d * 0.045, p[1] - d * 0.17, d * 0.09, d * 0.1, d * 0.015);
    ctx.fill(); ctx.stroke();
    ctx.beginPath();
    ctx.moveTo(p[0] - d * 0.008, p[1] - d * 0.07);
    ctx.lineTo(p[0] - d * 0.008, p[1] + len * 0.86);
    ctx.moveTo(p[0] + d * 0.008, p[1] - d * 0.07);
    ctx.lineTo(p[0] + d * 0.008, p[1] + len * 0.86);
    ctx.stroke();
    ctx.save();
    ctx.translate(p[0], p[1] + len * 0.86);
    ctx.rotate(22 * Math.PI / 180);
    Kit.roundRect(ctx, -d * 0.025, 0, d * 0.05, len * 0.16, d * 0.008);
    ctx.fill(); ctx.stroke();
    ctx.restore();
    ctx.beginPath(); ctx.arc(p[0], p[1], d * 0.055, 0, Math.PI * 2); ctx.fill(); ctx.stroke();
    ctx.beginPath(); ctx.arc(p[0], p[1], d * 0.016, 0, Math.PI * 2); ctx.stroke();
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var u = Math.max(10, Math.min(area.w, area.h * 1.6) * 0.018);
    var D = r2(Math.min(area.h * 0.56, area.w * 0.34));
    var centre = [r2(area.x + area.w * 0.34), r2(area.y + area.h * 0.45)];
    look.centre = centre; look.diameter = D; look.area = area; look.unit = u;
    look.plinth = { x: centre[0] - D * 0.68, y: centre[1] - D * 0.66, w: D * 1.63, h: D * 1.32 };
    var pivot = [centre[0] + D * 0.7, centre[1] - D * 0.4];
    // The tonearm's leader ends on the bearing it turns about, the one place the arm covers in every
    // pose; the paper under the arm at rest is empty while it plays.
    var armBubble = [pivot[0] + D * 0.3, pivot[1] + D * 0.5];
    var towards = Math.atan2(armBubble[1] - pivot[1], armBubble[0] - pivot[0]);
    look.callouts = [
      { from: [centre[0] - D * 0.53, centre[1] + D * 0.15], to: [centre[0] - D * 0.82, centre[1] + D * 0.3] },
      { from: [centre[0] - D * 0.3, centre[1] - D * 0.3], to: [centre[0] - D * 0.82, centre[1] - D * 0.45] },
      { from: [pivot[0] + Math.cos(towards) * D * 0.04, pivot[1] + Math.sin(towards) * D * 0.04], to: armBubble },
      { from: [pivot[0] + D * 0.045, pivot[1] - D * 0.12], to: [pivot[0] + D * 0.3, pivot[1] - D * 0.2] }
    ];
    // A tall sheet gives the title block the width it lacks beside the drawing.
    var tall = area.h > area.w;
    var bw = tall ? area.w * 0.6 : Math.min(area.w * 0.27, u * 20), bh = u * (tall ? 11 : 7.5);
    look.block = { x: area.x + area.w - u * 2 - bw, y: area.y + area.h - u * 2 - bh, w: bw, h: bh };
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, platter: false, pivot: pivot, armLength: D * 0.86, style: 'diagram',
      progress: input.progress, playing: look.playing, drawRecord: drawRecord, drawArm: drawArm,
      drawLabel: function (ctx, w) {
        Kit.drawLabel(ctx, w, look);
        ctx.strokeStyle = 'rgba(236,242,250,0.9)';
        ctx.lineWidth = 1.2;
        ctx.beginPath(); ctx.arc(w / 2, w / 2, w / 2 - 1, 0, Math.PI * 2); ctx.stroke();
      }
    });
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }].concat(deck.parts);
    return { layers: [Kit.backdrop('base', input, look, function (ctx, w, h) { drawBase(ctx, w, h, look); })].concat(deck.layers), parts: parts };
  }

  RudodorScenes.add('diagram', { compose: compose });
})();
