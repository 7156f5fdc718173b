#!/usr/bin/env python3
"""What pack_page.py cuts out of emscripten's loader script: each path the page never takes is cut
where the script is emcc 3.1.6's, and a script that is not stops the build rather than keeping the
paths silently."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
from glue_cuts import GLUE_CUTS, cut  # noqa: E402

STAND_IN = ('var _selk_key=Module["_selk_key"]=function(){return(_selk_key=Module["_selk_key"]='
            'Module["asm"]["q"]).apply(null,arguments)};')


def script_of(texts, stand_ins=(STAND_IN,)):
    """A loader script with these texts of emscripten's between code of its own."""
    return "var kept=1;" + "kept+=1;".join(texts) + "".join(stand_ins) + "run();"


class GlueCutsTest(unittest.TestCase):
    def test_each_path_is_cut_and_the_rest_kept(self):
        result = cut(script_of([text for _, text, _ in GLUE_CUTS]))
        for what, text, replacement in GLUE_CUTS:
            self.assertNotIn(text, result, what)
            self.assertIn(replacement, result, what)
        self.assertTrue(result.startswith("var kept=1;"))
        self.assertTrue(result.endswith("run();"))
        self.assertEqual(result.count("kept+=1;"), len(GLUE_CUTS) - 1)
        # The page's instantiation is the only one left.
        self.assertIn('return Module["instantiateWasm"](info,receiveInstance)}', result)
        self.assertNotIn("instantiateAsync();", result)
        # An export's stand-in stays a global, no longer a property of Module.
        self.assertIn('var _selk_key=function(){return(_selk_key=Module["asm"]["q"]).apply(null,arguments)};',
                      result)

    def test_a_script_not_as_expected_stops_the_build(self):
        texts = [text for _, text, _ in GLUE_CUTS]
        for index, (what, _, _) in enumerate(GLUE_CUTS):
            with self.subTest(what=what, case="missing"):
                with self.assertRaises(SystemExit) as stop:
                    cut(script_of(texts[:index] + texts[index + 1:]))
                self.assertIn(what, str(stop.exception))
            with self.subTest(what=what, case="twice"):
                with self.assertRaises(SystemExit) as stop:
                    cut(script_of(texts + [texts[index]]))
                self.assertIn(what, str(stop.exception))
        # A stand-in of another form, or none at all.
        other = STAND_IN.replace(".apply(null,arguments)", ".apply(this,arguments)")
        for stand_ins in [(), (STAND_IN, other)]:
            with self.subTest(stand_ins=len(stand_ins)):
                with self.assertRaises(SystemExit) as stop:
                    cut(script_of(texts, stand_ins))
                self.assertIn("stand-ins", str(stop.exception))


if __name__ == "__main__":
    unittest.main()
