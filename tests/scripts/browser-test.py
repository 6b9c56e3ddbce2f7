#!/usr/bin/python3
"""The page in headless Chromium: the full-screen frame read off the screen is
this build's engine's frame pixel for pixel (in stored colours and on the
colour wheel), the closing rules by real input, the preview in the page, a
hidden page drawing nothing, the settings dialog, and the download's page
opened from its files.
    browser-test.py WEB_FOLDER FRAME_SHOT WEB_ZIP"""

import hashlib
import os
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
from chromium import Browser, Server, wait_for  # noqa: E402

WIDTH, HEIGHT = 640, 480
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    print('FAIL: browser-test: ' + message, file=sys.stderr)
    sys.exit(1)


def record(data):
    """What the page's storage holds: the record's bytes as hexadecimal digits, or a text as it is."""
    return data.decode() if data.startswith(b'not') else data.hex()


# Settings records: colours, then Gradual, Effects, Invert, Show date and time.
STORED = bytes.fromhex('005a3c00f0f0c80000000000')
INVERTED_WHEEL = bytes.fromhex('00008000c0c0c00001000100')


class Saver:
    """The page of the folder in a browser of its own, with these settings."""

    def __init__(self, scratch, server, query, settings=None, url=None, prelude=None):
        self.browser = Browser(scratch, WIDTH, HEIGHT)
        if prelude:
            self.browser.before_load(prelude)
        # Each frame put on the canvas and each timer's wake-up, counted where
        # the test can read them.
        self.browser.before_load('''
            window.kestruneWakes = 0;
            for (const name of ['setTimeout', 'setInterval']) {
              const original = window[name];
              window[name] = function (call, ...rest) {
                return original.call(window, function (...args) { window.kestruneWakes++; return call(...args); }, ...rest);
              };
            }
            window.kestrunePuts = 0;
            const put = CanvasRenderingContext2D.prototype.putImageData;
            CanvasRenderingContext2D.prototype.putImageData = function (...args) {
              window.kestrunePuts++; return put.apply(this, args); };''')
        if settings is not None:
            self.browser.before_load("localStorage.setItem('Kestrune.ini', '%s');" % record(settings))
        self.browser.open(url or server.url('index.html' + query))
        if not wait_for(60, lambda: self.puts() > 0):
            fail('the page %s put no picture on its canvas; console: %s' % (query, self.browser.console))

    def puts(self):
        return self.browser.evaluate('window.kestrunePuts || 0') or 0

    def resize(self, width, height):
        """The page at another size, and the picture's canvas following it."""
        self.browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                          mobile=False)
        size = lambda: self.browser.evaluate("(() => { const c = document.querySelector('canvas');"
                                             " return [c.width, c.height]; })()")
        if not wait_for(30, lambda: size() == [width, height]):
            fail('the page at %dx%d left its picture at %s' % (width, height, size()))

    def settle(self):
        """Returns once what the page's events posted for later has run."""
        self.browser.call('Runtime.evaluate', awaitPromise=True,
                          expression='new Promise(r => setTimeout(() => setTimeout(r, 0), 0))')

    def ended(self):
        # Also while a new page is loading, before its note is there.
        return self.browser.evaluate("(() => { const e = document.getElementById('ended'); return !!e && !e.hidden; })()")

    def running(self):
        """Whether the page draws and has not ended; false while it loads anew."""
        try:
            return not self.ended() and self.puts() > 0
        except RuntimeError:
            return False

    def close(self):
        self.browser.close()


