#!/usr/bin/env python3
"""The picture tool's header of names: nested namespaces with the ids, and the descriptions it
refuses (a name for two ids, a name that is also a prefix, a name that is no identifier).

   test_picture_ids.py TOOL"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None


def run(*descriptions):
    """Writes the descriptions to files, runs the tool; (exit code, header text or None)."""
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i, text in enumerate(descriptions):
            path = os.path.join(folder, "set%d.pics" % i)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            paths.append(path)
        header = os.path.join(folder, "PictureIds.h")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0")
        done = subprocess.run([TOOL, "--ids", header] + paths, env=env, capture_output=True, text=True, timeout=60)
        text = open(header, encoding="utf-8").read() if os.path.exists(header) else None
        return done.returncode, text


class PictureIds(unittest.TestCase):
    def test_names_become_nested_namespaces_with_their_ids(self):
        rc, text = run("BITMAP 529 frame.band 1x40 | fill color=#000000\n"
                       "# a comment\n\n"
                       "PNG 425 close.normal 30x30 | fill color=#FFFFFF\n"
                       "PNG 424 close.hover 30x30 | fill color=#FF0000\n"
                       "FILE shipped/default.bmp 4x4 | fill color=#000000\n"
                       "STRING 7 greeting \"hi\"\n")
        self.assertEqual(rc, 0)
        for line in ["namespace pic::frame { inline constexpr unsigned band = 529; }",
                     "namespace pic::close { inline constexpr unsigned normal = 425; }",
                     "namespace pic::close { inline constexpr unsigned hover = 424; }",
                     "namespace pic { inline constexpr unsigned greeting = 7; }"]:
            self.assertIn(line, text)
        self.assertNotIn("shipped", text)

    def test_one_name_in_two_sets_with_the_same_id_is_one_name(self):
        rc, text = run("PNG 425 close.normal 30x30 | fill color=#FFFFFF\n",
                       "PNG 425 close.normal 30x30 | fill color=#FFFFFF\n")
        self.assertEqual(rc, 0)
        self.assertEqual(text.count("normal = 425"), 1)

    def test_refused_descriptions(self):
        cases = [
            ("a name for two ids", "PNG 1 close 4x4 | fill color=#000000\nPNG 2 close 4x4 | fill color=#000000\n"),
            ("a name and a prefix", "PNG 1 close 4x4 | fill color=#000000\nPNG 2 close.hover 4x4 | fill color=#000000\n"),
            ("no identifier", "PNG 1 close-button 4x4 | fill color=#000000\n"),
            ("an upper-case word", "PNG 1 Close 4x4 | fill color=#000000\n"),
            ("no name at all", "PNG 1 4x4 | fill color=#000000\n"),
        ]
        for what, text in cases:
            with self.subTest(what):
                rc, header = run(text)
                self.assertNotEqual(rc, 0)
                self.assertIsNone(header)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
