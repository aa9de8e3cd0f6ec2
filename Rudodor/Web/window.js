// "Window Light": the deck on a pale desk by a window, seen from above; the window's panes fall across
// the desk in the light of the hour: cool and long in the morning, short and white at midday, long and
// amber in the golden hour, rose at dusk, and at night only a lamp and the blue of the glass.
(function () {
  'use strict';
  var Kit = RudodorKit;

  // The bands of the local day.
  function lightAt(date) {
    var h = date.getHours() + date.getMinutes() / 60;
    if (h >= 6 && h < 10) return 'morning';
    if (h >= 10 && h < 16) return 'midday';
    if (h >= 16 && h < 19.25) return 'golden';
    if (h >= 19.25 && h < 21) return 'dusk';
    return 'night';
  }

  // Per light: the tint of the room, of the sunlit panes, the panes' slant and length, their strength.
  var lights = {
    morning: { room: '#c9ced6', sun: '#fff3da', tint: 'rgba(150,175,210,0.18)', skew: -0.55, reach: 1.25, strength: 0.36 },
    midday: { room: '#e2ddd3', sun: '#fffdf6', tint: 'rgba(0,0,0,0)', skew: -0.12, reach: 0.7, strength: 0.3 },
    golden: { room: '#c7a98a', sun: '#ffc46b', tint: 'rgba(255,150,60,0.16)', skew: 0.75, reach: 1.45, strength: 0.4 },
    dusk: { room: '#8f7b88', sun: '#ff9a8a', tint: 'rgba(120,70,140,0.22)', skew: 0.95, reach: 1.6, strength: 0.26 },
    night: { room: '#2c303c', sun: '#9fb6e8', tint: 'rgba(10,20,60,0.45)', skew: 0.2, reach: 0.9, strength: 0.12 }
  };

  function drawDesk(ctx, w, h, look) {
    var L = lights[look.light], p = look.palette;
    var desk = Kit.blend('#d9c7ab', L.room, 0.45);
    ctx.fillStyle = desk;
    ctx.fillRect(0, 0, w, h);
    // Boards of pale oak running across.
    var rnd = Kit.random('window-desk');
    var board = h / 7;
    for (var i = 0; i < 8; i++) {
      ctx.fillStyle = 'rgba(0,0,0,' + (0.02 + rnd() * 0.04) + ')';
      ctx.fillRect(0, i * board, w, board);
      ctx.fillStyle = 'rgba(60,40,20,0.18)';
      ctx.fillRect(0, i * board, w, 1);
      for (var g = 0; g < 24; g++) {
        var gy = i * board + rnd() * board, amp = 1 + rnd() * 3, f = 0.004 + rnd() * 0.006, ph = rnd() * 6;
        ctx.strokeStyle = 'rgba(110,80,50,' + (0.04 + rnd() * 0.07) + ')';
        ctx.lineWidth = 0.6 + rnd() * 1.6;
        ctx.beginPath();
        for (var sx = 0; sx <= w + 12; sx += 12) ctx[sx ? 'lineTo' : 'moveTo'](sx, gy + Math.sin(sx * f + ph) * amp);
        ctx.stroke();
      }
    }
    // A notebook and pencil at the desk's edge, in the cover's colour.
    var n = look.notebook;
    ctx.save();
    ctx.translate(n[0], n[1]);
    ctx.rotate(-0.08);
    ctx.fillStyle = 'rgba(0,0,0,0.18)';
    ctx.fillRect(4, 6, n[2], n[3]);
    ctx.fillStyle = Kit.blend(p.list[0], '#000000', 0.1);
    ctx.fillRect(0, 0, n[2], n[3]);
    ctx.fillStyle = 'rgba(255,255,255,0.85)';
    ctx.fillRect(n[2] * 0.92, 0, n[2] * 0.02, n[3]);
    ctx.restore();
    // The song, written on the notebook's label.
    var song = look.song;
    if (song.title) {
      ctx.save();
      ctx.translate(n[0], n[1]);
      ctx.rotate(-0.08);
      var lw = n[2] * 0.76, lh = n[3] * 0.32, lx = n[2] * 0.08, ly = n[3] * 0.16;
      ctx.fillStyle = '#f4efe4';
      ctx.fillRect(lx, ly, lw, lh);
      ctx.fillStyle = '#1d1a16';
      ctx.font = Kit.font(600, lh * 0.24, Kit.fonts.serif);
      Kit.text(ctx, song.title, lx + lw * 0.07, ly + lh * 0.45, lw * 0.86);
      ctx.fillStyle = '#4a443b';
      ctx.font = Kit.font(400, lh * 0.2, Kit.fonts.sans);
      Kit.text(ctx, song.artist, lx + lw * 0.07, ly + lh * 0.8, lw * 0.86);
      ctx.restore();
    }
    // The room's light over everything on the desk.
    ctx.fillStyle = L.tint;
    ctx.fillRect(0, 0, w, h);
  }

  // The window's light as panes slanting across the desk; added onto it.
  function drawLight(ctx, w, h, look) {
    var L = lights[look.light];
    var cols = 3, rows = 2;
    var pw = w * 0.17, ph = h * 0.36 * L.reach;
    var x0 = w * 0.12, y0 = -h * 0.05;
    ctx.save();
    ctx.filter = 'blur(' + Math.max(2, w * 0.004) + 'px)';
    ctx.fillStyle = Kit.rgba(L.sun, L.strength);
    for (var c = 0; c < cols; c++) {
      for (var r = 0; r < rows; r++) {
        var x = x0 + c * pw * 1.08, y = y0 + r * ph * 0.55;
        var sk = L.skew * ph * 0.5;
        ctx.beginPath();
        ctx.moveTo(x, y);
        ctx.lineTo(x + pw, y);
        ctx.lineTo(x + pw + sk, y + ph * 0.5);
        ctx.lineTo(x + sk, y + ph * 0.5);
        ctx.closePath();
        ctx.fill();
      }
    }
    ctx.restore();
    if (look.light === 'night') {
      // A desk lamp's pool at the right.
      var g = ctx.createRadialGradient(w * 0.86, h * 0.2, 0, w * 0.86, h * 0.2, h * 0.8);
      g.addColorStop(0, 'rgba(255,200,130,0.55)');
      g.addColorStop(1, 'rgba(255,200,130,0)');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, w, h);
    }
  }

  function compose(input) {
    var W = input.width, H = input.height, payload = input.payload, r2 = Kit.round2;
    var area = Kit.area(payload, W, H);
    var look = Kit.look(input);
    var asked = /^window-(morning|midday|golden|dusk|night)$/.exec(payload.scene);
    look.light = asked ? asked[1] : lightAt(new Date());
    var D = r2(Math.max(40, Math.min(area.h * 0.62, area.w * 0.42)));
    var centre = [r2(area.x + area.w * 0.52), r2(area.y + area.h * 0.55)];
    look.area = area;
    var nw = Math.min(area.w * 0.2, D * 0.5);
    look.notebook = [area.x + area.w * 0.06, area.y + area.h * 0.6, nw, nw * 1.35];
    var deck = Kit.deck(input, look, {
      centre: centre, diameter: D, pivot: [centre[0] + D * 0.66, centre[1] - D * 0.4], armLength: D * 0.86,
      progress: input.progress, playing: look.playing
    });
    var base = Kit.backdrop('base', input, look, function (ctx, w, h) { drawDesk(ctx, w, h, look); }, look.light);
    var light = {
      name: 'light',
      rect: [0, 0, W, H],
      key: 'light:' + look.light + ':' + Kit.digest([W, H, input.scale || 1].join('|')),
      manifest: { blend: 'screen' },
      draw: function (ctx, w, h) { drawLight(ctx, w, h, look); }
    };
    var parts = [{ part: 'background', editable: true, points: [[0, 0], [W, 0], [W, H], [0, H]] }].concat(deck.parts);
    return { layers: [base].concat(deck.layers).concat([light]), parts: parts };
  }

  var scene = { compose: compose };
  RudodorScenes.add('window', scene);
  // Each light by name, for previews of a given hour.
  Object.keys(lights).forEach(function (name) { RudodorScenes.add('window-' + name, scene); });
})();
