#!/usr/bin/python3
"""The README's pictures of the page in headless Chromium: the settings dialog
and the saver full screen.
    scripts/web-screenshots.py WEB_FOLDER OUT_FOLDER"""

import base64
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from chromium import Browser, Server, wait_for  # noqa: E402


def shot(scratch, server, query, width, height, out):
    browser = Browser(scratch, width, height)
    try:
        browser.open(server.url('index.html' + query))
        wait_for(60, lambda: browser.evaluate("document.querySelector('[id^=kestrune-window-]') !== null"))
        # A few frames into the turn, the ticker on its way.
        time.sleep(3)
        with open(out, 'wb') as f:
            f.write(base64.b64decode(browser.call('Page.captureScreenshot', format='png')['data']))
    finally:
        browser.close()


def main():
    web, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    scratch = tempfile.mkdtemp(prefix='kestrune-web-shots-')
    server = Server(web)
    try:
        shot(scratch, server, '', 800, 600, os.path.join(out, 'web-dialog.png'))
        shot(scratch, server, '?/s', 800, 450, os.path.join(out, 'web-fullscreen.png'))
    finally:
        Browser.close_all()
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    main()
