// The page's side of the browser backend: the picture on its canvas, text
// measured and drawn by the browser's own fonts, the settings in the page's
// local storage, the locale's names from Intl, and what the page shows once
// the saver has ended. Each function is called from WebAssembly.
mergeInto(LibraryManager.library, {
  // The windows: an element each, by number, inside its parent's; each shows
  // a canvas of the window's own pixels under the windows inside it.
  $KestruneWindows: {list: {}, next: 2},

  // Kind: 0 a plain control, 1 a form, 2 a check box, 3 a button.
  kestrune_web_window_new__deps: ['$KestruneWindows'],
  kestrune_web_window_new: function (kind) {
    var id = KestruneWindows.next++;
    var w = {kind: kind};
    var event = function (type, a, b, c, d) { return Module['_kestrune_web_event'](id, type, a || 0, b || 0, c || 0, d || 0); };
    var shift = function (e) { return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0); };
    var ratio = function () { return window.devicePixelRatio || 1; };
    if (kind === 2) {
      w.root = document.createElement('label');
      w.root.style.cssText = 'position:absolute;display:none;align-items:center;white-space:pre;overflow:hidden;margin:0';
      w.input = document.createElement('input');
      w.input.type = 'checkbox';
      // The box and its gap as the layer's check box has them, in CSS pixels.
      w.input.style.cssText = 'margin:0 4px 0 0;width:13px;height:13px;flex:none';
      w.text = document.createElement('span');
      w.root.append(w.input, w.text);
      w.input.addEventListener('click', function () { event(5, w.input.checked ? 1 : 0); });
      w.focus = w.input;
    } else if (kind === 3) {
      w.root = document.createElement('button');
      w.root.type = 'button';
      w.root.style.cssText = 'position:absolute;display:none;padding:0;white-space:pre;align-items:center;' +
                             'justify-content:center;gap:4px';
      w.glyph = document.createElement('img');
      w.glyph.hidden = true;
      w.text = document.createElement('span');
      w.root.append(w.glyph, w.text);
      w.root.addEventListener('click', function () { event(6); });
      w.focus = w.root;
    } else {
      w.root = document.createElement('div');
      w.root.style.cssText = 'position:' + (kind === 1 ? 'fixed' : 'absolute') + ';display:none;overflow:hidden;' +
                             'box-sizing:content-box;outline:none';
      if (kind === 1) {
        w.caption = document.createElement('div');
        w.caption.style.cssText = 'display:none;height:24px;line-height:24px;padding:0 28px 0 8px;box-sizing:border-box;' +
                                  'font:13px/24px sans-serif;background:#2b579a;color:#fff;position:relative;' +
                                  'white-space:nowrap;overflow:hidden;user-select:none';
        w.title = document.createElement('span');
        w.close = document.createElement('button');
        w.close.type = 'button';
        w.close.textContent = '\u00d7';
        w.close.setAttribute('aria-label', 'Close');
        w.close.tabIndex = -1;
        w.close.style.cssText = 'position:absolute;right:0;top:0;width:28px;height:24px;border:0;padding:0;' +
                                'background:transparent;color:#fff;font:16px sans-serif';
        w.close.addEventListener('click', function () { event(7); });
        w.caption.append(w.title, w.close);
        w.root.appendChild(w.caption);
      }
      w.client = document.createElement('div');
      w.client.style.cssText = 'position:relative;overflow:hidden';
      w.canvas = document.createElement('canvas');
      w.canvas.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;image-rendering:pixelated';
      w.context = w.canvas.getContext('2d', {alpha: false});
      w.client.appendChild(w.canvas);
      w.root.appendChild(w.client);
      w.root.tabIndex = -1;
      w.focus = w.root;
      var at = function (e) {
        var box = w.canvas.getBoundingClientRect();
        return [Math.round((e.clientX - box.left) * ratio()), Math.round((e.clientY - box.top) * ratio())];
      };
      w.canvas.addEventListener('mousedown', function (e) { var p = at(e); event(1, e.button, shift(e), p[0], p[1]); });
      w.canvas.addEventListener('mouseup', function (e) { var p = at(e); event(2, e.button, shift(e), p[0], p[1]); });
      w.canvas.addEventListener('mousemove', function (e) { var p = at(e); event(3, shift(e), p[0], p[1]); });
      w.canvas.addEventListener('mouseleave', function () { event(4); });
      w.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    }
    w.root.id = 'kestrune-window-' + id;
    w.root.addEventListener('focusin', function () { event(8); });
    document.body.appendChild(w.root);
    KestruneWindows.list[id] = w;
    return id;
  },

  kestrune_web_window_free__deps: ['$KestruneWindows'],
  kestrune_web_window_free: function (id) {
    var w = KestruneWindows.list[id];
    if (!w) return;
    // Its windows inside go with their own controls; here only its element.
    w.root.remove();
    delete KestruneWindows.list[id];
  },

  kestrune_web_window_parent__deps: ['$KestruneWindows'],
  kestrune_web_window_parent: function (id, parent) {
    var w = KestruneWindows.list[id];
    var p = KestruneWindows.list[parent];
    (p ? p.client : document.body).appendChild(w.root);
  },

  // A form's frame: a caption bar with the close button, or none (full screen, a preview).
  kestrune_web_form_frame__deps: ['$KestruneWindows'],
  kestrune_web_form_frame: function (id, framed) {
    var w = KestruneWindows.list[id];
    w.caption.style.display = framed ? 'block' : 'none';
    w.root.style.border = framed ? '1px solid #2b579a' : '0';
    w.root.style.boxShadow = framed ? '0 4px 16px rgba(0,0,0,.5)' : 'none';
  },

  // Above the page's other forms, as a form that stays on top is.
  kestrune_web_form_on_top__deps: ['$KestruneWindows'],
  kestrune_web_form_on_top: function (id, top) {
    KestruneWindows.list[id].root.style.zIndex = top ? '5' : '';
  },

  // Whether the window's element is shown, with every element around it.
  kestrune_web_window_visible__deps: ['$KestruneWindows'],
  kestrune_web_window_visible: function (id) {
    var root = KestruneWindows.list[id].root;
    if (root.checkVisibility) return root.checkVisibility({visibilityProperty: true, checkVisibilityCSS: true}) ? 1 : 0;
    // Browsers without it: laid out (not under display: none) and not hidden
    // (offsetParent would not do: a fixed form has none).
    return root.getClientRects().length > 0 && getComputedStyle(root).visibility !== 'hidden' ? 1 : 0;
  },

  kestrune_web_form_caption__deps: ['$KestruneWindows'],
  kestrune_web_form_caption: function (id, text, length) {
    KestruneWindows.list[id].title.textContent = UTF16ToString(text, length * 2);
  },

  // The window's place in its parent and its client area's size, in device pixels.
  kestrune_web_window_bounds__deps: ['$KestruneWindows'],
  kestrune_web_window_bounds: function (id, x, y, width, height) {
    var w = KestruneWindows.list[id];
    var ratio = window.devicePixelRatio || 1;
    w.root.style.left = (x / ratio) + 'px';
    w.root.style.top = (y / ratio) + 'px';
    var box = w.client || w.root;
    box.style.width = (width / ratio) + 'px';
    box.style.height = (height / ratio) + 'px';
    if (w.canvas) {
      if (w.canvas.width !== width) w.canvas.width = Math.max(1, width);
      if (w.canvas.height !== height) w.canvas.height = Math.max(1, height);
    }
  },

  kestrune_web_window_show__deps: ['$KestruneWindows'],
  kestrune_web_window_show: function (id, show) {
    var w = KestruneWindows.list[id];
    w.root.style.display = show ? (w.kind >= 2 ? 'flex' : 'block') : 'none';
  },

  kestrune_web_window_focus__deps: ['$KestruneWindows'],
  kestrune_web_window_focus: function (id) {
    var w = KestruneWindows.list[id];
    if (w) w.focus.focus({preventScroll: true});
  },

  kestrune_web_window_focused__deps: ['$KestruneWindows'],
  kestrune_web_window_focused: function (id) {
    var w = KestruneWindows.list[id];
    return w && document.activeElement === w.focus ? 1 : 0;
  },

  // Whether the focus is in the window or a window inside it.
  kestrune_web_window_holds_focus__deps: ['$KestruneWindows'],
  kestrune_web_window_holds_focus: function (id) {
    var w = KestruneWindows.list[id];
    return w && w.root.contains(document.activeElement) ? 1 : 0;
  },

  kestrune_web_window_cursor__deps: ['$KestruneWindows'],
  kestrune_web_window_cursor: function (id, css) {
    var w = KestruneWindows.list[id];
    (w.canvas || w.root).style.cursor = UTF8ToString(css);
  },

  kestrune_web_window_font__deps: ['$KestruneWindows'],
  // The font of the window and of every window inside it.
  kestrune_web_window_font: function (id, css, r, g, b) {
    var root = KestruneWindows.list[id].root;
    var font = UTF8ToString(css);
    var color = 'rgb(' + r + ',' + g + ',' + b + ')';
    for (var i in KestruneWindows.list) {
      var w = KestruneWindows.list[i];
      if (!root.contains(w.root)) continue;
      w.font = font;
      w.color = color;
      w.root.style.font = font;
      w.root.style.color = color;
    }
  },

  kestrune_web_window_text__deps: ['$KestruneWindows'],
  kestrune_web_window_text: function (id, text, length) {
    var w = KestruneWindows.list[id];
    if (w.text) w.text.textContent = UTF16ToString(text, length * 2);
  },

  kestrune_web_window_checked__deps: ['$KestruneWindows'],
  kestrune_web_window_checked: function (id, checked) {
    KestruneWindows.list[id].input.checked = !!checked;
  },

  kestrune_web_window_click__deps: ['$KestruneWindows'],
  kestrune_web_window_click: function (id) {
    KestruneWindows.list[id].root.click();
  },

  // A button's picture: Width x Height RGBA pixels, transparent where alpha is 0.
  kestrune_web_button_glyph__deps: ['$KestruneWindows'],
  kestrune_web_button_glyph: function (id, pixels, width, height) {
    var w = KestruneWindows.list[id];
    if (!width || !height) { w.glyph.hidden = true; return; }
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(HEAPU8.slice(pixels, pixels + width * height * 4).buffer), width, height), 0, 0);
    var ratio = window.devicePixelRatio || 1;
    w.glyph.src = canvas.toDataURL();
    w.glyph.style.width = (width / ratio) + 'px';
    w.glyph.style.height = (height / ratio) + 'px';
    w.glyph.hidden = false;
  },

  // Width x Height pixels of RGBA at Pixels on the window's canvas at X, Y;
  // Blend puts them over what is there (transparent where alpha is 0).
  kestrune_web_put__deps: ['$KestruneWindows'],
  kestrune_web_put: function (id, pixels, width, height, x, y, blend) {
    var w = KestruneWindows.list[id];
    var data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    if (!blend) {
      w.context.putImageData(data, x, y);
      return;
    }
    var scratch = Module.kestruneScratch || (Module.kestruneScratch = document.createElement('canvas'));
    scratch.width = width;
    scratch.height = height;
    scratch.getContext('2d').putImageData(data, 0, 0);
    w.context.drawImage(scratch, x, y);
  },

  kestrune_web_fill__deps: ['$KestruneWindows'],
  kestrune_web_fill: function (id, x, y, width, height, r, g, b) {
    var w = KestruneWindows.list[id];
    w.context.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    w.context.fillRect(x, y, width, height);
  },

  // One line in the window's font and colour from the rectangle's top-left corner, clipped to it.
  kestrune_web_text_rect__deps: ['$KestruneWindows'],
  kestrune_web_text_rect: function (id, x, y, width, height, text, length) {
    var w = KestruneWindows.list[id];
    var c = w.context;
    c.save();
    c.beginPath();
    c.rect(x, y, width, height);
    c.clip();
    var ratio = window.devicePixelRatio || 1;
    c.font = (w.font || '13px sans-serif').replace(/([0-9.]+)px/, function (m, px) { return (px * ratio) + 'px'; });
    c.fillStyle = w.color || '#000';
    c.textBaseline = 'top';
    c.fillText(UTF16ToString(text, length * 2), x, y);
    c.restore();
  },

  // The colour dialog: the browser's own picker, answering once it closes
  // with a colour (0xRRGGBB); a picker closed without one answers nothing.
  kestrune_web_pick_color: function (rgb, call) {
    var input = document.createElement('input');
    input.type = 'color';
    input.value = '#' + ('000000' + rgb.toString(16)).slice(-6);
    input.style.cssText = 'position:fixed;left:0;top:0;opacity:0;pointer-events:none';
    document.body.appendChild(input);
    input.addEventListener('change', function () {
      Module['_kestrune_web_color_picked'](call, parseInt(input.value.substring(1), 16));
      input.remove();
    });
    input.addEventListener('cancel', function () { input.remove(); });
    if (input.showPicker) input.showPicker(); else input.click();
  },

  // Keys go to the form first (Tab, Enter, Escape are its own); one it
  // takes, the page does not also act on. The pointer's place is kept.
  // Where the pointer was last seen on the page, in device pixels; 0 where
  // it has not moved over it yet.
  kestrune_web_pointer: function (x, y) {
    if (!Module.kestrunePointer) return 0;
    HEAP32[x >> 2] = Module.kestrunePointer[0];
    HEAP32[y >> 2] = Module.kestrunePointer[1];
    return 1;
  },

  kestrune_web_watch_keys: function () {
    document.addEventListener('mousemove', function (e) {
      var ratio = window.devicePixelRatio || 1;
      Module.kestrunePointer = [Math.round(e.clientX * ratio), Math.round(e.clientY * ratio)];
    }, true);
    document.addEventListener('keydown', function (e) {
      // While a report's box shows, the keys are its own.
      if (document.querySelector('.kestrune-report')) return;
      var shift = (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
      if (Module['_kestrune_web_key'](e.keyCode, shift)) e.preventDefault();
    }, true);
  },

  kestrune_web_screen_size: function (width, height) {
    // Device pixels: the picture is drawn at the screen's own resolution.
    var ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(document.documentElement.clientWidth * ratio);
    HEAP32[height >> 2] = Math.round(document.documentElement.clientHeight * ratio);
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

  // A report's box: the caption, the text and OK, over the page, which it
  // keeps from the pointer and the keys until OK, as a modal box does.
  kestrune_web_error_box: function (caption, text) {
    var shade = document.createElement('div');
    shade.className = 'kestrune-report';
    shade.style.cssText = 'position:fixed;inset:0;z-index:10';
    var box = document.createElement('div');
    box.setAttribute('role', 'alertdialog');
    box.style.cssText = 'position:fixed;left:50%;top:40%;transform:translate(-50%,-50%);background:#f0f0f0;' +
                        'color:#000;font:14px sans-serif;padding:16px;border:1px solid #888;max-width:80vw;' +
                        'box-shadow:0 4px 16px rgba(0,0,0,.5)';
    var title = document.createElement('strong');
    title.textContent = UTF16ToString(caption);
    var body = document.createElement('p');
    body.textContent = UTF16ToString(text);
    var ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.onclick = function () { shade.remove(); };
    box.append(title, body, ok);
    shade.appendChild(box);
    document.body.appendChild(shade);
    // After the windows this event shows have taken the focus.
    setTimeout(function () { ok.focus(); }, 0);
  },

  kestrune_web_close_error_boxes: function () {
    document.querySelectorAll('.kestrune-report').forEach(function (box) { box.remove(); });
  },

  // The saver has ended: the page says how to start it again, and does on a
  // click or a key.
  kestrune_web_ended__deps: ['$KestruneWindows'],
  kestrune_web_ended: function () {
    for (var id in KestruneWindows.list) KestruneWindows.list[id].root.style.display = 'none';
    // Started by the settings' page in a frame of its own: that page goes on.
    if (window.parent !== window) {
      window.parent.postMessage('kestrune-ended', window.location.origin);
      return;
    }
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
