// The page's side of the browser backend: the picture on its canvas, text
// measured and drawn by the browser's own fonts, the settings in the page's
// local storage, the locale's names from Intl, and what the page shows once
// the saver has ended. Each function is called from WebAssembly.
mergeInto(LibraryManager.library, {
  // The picture's canvas, made once and laid over the whole page.
  $KestruneCanvas: function () {
    if (!Module.kestruneCanvas) {
      var canvas = document.createElement('canvas');
      canvas.id = 'kestrune';
      canvas.tabIndex = 0;
      canvas.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;display:none;' +
                             'image-rendering:pixelated;outline:none';
      document.body.appendChild(canvas);
      Module.kestruneCanvas = canvas;
      Module.kestruneContext = canvas.getContext('2d', {alpha: false});
    }
    return Module.kestruneCanvas;
  },

  kestrune_web_screen_size__deps: ['$KestruneCanvas'],
  kestrune_web_screen_size: function (width, height) {
    // Device pixels: the picture is drawn at the screen's own resolution.
    var ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(document.documentElement.clientWidth * ratio);
    HEAP32[height >> 2] = Math.round(document.documentElement.clientHeight * ratio);
  },

  kestrune_web_show_canvas__deps: ['$KestruneCanvas'],
  kestrune_web_show_canvas: function (show, width, height) {
    var canvas = KestruneCanvas();
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    canvas.style.display = show ? 'block' : 'none';
    if (show) canvas.focus();
  },

  kestrune_web_cursor__deps: ['$KestruneCanvas'],
  kestrune_web_cursor: function (hidden) {
    KestruneCanvas().style.cursor = hidden ? 'none' : 'default';
  },

  // Width x Height pixels of RGBA at Pixels, put on the canvas at X, Y.
  kestrune_web_put__deps: ['$KestruneCanvas'],
  kestrune_web_put: function (pixels, width, height, x, y) {
    KestruneCanvas();
    var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.kestruneContext.putImageData(new ImageData(data, width, height), x, y);
  },

  kestrune_web_fill__deps: ['$KestruneCanvas'],
  kestrune_web_fill: function (x, y, width, height, r, g, b) {
    KestruneCanvas();
    Module.kestruneContext.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    Module.kestruneContext.fillRect(x, y, width, height);
  },

  kestrune_web_hidden: function () {
    return document.hidden ? 1 : 0;
  },

  // A font as the page's CSS names it: its em in pixels, and its ascent and
  // descent there, rounded.
  $KestruneText: function () {
    if (!Module.kestruneText) {
      var canvas = document.createElement('canvas');
      Module.kestruneText = canvas.getContext('2d', {willReadFrequently: true});
    }
    return Module.kestruneText;
  },

  kestrune_web_font_metrics__deps: ['$KestruneText'],
  kestrune_web_font_metrics: function (css, ascent, descent) {
    var context = KestruneText();
    context.font = UTF8ToString(css);
    var m = context.measureText('Hg');
    HEAPF64[ascent >> 3] = m.fontBoundingBoxAscent;
    HEAPF64[descent >> 3] = m.fontBoundingBoxDescent;
  },

  kestrune_web_text_width__deps: ['$KestruneText'],
  kestrune_web_text_width: function (css, text, length) {
    var context = KestruneText();
    context.font = UTF8ToString(css);
    return context.measureText(UTF16ToString(text, length * 2)).width;
  },

  // The line drawn white on black with its baseline at Left, Baseline of a
  // Width x Height picture; its coverage (0-255) copied to Cover.
  kestrune_web_text_draw__deps: ['$KestruneText'],
  kestrune_web_text_draw: function (css, text, length, left, baseline, width, height, cover) {
    var context = KestruneText();
    var canvas = context.canvas;
    if (canvas.width < width) canvas.width = width;
    if (canvas.height < height) canvas.height = height;
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    context.font = UTF8ToString(css);
    context.fillStyle = '#fff';
    context.textBaseline = 'alphabetic';
    context.fillText(UTF16ToString(text, length * 2), left, baseline);
    var data = context.getImageData(0, 0, width, height).data;
    for (var i = 0, n = width * height; i < n; ++i) HEAPU8[cover + i] = data[i * 4];
  },

  // The settings: 24 hexadecimal digits under a key of the page's storage;
  // -1 where there is none, else the number of characters stored.
  kestrune_web_storage_get: function (key, out, size) {
    var value = null;
    try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return -2; }
    if (value === null) return -1;
    stringToUTF8(value.substring(0, size - 1), out, size);
    return value.length;
  },

  kestrune_web_storage_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // The browser's language, as a locale's name ("de-DE").
  kestrune_web_language: function (out, size) {
    stringToUTF8(navigator.language || 'en-US', out, size);
  },

  // The names of the days (Sunday first) and the months in Locale: Kind 0
  // short days, 1 long days, 2 short months, 3 long months; Index from 0.
  kestrune_web_date_name: function (locale, kind, index, out, size) {
    var name = '';
    try {
      var tag = UTF8ToString(locale);
      var options = kind < 2 ? {weekday: kind === 0 ? 'short' : 'long'} : {month: kind === 2 ? 'short' : 'long'};
      // 2023-01-01 was a Sunday; noon keeps every time zone on that day.
      var day = kind < 2 ? new Date(2023, 0, 1 + index, 12) : new Date(2023, index, 1, 12);
      name = new Intl.DateTimeFormat(tag, options).format(day);
    } catch (e) {
    }
    stringToUTF16(name, out, size);
  },

  // The locale's separators of times and dates, as its short formats have them.
  kestrune_web_separators: function (locale, time, date) {
    var tag = UTF8ToString(locale);
    var first = function (parts, fallback) {
      for (var i = 0; i < parts.length; ++i)
        if (parts[i].type === 'literal' && i > 0) return parts[i].value.charCodeAt(0);
      return fallback;
    };
    var at = new Date(2023, 10, 22, 13, 45, 30);
    try {
      HEAP32[time >> 2] = first(new Intl.DateTimeFormat(tag, {hour: '2-digit', minute: '2-digit'}).formatToParts(at), 58);
      HEAP32[date >> 2] = first(new Intl.DateTimeFormat(tag, {day: '2-digit', month: '2-digit', year: 'numeric'})
                                  .formatToParts(at), 47);
    } catch (e) {
      HEAP32[time >> 2] = 58;
      HEAP32[date >> 2] = 47;
    }
  },

  // A report's box: the caption, the text and OK, over the page.
  kestrune_web_error_box: function (caption, text) {
    var box = document.createElement('div');
    box.setAttribute('role', 'alertdialog');
    box.className = 'kestrune-report';
    box.style.cssText = 'position:fixed;left:50%;top:40%;transform:translate(-50%,-50%);background:#f0f0f0;' +
                        'color:#000;font:14px sans-serif;padding:16px;border:1px solid #888;z-index:10;max-width:80vw';
    var title = document.createElement('strong');
    title.textContent = UTF16ToString(caption);
    var body = document.createElement('p');
    body.textContent = UTF16ToString(text);
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.onclick = function () { box.remove(); };
    box.append(title, body, ok);
    document.body.appendChild(box);
    ok.focus();
  },

  kestrune_web_close_error_boxes: function () {
    document.querySelectorAll('.kestrune-report').forEach(function (box) { box.remove(); });
  },

  // The saver has ended: the page says how to start it again, and does on a
  // click or a key.
  kestrune_web_ended__deps: ['$KestruneCanvas'],
  kestrune_web_ended: function () {
    KestruneCanvas().style.display = 'none';
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    var note = document.getElementById('ended');
    if (note) note.hidden = false;
    var again = function () { window.location.reload(); };
    // Not the input that ended it, still on its way: only what comes after.
    setTimeout(function () {
      window.addEventListener('keydown', again);
      window.addEventListener('mousedown', again);
    }, 0);
  },
});