def frames(frame_shot, scratch, settings, first, count):
    """The engine's frames from first on, each as raw RGB."""
    folder = os.path.join(scratch, 'engine')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'Kestrune.ini'), 'wb') as f:
        f.write(settings)
    out = os.path.join(scratch, 'frames.ppm')
    env = dict(os.environ, XDG_RUNTIME_DIR=scratch)
    subprocess.run([frame_shot, folder, str(WIDTH), str(HEIGHT), str(first), out, str(count)], check=True,
                   stderr=subprocess.DEVNULL, env=env)
    data = open(out, 'rb').read()
    size = WIDTH * HEIGHT * 3
    header = len('P6 %d %d 255\n' % (WIDTH, HEIGHT))
    return [data[i * (header + size) + header:(i + 1) * (header + size)] for i in range(count)]


def wheel_frame(scratch, rgb):
    """The frame count modulo 510 that the colour wheel's background tells."""
    png = os.path.join(scratch, 'wheel.png')
    subprocess.run(['convert', '-size', '%dx%d' % (WIDTH, HEIGHT), '-depth', '8', 'rgb:-', png], input=rgb,
                   check=True)
    out = subprocess.run(['bash', os.path.join(HERE, '..', '..', 'scripts', 'wheel-frame.sh'), '--read', png],
                         capture_output=True, text=True)
    return int(out.stdout.split()[1]) if out.returncode == 0 else None


def main():
    web, frame_shot, download = (os.path.abspath(a) for a in sys.argv[1:4])
    if not os.path.exists(os.path.join(web, 'kestrune.wasm')):
        fail('no page in %s: make web' % web)
    scratch = tempfile.mkdtemp(prefix='kestrune-browser-')
    server = Server(web)
    try:
        run(scratch, server, frame_shot, download)
    finally:
        # Also where a check failed: no browser of the test's outlives it.
        Browser.close_all()
        server.close()
        subprocess.run(['rm', '-rf', scratch])
    print('browser-test: passed')


