"""The payload packer: the trees of shipped files laid over one another in order (the school's
content replaces the client's picture of the same name), each folder once, programs executable,
README files left out."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKER = os.path.join(ROOT, "installer", "make_payload.py")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Trees(unittest.TestCase):
    def test_later_trees_replace_earlier_files_and_folders_come_once(self):
        with tempfile.TemporaryDirectory() as d:
            shipped, drawn, content = (os.path.join(d, n) for n in ("shipped", "drawn", "content"))
            write(os.path.join(shipped, "config.ini"), b"[web]\n")
            write(os.path.join(shipped, "README"), b"not shipped")
            write(os.path.join(shipped, "videoPicture", "readme.txt"), b"kept")
            write(os.path.join(drawn, "videoPicture", "serisesPicture", "default.bmp"), b"client's")
            write(os.path.join(drawn, "videoPicture", "teacherinfo", "default.bmp"), b"client's teacher")
            write(os.path.join(content, "videoPicture", "serisesPicture", "default.bmp"), b"school's")
            write(os.path.join(content, "datafile", "seriesData.json"), b"{}")
            program = os.path.join(d, "vqClient")
            write(program, b"\x7fELF")
            out = os.path.join(d, "payload.zip")
            subprocess.run([sys.executable, PACKER, "--out", out, "--tree", shipped, "--tree", drawn, "--tree", content,
                            "--program", "vqClient=" + program], check=True)
            with zipfile.ZipFile(out) as z:
                names = z.namelist()
                self.assertEqual(len(names), len(set(names)), "each entry once")
                self.assertEqual(z.read("videoPicture/serisesPicture/default.bmp"), b"school's")
                self.assertEqual(z.read("videoPicture/teacherinfo/default.bmp"), b"client's teacher")
                self.assertEqual(z.read("videoPicture/readme.txt"), b"kept")
                self.assertEqual(z.read("datafile/seriesData.json"), b"{}")
                self.assertNotIn("README", names)
                for folder in ("videoPicture/", "videoPicture/serisesPicture/", "videoPicture/teacherinfo/", "datafile/"):
                    self.assertIn(folder, names)
                mode = z.getinfo("vqClient").external_attr >> 16
                self.assertTrue(mode & stat.S_IXUSR, "programs keep their executable bit")


if __name__ == "__main__":
    unittest.main()
