// The turntable page: draws the scene the host asks for and talks to the host.
//
// Hosts call the functions of `Rudodor` (update, held, show, image, fallBack, escape, demo, drawn,
// reportParts) and `QX.remount`; the page posts its messages to the "rudodor" handler when the host
// gave it one. Scenes (see colorfield.js) register in `RudodorScenes`; each lays out a list of layers,
// each layer one canvas. Inside the program the page describes those layers to the native deck, which
// takes them over and animates them; the page then goes still. Elsewhere, or when the deck gives up,
// the page shows the scene itself.
(function () {
  'use strict';

  var DEFAULT_SCENE = 'colorfield';
  var DEFAULT_COLORS = ['#2b2f3a', '#5b4a6b', '#c4896a'];

  var scenes = {};
  window.RudodorScenes = {
    add: function (id, scene) { scenes[id] = scene; },
    defaultColors: DEFAULT_COLORS.slice()
  };

  var state = {
    ready: false,       // the page can draw: drawn() answers a text from here on
    gen: 0,             // numbers each composed scene; stale requests carry an older one
    payload: null,
    scene: null,        // the scene asked for
    drawnScene: '',     // the scene whose drawing is complete
    mode: 'page',       // 'page': the page shows the scene; 'deck': the deck has it; 'capture'
    fellBack: false,
    held: {},           // content keys the deck holds itself
    layers: [],         // the composed layers, in paint order
    parts: null,
    manifestText: null, // the last manifest posted
    covers: {},         // artworkID -> loaded image
    coverID: null,
    pending: 0,         // the composition waiting for its cover, by number
    scale: window.devicePixelRatio || 1,
    fixedSize: null,    // demo pages are told their size
    demoExtras: null    // custom look and insets given in the address
  };

  function handler() {
    var webkit = window.webkit;
    return webkit && webkit.messageHandlers && webkit.messageHandlers.rudodor;
  }

  function post(message) {
    var h = handler();
    if (h) h.postMessage(message);
  }

  function reportError(error) {
    var kind = (error && error.name) || 'Error';
    var message = error && error.message !== undefined ? String(error.message) : String(error);
    post({ type: 'error', kind: String(kind), message: message });
  }

  window.addEventListener('error', function (event) { reportError(event.error || { name: 'Error', message: event.message }); });
  window.addEventListener('unhandledrejection', function (event) { reportError(event.reason); });

  function stage() { return document.getElementById('stage'); }

  function pageSize() {
    if (state.fixedSize) return state.fixedSize;
    return { width: window.innerWidth, height: window.innerHeight };
  }

  // ---- Covers ----

  function isImageAddress(text) {
    return typeof text === 'string' && /^(data:image\/|https:\/\/|http:\/\/)/i.test(text);
  }

  // The cover for the payload: the one loaded under its id, or one loaded now. Calls back with the
  // image, or with null when there is none or it cannot be loaded.
  function cover(payload, done) {
    var id = payload.artworkID;
    if (!id) { done(null); return; }
    if (state.covers[id]) { done(state.covers[id]); return; }
    if (!isImageAddress(payload.artwork)) { done(null); return; }
    var image = new Image();
    if (!/^data:/i.test(payload.artwork)) image.crossOrigin = 'anonymous';
    image.onload = function () {
      // One cover is enough to keep: a new song brings a new one.
      state.covers = {};
      state.covers[id] = image;
      done(image);
    };
    image.onerror = function () { done(null); };
    image.src = payload.artwork;
  }

  // ---- Composing and drawing ----

  function sceneFor(id) { return scenes[id] || scenes[DEFAULT_SCENE]; }

  function normalized(payload) {
    var p = Object.assign({}, payload || {});
    if (typeof p.scene !== 'string' || !p.scene) p.scene = DEFAULT_SCENE;
    if (!Array.isArray(p.colors)) p.colors = [];
    if (!(p.spinPeriod > 0)) p.spinPeriod = 18;
    return p;
  }

  function progress(payload) {
    if (!(payload.duration > 0) || typeof payload.position !== 'number') return 0;
    var position = payload.position;
    if (payload.isPlaying && typeof payload.positionAt === 'number') position += Date.now() / 1000 - payload.positionAt;
    return Math.min(1, Math.max(0, position / payload.duration));
  }

  function pixels(points) { return Math.max(1, Math.round(points * state.scale)); }

  function place(canvas, r) {
    canvas.style.left = r[0] + 'px';
    canvas.style.top = r[1] + 'px';
    canvas.style.width = r[2] + 'px';
    canvas.style.height = r[3] + 'px';
  }

  // What of a layer the display can show. A layer that stays where it is, or only fades, is cut to the
  // page: nothing beyond the page's edges is ever seen, and a record's sheen or a platter running off
  // the page would otherwise reach the deck as an image several times the screen's size. A layer that
  // turns, swings, slides or is blurred brings parts of itself into view as it moves: it stays whole.
  var stillKeys = { blend: true, pause: true, when: true };

  function shownRect(layer) {
    var r = layer.rect, size = pageSize();
    if (layer.spins) return r;
    var keys = Object.keys(layer.manifest || {});
    for (var i = 0; i < keys.length; i++) if (!stillKeys[keys[i]]) return r;
    var x0 = Math.max(0, r[0]), y0 = Math.max(0, r[1]);
    var x1 = Math.min(size.width, r[0] + r[2]), y1 = Math.min(size.height, r[1] + r[3]);
    if (x1 <= x0 || y1 <= y0) return r;
    if (x0 === r[0] && y0 === r[1] && x1 === r[0] + r[2] && y1 === r[1] + r[3]) return r;
    return [round2(x0), round2(y0), round2(x1 - x0), round2(y1 - y0)];
  }

  function makeCanvas(layer) {
    var canvas = document.createElement('canvas');
    canvas.width = pixels(layer.shown[2]);
    canvas.height = pixels(layer.shown[3]);
    canvas.dataset.name = layer.name;
    place(canvas, layer.shown);
    blendOf(canvas, layer);
    return canvas;
  }

  // A canvas of the same size is painted over: making a new one costs far more than drawing it.
  function reusedCanvas(canvas, layer) {
    if (!canvas || canvas.width !== pixels(layer.shown[2]) || canvas.height !== pixels(layer.shown[3])) return null;
    place(canvas, layer.shown);
    canvas.style.transform = '';
    canvas.style.transformOrigin = '';
    canvas.className = '';
    canvas.style.opacity = '';
    blendOf(canvas, layer);
    return canvas;
  }

  // A layer that the deck composites with a blend mode is composited so on the page too.
  function blendOf(canvas, layer) {
    var blend = layer.manifest && layer.manifest.blend;
    canvas.style.mixBlendMode = typeof blend === 'string' && /^[a-z-]+$/.test(blend) ? blend : '';
  }

  function paint(layer) {
    if (layer.painted) return;
    var ctx = layer.canvas.getContext('2d');
    ctx.setTransform(state.scale, 0, 0, state.scale, 0, 0);
    ctx.clearRect(0, 0, layer.shown[2], layer.shown[3]);
    // The layer draws itself whole; its canvas holds the part that shows.
    ctx.translate(layer.rect[0] - layer.shown[0], layer.rect[1] - layer.shown[1]);
    layer.draw(ctx, layer.rect[2], layer.rect[3]);
    layer.painted = true;
  }

  function manifestOf(layers) {
    return layers.map(function (layer) {
      var entry = { name: layer.name, rect: layer.shown.map(round2) };
      Object.keys(layer.manifest || {}).forEach(function (k) { entry[k] = layer.manifest[k]; });
      entry.image = true;
      if (layer.key) entry.key = layer.key;
      return entry;
    });
  }

  function round2(v) { return Math.round(v * 100) / 100; }

  // Lays the scene out. A layout whose manifest is unchanged keeps its canvases and only takes the new
  // poses (the arm's place, the record's play state); any other becomes a new generation: new canvases,
  // and a "layers" message for the deck.
  function compose(payload, image) {
    var size = pageSize();
    var composition = sceneFor(payload.scene).compose({
      width: size.width,
      height: size.height,
      payload: payload,
      cover: image,
      scale: state.scale,
      progress: progress(payload)
    });
    composition.layers.forEach(function (layer) {
      layer.shown = shownRect(layer);
      // The same drawing cut elsewhere (a lamp moved by the insets) is another picture: its key says where.
      if (layer.key && layer.shown !== layer.rect) {
        layer.key += '@' + [layer.shown[0] - layer.rect[0], layer.shown[1] - layer.rect[1], layer.shown[2], layer.shown[3]].map(round2).join(',');
      }
    });
    var manifest = JSON.stringify(manifestOf(composition.layers));
    state.parts = composition.parts || null;
    if (manifest === state.manifestText && state.layers.length === composition.layers.length) {
      state.layers.forEach(function (layer, i) { layer.pose = composition.layers[i].pose; });
    } else {
      var root = stage();
      var old = {};
      state.layers.forEach(function (layer) { old[layer.name] = layer.canvas; });
      root.textContent = '';
      state.layers = composition.layers;
      state.layers.forEach(function (layer) {
        layer.canvas = reusedCanvas(old[layer.name], layer) || makeCanvas(layer);
        layer.painted = false;
        root.appendChild(layer.canvas);
      });
      state.gen += 1;
      state.manifestText = manifest;
      // The page shows the new scene until the deck has taken it over.
      state.mode = 'page';
      if (handler() && window.RudodorNative && !state.fellBack) {
        var message = { type: 'layers', gen: state.gen, manifest: manifest };
        if (payload.artworkID && image) message.id = payload.artworkID;
        post(message);
      }
    }
    applyMode();
    state.drawnScene = payload.scene;
  }

  // Paints the layers that show and poses them. Inside the program the images the deck already holds are
  // painted only when asked for, and the page stands still while the deck takes its scene over.
  function applyMode() {
    var root = stage();
    var showing = state.mode === 'page';
    root.classList.toggle('handed-over', state.mode === 'deck');
    root.classList.toggle('capturing', state.mode === 'capture');
    var p = state.payload || {};
    var skipHeld = !!window.RudodorNative && !state.fellBack;
    // Inside the program the deck turns the record; the page turns it only once the deck gave up.
    var moving = showing && !p.reduceMotion && !state.demo && !skipHeld;
    state.layers.forEach(function (layer) {
      if (showing && !(skipHeld && layer.key && state.held[layer.key])) paint(layer);
      if (layer.pose) layer.pose(layer.canvas);
      if (state.mode === 'capture') manifestPose(layer);
      var spins = !!layer.spins && moving;
      layer.canvas.classList.toggle('spinning', spins);
      layer.canvas.classList.toggle('paused', spins && !p.isPlaying);
      layer.canvas.style.animationDuration = spins ? p.spinPeriod + 's' : '';
    });
  }

  // A layer captured alone shows its image as the deck will place it, at the manifest's angle; the
  // pose of the moment (the arm across the record, a needle's swing, a fade) is the deck's to animate.
  function manifestPose(layer) {
    var m = layer.manifest || {}, c = layer.canvas;
    c.style.opacity = '';
    if (m.angle && m.pivot) {
      c.style.transformOrigin = (m.pivot[0] - layer.rect[0]) + 'px ' + (m.pivot[1] - layer.rect[1]) + 'px';
      c.style.transform = 'rotate(' + m.angle + 'deg)';
    } else {
      c.style.transform = '';
    }
  }

  function layerNamed(name) {
    for (var i = 0; i < state.layers.length; i++) if (state.layers[i].name === name) return state.layers[i];
    return null;
  }

  function render() {
    var payload = state.payload;
    if (!payload) return;
    var wanted = ++state.pending;
    state.drawnScene = '';
    cover(payload, function (image) {
      if (wanted !== state.pending) return;  // a newer payload took over
      compose(payload, image);
    });
  }

  // ---- The bar ----

  // The host is told when the bar comes up and once it has faded away: with nothing of the page to
  // see, full screen takes the page out of its window until the next input.
  var barTimer = 0, barGone = 0, barUp = false;
  function tellBar(up) {
    if (up === barUp) return;
    barUp = up;
    post({ type: 'controls', shown: up });
  }

  function showBar() {
    var bar = document.getElementById('bar');
    if (!bar || !handler()) return;
    bar.classList.add('shown');
    clearTimeout(barGone);
    tellBar(true);
    clearTimeout(barTimer);
    barTimer = setTimeout(function () {
      var menu = document.getElementById('scenes');
      if (bar.matches(':hover') || (menu && !menu.hidden)) return;
      bar.classList.remove('shown');
      whenFaded(bar);
    }, 2500);
  }

  // Told at the end of the bar's fade (turntable.css), which a busy machine can draw well after its
  // nominal quarter second. Where no fade runs (the bar not drawn) nothing ends it, so a later look
  // tells anyway: a page that said nothing would stay in full screen's window for good.
  function whenFaded(bar) {
    clearTimeout(barGone);
    function done() {
      bar.removeEventListener('transitionend', ended);
      clearTimeout(barGone);
      if (!bar.classList.contains('shown')) tellBar(false);
    }
    function ended(e) { if (e.propertyName === 'opacity') done(); }
    bar.addEventListener('transitionend', ended);
    barGone = setTimeout(done, 2000);
  }

  function setUpBar() {
    var bar = document.getElementById('bar');
    if (!bar) return;
    bar.addEventListener('click', function (event) {
      var choice = event.target.closest('button[data-scene]');
      if (choice) {
        // The host keeps the choice and sends the payload of the new scene.
        post({ type: 'scene', id: choice.dataset.scene });
        showScenes(false);
        showBar();
        return;
      }
      if (event.target.closest('#scene-button')) {
        showScenes(document.getElementById('scenes').hidden);
        showBar();
        return;
      }
      var button = event.target.closest('button[data-command]');
      if (!button) return;
      post({ type: 'command', command: button.dataset.command });
      showBar();
    });
    document.addEventListener('keydown', function (event) {
      if (event.key === 'Escape' && !document.getElementById('scenes').hidden) {
        event.stopPropagation();
        showScenes(false);
      }
    }, true);
    bar.addEventListener('mouseleave', showBar);
    document.addEventListener('mousemove', showBar, { passive: true });
  }

  function updateBar() {
    var bar = document.getElementById('bar');
    if (bar) bar.classList.toggle('playing', !!(state.payload && state.payload.isPlaying));
    var shown = state.payload ? state.payload.scene : '';
    document.querySelectorAll('#scenes button[data-scene]').forEach(function (b) {
      b.setAttribute('aria-checked', b.dataset.scene === shown ? 'true' : 'false');
    });
  }

  function showScenes(open) {
    var menu = document.getElementById('scenes');
    var button = document.getElementById('scene-button');
    if (!menu || !button) return;
    menu.hidden = !open;
    button.setAttribute('aria-expanded', open ? 'true' : 'false');
    var bar = document.getElementById('bar');
    // The bar stays while the menu is open.
    if (open) { clearTimeout(barTimer); bar.classList.add('shown'); }
  }

  // ---- The calls ----

  var Rudodor = {
    update: function (payload) {
      // A payload without the cover still names it: the page keeps the image it has for that id.
      var p = normalized(payload);
      state.payload = p;
      state.scene = p.scene;
      updateBar();
      render();
    },

    held: function (keys) {
      state.held = {};
      if (Array.isArray(keys)) keys.forEach(function (k) { if (typeof k === 'string') state.held[k] = true; });
    },

    show: function (gen, name) {
      if (gen !== state.gen) return false;
      if (name === 'live') {
        // The deck has the scene now: the page stops drawing and moving.
        state.mode = 'deck';
        applyMode();
        return true;
      }
      var layer = layerNamed(name);
      if (!layer) return false;
      paint(layer);
      state.mode = 'capture';
      state.layers.forEach(function (l) { l.canvas.classList.toggle('alone', l === layer); });
      applyMode();
      return true;
    },

    image: function (gen, name) {
      if (gen !== state.gen) return '';
      var layer = layerNamed(name);
      if (!layer) return '';
      paint(layer);
      try {
        // A layer its scene calls opaque (a desk, the lamp's shading, a grainy ground) has no alpha to
        // keep: as a JPEG it encodes several times faster than as a PNG and comes to a fraction of the
        // size, which the deck decodes faster too.
        return layer.opaque ? layer.canvas.toDataURL('image/jpeg', 0.92) : layer.canvas.toDataURL('image/png');
      } catch (e) {
        return '';
      }
    },

    fallBack: function () {
      state.fellBack = true;
      state.mode = 'page';
      applyMode();
    },

    escape: function () {
      if (!handler()) return false;
      var root = stage();
      root.classList.add('leaving');
      setTimeout(function () { post({ type: 'exit' }); }, 320);
      return true;
    },

    demo: function (options) {
      if (!options || options.type !== 'scene' || typeof options.id !== 'string') return;
      state.demo = true;
      // Through Rudodor.update as it stands, so that a host's wrapper adds its look to the payload.
      window.Rudodor.update(demoPayload(options.id));
    },

    drawn: function () {
      if (!state.ready) return null;
      return state.drawnScene;
    },

    reportParts: function () {
      var size = pageSize();
      post({ type: 'parts', layout: { width: size.width, height: size.height, regions: (state.parts || []) } });
    },

    plain: undefined
  };

  function demoPayload(scene) {
    var now = Date.now() / 1000;
    return {
      title: 'Color Field', artist: 'Rudodor', album: 'Demo', trackNumber: 2, side: 'A', year: null,
      tracks: [], trackLengths: [], isPlaying: true, position: 84, duration: 232, positionAt: now,
      artwork: null, artworkID: null, colors: DEFAULT_COLORS.slice(), nothingPlaying: false,
      scene: scene, reduceMotion: true, spinPeriod: 18
    };
  }

  window.Rudodor = Rudodor;
  window.QX = {
    remount: function () {
      if (state.payload) render();
    }
  };

  // ---- Start ----

  // "#demo&w=…&h=…&scale=…&scene=…[&wallpaper][&insets=t,r,b,l][&custom=JSON]"
  function readFragment() {
    var hash = decodeURIComponent(location.hash.replace(/^#/, ''));
    if (hash.indexOf('demo') !== 0) return null;
    var fields = {};
    var rest = hash.slice(4);
    var customAt = rest.indexOf('&custom=');
    if (customAt >= 0) {
      fields.custom = rest.slice(customAt + 8);
      rest = rest.slice(0, customAt);
    }
    rest.split('&').forEach(function (part) {
      if (!part) return;
      var eq = part.indexOf('=');
      if (eq < 0) fields[part] = true;
      else fields[part.slice(0, eq)] = part.slice(eq + 1);
    });
    return fields;
  }

  function start() {
    setUpBar();
    if (handler() && window.RudodorNative) document.body.classList.add('native');
    if (window.RudodorWallpaper) document.body.classList.add('wallpaper');
    var demo = readFragment();
    if (demo) {
      var w = Number(demo.w), h = Number(demo.h), scale = Number(demo.scale);
      if (w > 0 && h > 0) state.fixedSize = { width: w, height: h };
      if (scale > 0) state.scale = scale;
      var extras = {};
      if (typeof demo.insets === 'string') {
        var n = demo.insets.split(',').map(Number);
        if (n.length === 4 && n.every(isFinite)) extras.insets = { top: n[0], right: n[1], bottom: n[2], left: n[3] };
      }
      if (typeof demo.custom === 'string') {
        try { extras.custom = JSON.parse(demo.custom); } catch (e) { /* the look without its settings */ }
      }
      // The address gives the look the page starts with; a payload that names its own look and
      // insets (a reused preview page asked for another look) is drawn as it says, null included.
      var update = Rudodor.update;
      Rudodor.update = function (p) { update(Object.assign({}, extras, p)); };
    }
    state.ready = true;
    window.addEventListener('resize', function () { if (!state.fixedSize) window.QX.remount(); });
    if (demo && typeof demo.scene === 'string') Rudodor.demo({ type: 'scene', id: demo.scene });
    post({ type: 'ready' });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
