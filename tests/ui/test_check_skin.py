#!/usr/bin/env python3
"""The skin check: what it reports in a window folder and what it lets pass.

   test_check_skin.py CHECK"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = None
PICS = "PNG 425 close.normal 30x30 | fill color=#FFFFFF\nPNG 598 trend.close 20x20 | fill color=#000000\n"


def check(code, name="market/quotes/Pane.cpp"):
    """Runs the check over a tree holding one file of `code`; (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "resources", "pictures"))
        with open(os.path.join(root, "resources", "pictures", "set.pics"), "w", encoding="utf-8") as f:
            f.write(PICS)
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(code))
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout


class SkinCheck(unittest.TestCase):
    def test_reports_a_number_where_a_name_belongs(self):
        cases = [
            ("an RGB colour", "dc.FillSolidRect(&client, RGB(22, 22, 22));", "a colour by value"),
            ("a COLORREF in hex", "dc.SetTextColor(0x2970DF);", "a colour by value"),
            ("a Gdiplus colour", "Gdiplus::SolidBrush b(Gdiplus::Color(150, 33, 132, 223));", "a colour by value"),
            ("a colour slot", "dc.SetTextColor(g_skin.colors[19]);", "a skin entry by number"),
            ("a slot helper", "COLORREF c = Slot(5);", "a skin entry by number"),
            ("a font by number", "dc.SelectObject(&g_skin.fonts[1]);", "a skin entry by number"),
            ("a brush by number", "dc.FrameRect(&r, &g_skin.brushes[5]);", "a skin entry by number"),
            ("a picture button", "auto b = std::make_unique<CPngButton>(425, 424, 424, 424, 0);", "a picture by number"),
            ("a loaded picture", "LoadPngResource(m_picture, 598);", "a picture by number"),
            ("a bitmap", "m_bmp.LoadBitmap(529);", "a picture by number"),
            ("a picture field", "UINT closePicture = 598;", "a picture by number"),
            ("a picture table", "constexpr UINT kPictures[] = {\n    425,\n    598,\n};", "a picture by number"),
        ]
        for what, line, report in cases:
            with self.subTest(what):
                rc, out = check("void Pane::OnPaint() {\n  %s\n}\n" % line)
                self.assertEqual(rc, 1, out)
                self.assertIn(report, out)
                self.assertIn("market/quotes/Pane.cpp:", out)

    def test_lets_names_and_other_numbers_pass(self):
        cases = [
            ("a palette name", "dc.FillSolidRect(&client, palette::panelDark);"),
            ("a style value", "dc.SetTextColor(s.text);"),
            ("a colour computed from others", "const COLORREF c = RGB(GetRValue(a), GetGValue(b), 0);"),
            ("a mask", "if ((key & 0xFFFFFF) == (other & 0xFFFFFF)) return;"),
            ("an opaque Gdiplus alpha", "Gdiplus::Color c(255, GetRValue(x), GetGValue(x), GetBValue(x));"),
            ("a stock key", "const StockKey k = 0x01000001;"),
            ("a template id", "static constexpr UINT kTemplateId = 598;"),
            ("a coordinate", "m_edit.MoveWindow(client.Width() / 2 - 260, 70, 425, 140);"),
            ("no picture", "auto b = std::make_unique<CMnStockBtn>(0, 0, 0, 0);"),
            ("a named picture", "LoadPngResource(m_picture, pic::trend::close);"),
            ("a comment", "// slot 19 is RGB(39, 145, 222); picture 425"),
            ("a text", 'dc.TextOut(0, 0, "RGB(1, 2, 3) 0x123456");'),
        ]
        for what, line in cases:
            with self.subTest(what):
                rc, out = check("void Pane::OnPaint() {\n  %s\n}\n" % line)
                self.assertEqual(rc, 0, out)

    def test_the_table_of_values_is_not_read(self):
        rc, out = check("inline constexpr COLORREF panelDark = 0x161616;\n", name="ui/SkinNames.h")
        self.assertEqual(rc, 0, out)

    def test_only_the_window_folders_are_read(self):
        rc, out = check("dc.SetTextColor(RGB(1, 2, 3));\n", name="platform/win/gdi/Paint.cpp")
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
