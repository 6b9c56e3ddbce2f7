#!/usr/bin/python3
"""The forms' tests on the browser's backend (the same sources as on the
desktop, tests/forms/), run by their page in headless Chromium; their output
printed, their exit code returned.
    browser-forms-test.py TESTS_FOLDER [GTEST_ARGUMENTS...]"""

import os
import shutil
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
from chromium import Browser, Server, wait_for  # noqa: E402


def main():
    folder = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(folder, 'kestrune_form_tests.js')):
        print('FAIL: browser-forms-test: no tests in %s: make web' % folder, file=sys.stderr)
        return 1
    scratch = tempfile.mkdtemp(prefix='kestrune-browser-forms-')
    server = Server(folder)
    browser = Browser(scratch, 1024, 768)
    try:
        browser.open(server.url('index.html?' + urllib.parse.quote(' '.join(sys.argv[2:]))))
        done = lambda: browser.evaluate('window.kestruneTestsExit !== undefined')
        finished = wait_for(600, done)
        print('\n'.join(browser.console))
        if not finished:
            print('FAIL: browser-forms-test: the tests did not end within 10 minutes', file=sys.stderr)
            return 1
        return int(browser.evaluate('window.kestruneTestsExit'))
    finally:
        browser.close()
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