def run(scratch, server, frame_shot, download):
    dialog(scratch, server)
    # Stored colours: each frame painted over the one before; from the second
    # turn (2.4 s) on, every screenshot is one of the turn's 60 frames.
    turn = {hashlib.md5(f).hexdigest() for f in frames(frame_shot, scratch, STORED, 0, 60)}
    saver = Saver(scratch, server, '?/s', STORED)
    started = time.monotonic()
    whole = [0, 0]

    def whole_frames():
        shot = saver.browser.screenshot()
        if time.monotonic() - started > 4:
            whole[1] += 1
            whole[0] += hashlib.md5(shot).hexdigest() in turn
        return whole[0] >= 5

    if not wait_for(90, whole_frames):
        fail('in stored colours %d of %d screenshots were whole frames of the turn' % tuple(whole))

    # Hidden behind another tab, it draws nothing; shown again, it goes on.
    other = saver.browser.call('Target.createTarget', url='about:blank')['targetId']
    if not wait_for(30, lambda: saver.browser.evaluate('document.hidden')):
        fail('another tab in front did not hide the page')
    saver.settle()
    before = saver.puts()
    wakes_before = saver.browser.evaluate('window.kestruneWakes')
    wait_for(3, lambda: False)
    drawn = saver.puts() - before
    wakes = saver.browser.evaluate('window.kestruneWakes') - wakes_before
    if drawn != 0:
        fail('hidden, the page drew %d frames in 3 s' % drawn)
    if wakes > 4:
        fail("hidden, the page's timers woke %d times in 3 s" % wakes)
    saver.browser.call('Target.activateTarget', targetId=saver.browser.page_id)
    saver.browser.call('Target.closeTarget', targetId=other)
    shown = saver.puts()
    if not wait_for(30, lambda: saver.puts() > shown + 10):
        fail('shown again, the page did not go on drawing')

    # Keys but Tab end it, and the page says how to start it again.
    saver.browser.key('Tab', 'Tab', 9)
    saver.settle()
    if saver.ended():
        fail('Tab ended the saver')
    saver.browser.key('a', 'KeyA', 65)
    if not wait_for(30, saver.ended):
        fail('a key did not end the saver')
    saver.close()

    # On the inverted colour wheel every frame is drawn anew: the background
    # tells the frame modulo 510 (the start angle repeats every 60 frames).
    saver = Saver(scratch, server, '?/s', INVERTED_WHEEL)

    def same_frame_as_engine():
        shot = saver.browser.screenshot()
        frame = wheel_frame(scratch, shot)
        if frame is None:
            return False
        return any(shot == f[0] for f in (frames(frame_shot, scratch, INVERTED_WHEEL, n, 1) for n in (frame, frame + 510)))

    if not wait_for(90, same_frame_as_engine):
        fail("on the colour wheel the page's picture is not the engine's picture of its frame")

    # A click ends it.
    saver.browser.mouse('mousePressed', 100, 100, 'left')
    saver.browser.mouse('mouseReleased', 100, 100, 'left')
    if not wait_for(30, saver.ended):
        fail('a click did not end the saver')
    # The next input starts it again.
    saver.settle()
    saver.browser.key('a', 'KeyA', 65)
    if not wait_for(30, saver.running):
        fail('a key on the ended page did not start the saver again')
    saver.close()

    # The preview fills the page, as a host's little screen shows it.
    saver = Saver(scratch, server, '?/p', STORED)
    started = time.monotonic()
    whole = [0, 0]
    if not wait_for(90, whole_frames):
        fail('in the preview %d of %d screenshots were whole frames of the turn' % tuple(whole))
    # The page, its host, takes another size: the preview follows it; so does
    # full screen, below, the screen's.
    saver.resize(500, 400)
    saver.close()

    # The download holds the page, the licence and nothing else, and opened
    # from its files, with no server, the page runs.
    name = os.path.basename(download)[:-len('.zip')]
    files = ['index.html', 'kestrune.js', 'kestrune.wasm', 'kestrune.wasm.js', 'LICENSE.txt']
    with zipfile.ZipFile(download) as z:
        if z.namelist() != [name + '/'] + [name + '/' + f for f in files]:
            fail("the download's files: %s" % z.namelist())
        for f in files[:-1]:
            if z.read(name + '/' + f) != open(os.path.join(server.folder, f), 'rb').read():
                fail("the download's %s is not the built one" % f)
        z.extractall(scratch)
    saver = Saver(scratch, server, '?/s', STORED, url='file://%s/%s/index.html?/s' % (scratch, name))
    saver.close()

    # In a browser without Element.checkVisibility (Safari's, older ones) the
    # saver still finds itself in sight and draws.
    saver = Saver(scratch, server, '?/s', STORED, prelude='delete Element.prototype.checkVisibility;')
    drawn = saver.puts()
    if not wait_for(30, lambda: saver.puts() > drawn + 10):
        fail('without Element.checkVisibility the saver stopped drawing')
    saver.close()

    # The sixth pointer motion ends it, not the fifth.
    saver = Saver(scratch, server, '?/s', STORED)
    saver.resize(800, 300)
    for i in range(5):
        saver.browser.mouse('mouseMoved', 200 + 10 * i, 200)
    saver.settle()
    if saver.ended():
        fail('five pointer motions ended the saver')
    saver.browser.mouse('mouseMoved', 300, 200)
    if not wait_for(30, saver.ended):
        fail('the sixth pointer motion did not end the saver')
    saver.close()


