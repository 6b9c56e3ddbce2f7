"""Headless Chromium driven through its DevTools protocol, for the browser
tests: a browser of its own (its own profile in the test's scratch folder),
the page's files served from 127.0.0.1 by a server of the test's own, real
input events, screenshots as raw RGB."""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


def wait_for(seconds, check):
    """Polls check until it returns a true value, for that many seconds of the clock; one try at least."""
    end = time.monotonic() + seconds
    while True:
        value = check()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


class Server:
    """The folder's files over HTTP on a port of its own."""

    def __init__(self, folder):
        self.folder = folder
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return 'http://127.0.0.1:%d/%s' % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm'}

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium, ended by its process id."""

    # Every browser not closed yet, for a test that stops early (close_all).
    running = []

    @classmethod
    def close_all(cls):
        for browser in list(cls.running):
            browser.close()

    def __init__(self, scratch, width, height, arguments=()):
        # A profile of its own each: a browser's helpers may still be writing
        # to the last one's as they end.
        self.profile = tempfile.mkdtemp(prefix='profile-', dir=scratch)
        self.ws = None
        # As root the sandbox cannot start; the test runs only our own page.
        self.process = subprocess.Popen(
            ['chromium', '--headless=new', '--no-sandbox', '--remote-debugging-port=0',
             '--user-data-dir=' + self.profile, '--hide-scrollbars', '--no-first-run',
             '--window-size=%d,%d' % (width, height), *arguments, 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            # Its crash reports' database, caches and the rest in the scratch folder too.
            env=dict(os.environ, HOME=self.profile, XDG_CONFIG_HOME=os.path.join(self.profile, 'config'),
                     XDG_CACHE_HOME=os.path.join(self.profile, 'cache')))
        Browser.running.append(self)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        if not wait_for(60, lambda: os.path.exists(port_file) and open(port_file).read().strip()):
            raise RuntimeError('chromium gave no DevTools port')
        self.port = open(port_file).read().split()[0]
        self.next_id = 0
        self.console = []
        self.width, self.height = width, height
        self.attach(self.pages()[0])

    def pages(self):
        tabs = json.load(urllib.request.urlopen('http://127.0.0.1:%s/json' % self.port))
        return [t for t in tabs if t['type'] == 'page']

    def attach(self, page):
        if self.ws:
            self.ws.close()
        self.ws = websocket.create_connection(page['webSocketDebuggerUrl'], timeout=60)
        self.page_id = page['id']
        self.call('Runtime.enable')
        self.call('Page.enable')
        # The page's CSS pixels are the screenshot's pixels.
        self.call('Emulation.setDeviceMetricsOverride', width=self.width, height=self.height,
                  deviceScaleFactor=1, mobile=False)

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('method') == 'Runtime.consoleAPICalled':
                self.console.append(' '.join(str(a.get('value', a.get('description', '')))
                                             for a in message['params']['args']))
            elif message.get('method') == 'Runtime.exceptionThrown':
                self.console.append('exception: ' + json.dumps(message['params']['exceptionDetails'])[:500])
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message['result']

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True)
        if 'exceptionDetails' in result:
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def before_load(self, script):
        """Runs the script in every page before the page's own."""
        self.call('Page.addScriptToEvaluateOnNewDocument', source=script)

    def open(self, url):
        self.call('Page.navigate', url=url)

    def screenshot(self):
        """The page as raw RGB bytes, width * height * 3."""
        png = base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])
        return subprocess.run(['convert', 'png:-', '-depth', '8', 'rgb:-'], input=png, capture_output=True,
                              check=True).stdout

    def key(self, key, code, virtual_key):
        # A key that types a character (Enter too, which presses a focused button) carries it.
        text = {'Enter': '\r'}.get(key, key if len(key) == 1 else '')
        self.call('Input.dispatchKeyEvent', type='keyDown' if text else 'rawKeyDown', key=key, code=code,
                  windowsVirtualKeyCode=virtual_key, text=text)
        self.call('Input.dispatchKeyEvent', type='keyUp', key=key, code=code, windowsVirtualKeyCode=virtual_key)

    def mouse(self, kind, x, y, button='none'):
        self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button,
                  clickCount=1 if button != 'none' else 0)

    def close(self):
        if self in Browser.running:
            Browser.running.remove(self)
        try:
            if self.ws:
                self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
