#!/usr/bin/env python3
"""The layer check on small trees of its own: each case writes a Src/ and a layer list, runs
Scripts/check-layers on it and compares the exit code and the lines it prints."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Scripts", "check-layers")
DOC = "# Architecture\n\n## Layers\n\n<!-- layers begin -->\n{}<!-- layers end -->\n"


def run(files, layers):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, "Src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
            f.write(DOC.format("".join(f"{i + 1}. {names}\n" for i, names in enumerate(layers))))
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


BASE = {
    "Core/Utils/Text.h": "#pragma once\n",
    "Core/Actions/Action.h": '#pragma once\n#include "Core/Utils/Text.h"\n',
    "Core/Orvel.Core.Init.cpp": '#include "Core/Actions/Action.h"\n#include <vector>\n',
}
LAYERS = ["Utils", "Actions", "Orvel.Core.Init"]


class CheckLayersTest(unittest.TestCase):
    def test_includes_that_go_down_pass(self):
        code, lines = run(BASE, LAYERS)
        self.assertEqual(code, 0, lines)
        self.assertEqual(lines[-1], "check-layers: 3 folders of Src/Core in 3 layers, every include goes down")

    def test_an_include_of_a_higher_folder_names_the_file_and_the_line(self):
        code, lines = run({**BASE, "Core/Utils/Text.cpp": '#include "Core/Utils/Text.h"\n\n#include "Core/Actions/Action.h"\n'},
                          LAYERS)
        self.assertEqual(code, 1)
        self.assertIn('Src/Core/Utils/Text.cpp:3: #include "Core/Actions/Action.h": Utils (layer 1) includes '
                      "Actions (layer 2), which stands above it", lines)
        self.assertEqual(lines[-1], "check-layers: the layers of Src/Core are broken in 1 place (above)")

    def test_folders_of_one_layer_that_include_each_other(self):
        files = {**BASE, "Core/Tasks/Task.h": '#include "Core/Actions/Action.h"\n',
                 "Core/Actions/Action.cpp": '#include "Core/Tasks/Task.h"\n'}
        code, lines = run(files, ["Utils", "Actions, Tasks", "Orvel.Core.Init"])
        self.assertEqual(code, 1)
        self.assertTrue(any("Actions and Tasks include each other" in l for l in lines), lines)

    def test_the_core_never_includes_a_package(self):
        files = {**BASE, "Packages/KWFile/KWCopy.h": "#pragma once\n",
                 "Core/Actions/Copy.cpp": '#include "Core/Actions/Action.h"\n#include "Packages/KWFile/KWCopy.h"\n'}
        code, lines = run(files, LAYERS)
        self.assertEqual(code, 1)
        self.assertIn('Src/Core/Actions/Copy.cpp:2: #include "Packages/KWFile/KWCopy.h": the core includes a file '
                      "outside Src/Core", lines)

    def test_every_folder_stands_in_the_list_and_the_list_names_only_folders(self):
        code, lines = run({**BASE, "Core/Logging/Log.h": "#pragma once\n"}, LAYERS + ["Stepping"])
        self.assertEqual(code, 1)
        self.assertIn("Src/Core/Logging: not in the layer list of docs/architecture.md", lines)
        self.assertIn("docs/architecture.md: layer list names Stepping, which Src/Core has not", lines)


if __name__ == "__main__":
    unittest.main()