class Dialog:
    """The settings dialog of the page, with what the page's storage holds."""

    def __init__(self, scratch, server, settings=None):
        self.browser = Browser(scratch, 800, 600)
        if settings is not None:
            self.browser.before_load("localStorage.setItem('Kestrune.ini', '%s');" % record(settings))
        self.browser.open(server.url('index.html'))
        if not wait_for(60, lambda: self.caption()):
            fail('the settings dialog did not show; console: %s' % self.browser.console)

    def caption(self):
        return self.browser.evaluate('''(() => {
            const title = document.querySelector('[id^=kestrune-window-] > div > span');
            return title && title.offsetParent ? title.textContent : ''; })()''')

    def stored(self):
        return self.browser.evaluate("localStorage.getItem('Kestrune.ini')")

    def check_box(self, caption):
        """Whether the check box of that caption is ticked, and its box's middle on the page."""
        return self.browser.evaluate('''(() => {
            for (const label of document.querySelectorAll('label'))
              if (label.textContent === %r) {
                const box = label.querySelector('input').getBoundingClientRect();
                return [label.querySelector('input').checked, box.x + box.width / 2, box.y + box.height / 2];
              }
            return null; })()''' % caption)

    def click(self, x, y):
        self.browser.mouse('mouseMoved', x, y)
        self.browser.mouse('mousePressed', x, y, 'left')
        self.browser.mouse('mouseReleased', x, y, 'left')

    def click_box(self, caption):
        _, x, y = self.check_box(caption)
        self.click(x, y)

    def client_origin(self):
        """The page's place of the form's client area (its canvas)."""
        return self.browser.evaluate('''(() => {
            const form = document.querySelector('[id^=kestrune-window-]');
            const box = form.querySelector('canvas').getBoundingClientRect();
            return [box.x, box.y]; })()''')

    def ended(self):
        return self.browser.evaluate("(() => { const e = document.getElementById('ended'); return !!e && !e.hidden; })()")

    def close(self):
        self.browser.close()


