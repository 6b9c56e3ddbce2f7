#!/usr/bin/python3
"""The page in headless Chromium, in turns against a minimal canvas page:
milliseconds from the navigation's start to the first picture on a canvas,
the medians of ROUNDS; then the page's own CPU (Chromium's task time for it)
over SECONDS seen and hidden behind another tab, with the default settings.
    bench/web-page.py WEB_FOLDER [ROUNDS] [SECONDS]"""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from chromium import Browser, Server, wait_for  # noqa: E402

FIRST_PUT = '''
    window.firstPut = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (!window.firstPut) window.firstPut = performance.now();
      return put.apply(this, args); };'''


def first_frame(scratch, url):
    browser = Browser(scratch, 1920, 1080)
    try:
        browser.before_load(FIRST_PUT)
        # The files come from the browser's cache after the first round, as a visitor's second visit.
        browser.open(url)
        wait_for(60, lambda: browser.evaluate('window.firstPut'))
        browser.open(url)
        return wait_for(60, lambda: browser.evaluate('window.firstPut'))
    finally:
        browser.close()


def task_seconds(browser):
    metrics = browser.call('Performance.getMetrics')['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')


def main():
    web = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    scratch = tempfile.mkdtemp(prefix='kestrune-web-bench-')
    here = os.path.dirname(os.path.abspath(__file__))
    shutil.copy(os.path.join(here, 'minimal-canvas.html'), web)
    server = Server(web)
    try:
        times = {'kestrune': [], 'minimal': []}
        for _ in range(rounds):
            times['kestrune'].append(first_frame(scratch, server.url('index.html?/s')))
            times['minimal'].append(first_frame(scratch, server.url('minimal-canvas.html')))
        k, m = statistics.median(times['kestrune']), statistics.median(times['minimal'])
        print('first frame, 1920x1080: kestrune %.1f ms, minimal canvas page %.1f ms, ratio %.2f' % (k, m, k / m))

        browser = Browser(scratch, 1920, 1080)
        browser.call('Performance.enable')
        browser.open(server.url('index.html?/s'))
        wait_for(60, lambda: browser.evaluate('document.querySelector("canvas") !== null'))
        time.sleep(3)
        before = task_seconds(browser)
        time.sleep(seconds)
        seen = (task_seconds(browser) - before) / seconds
        other = browser.call('Target.createTarget', url='about:blank')['targetId']
        wait_for(30, lambda: browser.evaluate('document.hidden'))
        time.sleep(1)
        before = task_seconds(browser)
        time.sleep(seconds)
        hidden = (task_seconds(browser) - before) / seconds
        browser.call('Target.closeTarget', targetId=other)
        browser.close()
        print('the page\'s CPU, 1920x1080, default settings: seen %.1f %%, hidden %.2f %% of a core (%.3f of seen)'
              % (100 * seen, 100 * hidden, hidden / seen))
    finally:
        Browser.close_all()
        server.close()
        os.remove(os.path.join(web, 'minimal-canvas.html'))
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    main()
