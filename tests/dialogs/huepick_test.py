"""Drives the real colour dialog with real clicks and keys, on an X server of its own.

Usage: huepick_test.py HOST, where HOST runs the dialog once for each line of its input.
"""

import os
import select
import subprocess
import sys
import time
import unittest

HOST = sys.argv.pop(1)
START = "C08040"


def click(x, y, times=1):
    """Clicks at a point given in dialog units."""
    return ["mousemove", "--window", "{window}", str(2 * x), str(2 * y),
            "click", "--repeat", str(times), "--delay", "20", "1"]


def key(name):
    return ["key", name]


def swatch(index, times=1):
    return click(26 + 18 * index, 20, times)


OK, CANCEL, DEFAULT = click(195, 70), click(195, 86), click(195, 54)
MORE_RED, LESS_GREEN, MORE_BLUE = click(158, 50), click(42, 66), click(158, 82)

CASES = [
    ("OK untouched", [OK], START),
    ("a swatch", [swatch(5), OK], "FFFF00"),
    ("a double click", [swatch(2, times=2)], "0000FF"),
    ("the bars", [MORE_RED, LESS_GREEN, MORE_BLUE, OK], "C17F41"),
    ("a bar follows the swatch", [swatch(1), LESS_GREEN, OK], "FFFEFF"),
    ("Default", [DEFAULT, OK], "C0C0C0"),
    ("Cancel", [swatch(0), CANCEL], START),
    ("Enter", [swatch(3), key("Return")], "00FF00"),
    ("Escape", [swatch(3), key("Escape")], START),
    ("Alt+D and Alt+O", [key("alt+d"), key("alt+o")], "C0C0C0"),
    ("Alt+C", [swatch(4), key("alt+c")], START),
]


class Dialog(unittest.TestCase):
    def start(self, *command, **options):
        process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, **options)
        self.addCleanup(process.communicate)
        self.addCleanup(process.terminate)
        return process

    def xdotool(self, *words):
        return subprocess.run(["xdotool", *words], env=self.environment, text=True,
                              capture_output=True, check=False).stdout.strip()

    def await_window(self):
        for _ in range(1200):
            if window := self.xdotool("search", "--onlyvisible", "--name", "^Color Dialog$"):
                return window
            time.sleep(0.05)
        self.fail("the dialog did not appear")

    def test_each_way_out_returns_the_right_colour(self):
        server = self.start("Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "640x480x24")
        self.environment = {**os.environ, "DISPLAY": ":" + server.stdout.readline().strip()}
        host = self.start(HOST, env=self.environment, stdin=subprocess.PIPE)

        for name, steps, expected in CASES:
            with self.subTest(name):
                print(START, file=host.stdin, flush=True)
                window = self.await_window()
                self.xdotool("mousemove", "--window", window, "2", "2")
                for step in steps:
                    self.xdotool(*(word.format(window=window) for word in step))
                answered, _, _ = select.select([host.stdout], [], [], 60)
                self.assertTrue(answered, "the dialog did not close")
                self.assertEqual(host.stdout.readline().split(), [expected, expected])

    def test_without_a_display_the_colour_is_unchanged(self):
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        output = subprocess.check_output(HOST, env=environment, input=f"{START}\n1\n", text=True)
        self.assertEqual(output.split(), [START, START, "000001", "000001"])


unittest.main()
