#!/usr/bin/python3
"""A test program of the browser's build (the same sources as on the desktop:
the portable tests, the forms' tests on the browser's backend), run by its
page in headless Chromium; its output printed, its exit code returned.
    browser-gtest.py TESTS_FOLDER PROGRAM.js [GTEST_ARGUMENTS...]"""

import os
import shutil
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
from chromium import Browser, Server, wait_for  # noqa: E402


def main():
    folder, program = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not os.path.exists(os.path.join(folder, program)):
        print('FAIL: browser-gtest: no %s in %s: make web' % (program, folder), file=sys.stderr)
        return 1
    scratch = tempfile.mkdtemp(prefix='kestrune-browser-gtest-')
    server = Server(folder)
    try:
        browser = Browser(scratch, 1024, 768)
        browser.open(server.url('index.html?' + urllib.parse.quote(' '.join(sys.argv[3:])) + '#program=' + program))
        done = lambda: browser.evaluate('window.kestruneTestsExit !== undefined')
        finished = wait_for(600, done)
        print('\n'.join(browser.console))
        if not finished:
            print('FAIL: browser-gtest: the tests did not end within 10 minutes', file=sys.stderr)
            return 1
        return int(browser.evaluate('window.kestruneTestsExit'))
    finally:
        Browser.close_all()
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
