// Reads a layer manifest the way the native deck does: every key's JSON type, required keys, then the
// entry rules. Answers true when the deck would build from the text, false when it would refuse it.
(function () {
  'use strict';
  var num = { type: 'number' }, text = { type: 'string' }, bool = { type: 'boolean' };
  var nums = { type: 'array', of: num };
  function record(fields, required) { return { type: 'record', fields: fields, required: required || [] }; }
  var slide = record({ from: num, until: num, k: nums, by: nums }, ['from', 'until']);
  var schema = record({
    name: text, rect: nums, when: text, pivot: nums, angle: num, angles: nums, rest: num, down: nums, up: nums,
    opacity: num, scale: num, key: text, image: bool, blend: text, alpha: num, pause: nums, lift: nums, clip: nums,
    keys: record({ loop: num, angles: nums }, ['loop', 'angles']),
    shadow: record({ at: nums, blur: num, color: nums }, ['at', 'blur', 'color']),
    wobble: num,
    drift: record({ loop: num, specks: { type: 'array', of: record({ size: num, path: nums, alpha: nums }, ['size', 'path', 'alpha']) } }, ['loop', 'specks']),
    plane: record({
      at: nums, scale: nums, spindle: nums,
      bands: { type: 'array', of: record({ rect: nums, specks: { type: 'array', of: nums } }, ['rect', 'specks']) },
      slide: slide
    }, ['at', 'scale', 'spindle', 'bands']),
    slide: slide,
    focus: record({ mask: text, box: nums, radius: num }, ['mask', 'box', 'radius']),
    blur: num, matrix: nums
  }, ['name', 'rect']);

  function fits(value, shape) {
    switch (shape.type) {
      case 'number': return typeof value === 'number';
      case 'string': return typeof value === 'string';
      case 'boolean': return typeof value === 'boolean';
      case 'array': return Array.isArray(value) && value.every(function (v) { return fits(v, shape.of); });
      case 'record':
        if (value === null || typeof value !== 'object' || Array.isArray(value)) return false;
        for (var i = 0; i < shape.required.length; i++) {
          var r = value[shape.required[i]];
          if (r === undefined || r === null) return false;
        }
        return Object.keys(shape.fields).every(function (k) {
          var v = value[k];
          return v === undefined || v === null || fits(v, shape.fields[k]);
        });
    }
    return false;
  }

  function finite(list) { return list.every(function (v) { return isFinite(v); }); }
  var maxEntries = 256, maxCoordinate = 100000, maxRadius = 256;
  function onADisplay(list) { return list.every(function (v) { return isFinite(v) && Math.abs(v) <= maxCoordinate; }); }
  function aRadius(r) { return isFinite(r) && r >= 0 && r <= maxRadius; }
  function given(v) { return v !== undefined && v !== null; }

  window.checkManifest = function (textValue) {
    var entries;
    try { entries = JSON.parse(textValue); } catch (e) { return false; }
    if (!Array.isArray(entries) || entries.length > maxEntries) return false;
    return entries.every(function (e) {
      if (!fits(e, schema)) return false;
      if (!/^[A-Za-z0-9-]+$/.test(e.name)) return false;
      if (e.rect.length !== 4 || !finite(e.rect) || !onADisplay(e.rect)) return false;
      if (given(e.pivot) && e.pivot.length < 2) return false;
      if (given(e.clip) && (e.clip.length !== 4 || !onADisplay(e.clip))) return false;
      if (given(e.down) && e.down.length !== 3) return false;
      if (given(e.up) && e.up.length !== 3) return false;
      if ([e.down, e.up].some(function (s) { return given(s) && !(onADisplay(s) && aRadius(s[2])); })) return false;
      if (given(e.blur) && !aRadius(e.blur)) return false;
      if (given(e.shadow) && !aRadius(e.shadow.blur)) return false;
      if (given(e.focus) && !aRadius(e.focus.radius)) return false;
      if (given(e.matrix) && (e.matrix.length !== 16 || !finite(e.matrix))) return false;
      return true;
    });
  };
})();