def dialog(scratch, server):
    # The defaults: navy and silver, Gradual color and Show date time.
    d = Dialog(scratch, server)
    if d.caption() != 'About Kestrune XE':
        fail('the dialog is captioned %r' % d.caption())
    for caption, ticked in (('Gradual color', True), ('Effects', False), ('Show date time', True),
                            ('Invert rotation', False)):
        if d.check_box(caption)[0] != ticked:
            fail('%s is %sticked in the defaults' % (caption, '' if not ticked else 'not '))
    # Tab goes round the dialog in the desktop's order, Shift+Tab back.
    focused = lambda: d.browser.evaluate('''(() => { const e = document.activeElement;
        return e.closest('label') ? e.closest('label').textContent : e.textContent; })()''')
    order = [focused()]
    for _ in range(6):
        d.browser.key('Tab', 'Tab', 9)
        order.append(focused())
    if order != ['OK', 'Cancel', 'Gradual color', 'Effects', 'Show date time', 'Invert rotation', 'OK']:
        fail('from the first focus Tab went round %s' % order)
    d.browser.call('Input.dispatchKeyEvent', type='rawKeyDown', key='Shift', code='ShiftLeft', windowsVirtualKeyCode=16,
                   modifiers=8)
    d.browser.call('Input.dispatchKeyEvent', type='rawKeyDown', key='Tab', code='Tab', windowsVirtualKeyCode=9,
                   modifiers=8)
    d.browser.call('Input.dispatchKeyEvent', type='keyUp', key='Tab', code='Tab', windowsVirtualKeyCode=9, modifiers=8)
    d.browser.call('Input.dispatchKeyEvent', type='keyUp', key='Shift', code='ShiftLeft', windowsVirtualKeyCode=16)
    if focused() != 'Invert rotation':
        fail('Shift+Tab from OK went to %r' % focused())
    # Effects needs the colour wheel: ticking it ticks Gradual color.
    d.click_box('Gradual color')
    if not wait_for(10, lambda: not d.check_box('Gradual color')[0]):
        fail('a click did not untick Gradual color')
    d.click_box('Effects')
    if not wait_for(10, lambda: d.check_box('Effects')[0] and d.check_box('Gradual color')[0]):
        fail('ticking Effects did not tick Gradual color')
    # A flag changes the caption at the preview's next tick: the German one, fifth.
    x, y = d.client_origin()
    d.click(x + 8 + 38 * 4 + 19, y + 8 + 13)
    if not wait_for(10, lambda: d.caption() == '\u00dcber Kestrune XE'):
        fail('the German flag left the caption %r' % d.caption())
    if d.stored() is not None:
        fail('the dialog stored its settings before OK')
    # Enter is OK: the record, as 24 lower-case hexadecimal digits.
    d.browser.key('Enter', 'Enter', 13)
    if not wait_for(10, lambda: d.stored() is not None):
        fail('Enter stored no settings')
    if d.stored() != '00008000c0c0c00001010001':
        fail('Enter stored %r' % d.stored())
    if not wait_for(10, d.ended):
        fail('Enter did not close the dialog')
    d.close()

    # A shorter record keeps the defaults for the fields it lacks: here the
    # colours and Gradual color (off) are given, the rest not.
    d = Dialog(scratch, server, bytes.fromhex('00008000c0c0c00000'))
    states = [d.check_box(c)[0] for c in ('Gradual color', 'Effects', 'Show date time', 'Invert rotation')]
    if states != [False, False, True, False]:
        fail('from a 9-byte record the boxes are %s' % states)
    d.close()

    # Beside the dialog, the saver starts full screen in a frame of the page,
    # which goes when a key ends it; the dialog stays.
    d = Dialog(scratch, server, STORED)
    saver_puts = '''(() => { const f = document.getElementById('saver');
        return f && f.contentWindow.kestruneSaverPuts ? f.contentWindow.kestruneSaverPuts() : 0; })()'''
    # The frame's pictures counted from its start: in the same task as the click.
    d.browser.evaluate('''document.getElementById('start').click();
        document.getElementById('saver').addEventListener('load', e => {
        const w = e.target.contentWindow, put = w.CanvasRenderingContext2D.prototype.putImageData;
        let n = 0; w.kestruneSaverPuts = () => n;
        w.CanvasRenderingContext2D.prototype.putImageData = function (...a) { n++; return put.apply(this, a); }; })''')
    if not wait_for(60, lambda: d.browser.evaluate(saver_puts) > 0):
        fail('Start Kestrune full screen showed no saver')
    d.browser.key('a', 'KeyA', 65)
    if not wait_for(30, lambda: d.browser.evaluate("document.getElementById('saver') === null")):
        fail("a key did not end the saver started beside the dialog")
    if d.ended() or d.caption() != 'About Kestrune XE':
        fail('the dialog did not stay after the saver beside it ended')
    d.close()

    # Escape is Cancel: what was changed is not stored.
    d = Dialog(scratch, server, STORED)
    d.click_box('Invert rotation')
    if not wait_for(10, lambda: d.check_box('Invert rotation')[0]):
        fail('a click did not tick Invert rotation')
    d.browser.key('Escape', 'Escape', 27)
    if not wait_for(10, d.ended):
        fail('Escape did not close the dialog')
    if d.stored() != record(STORED):
        fail('after Escape the storage holds %r' % d.stored())
    d.close()

    # Not hexadecimal digits: reported as a file that cannot be read is, and
    # the dialog goes on without the spiral, storing nothing.
    d = Dialog(scratch, server, b'not hexadecimal digits')
    reports = lambda: d.browser.evaluate("Array.from(document.querySelectorAll('.kestrune-report p'), p => p.textContent)")
    if not wait_for(10, lambda: reports() == ['Cannot open file "/Kestrune.ini". Illegal byte sequence.']):
        fail('an unreadable record was reported as %r' % reports())
    d.browser.key('Enter', 'Enter', 13)
    if not wait_for(10, lambda: reports() == []):
        fail("Enter did not close the report's box")
    if d.ended():
        fail("the report's Enter reached the dialog")
    d.browser.key('Enter', 'Enter', 13)
    if not wait_for(10, d.ended):
        fail('Enter did not close the dialog after the report')
    if d.stored() != record(b'not hexadecimal digits'):
        fail('without the spiral OK stored %r' % d.stored())
    d.close()


if __name__ == '__main__':
    main()
