#!/usr/bin/env python3
"""scripts/check-test-results against small ctest logs and results files: each row of the
table is one build folder (the programs that run all their cases in one process, their XML
results, ctest's log) with the exit status and the lines the check must print."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-test-results")


def line(n, name, outcome, total=9):
    """One line of ctest's report as ctest 3.25 prints it ("Passed", "***Failed", ...)."""
    dots = "." * max(3, 39 - len(name))
    gap = "   " if outcome == "Passed" else ""
    return f"{n}/{total} Test #{n}: {name} {dots}{gap}{outcome}    0.06 sec"


def results(*cases):
    """A GoogleTest XML results file; a case is (suite.name, passed | failed | skipped |
    disabled)."""
    body = []
    for full, outcome in cases:
        suite, name = full.split(".")
        status, result, inner = "run", "completed", ""
        if outcome == "failed":
            inner = '<failure message="a_test.cpp:12&#x0A;Expected equality" type=""/>'
        elif outcome == "skipped":
            result, inner = "skipped", '<skipped message="a_test.cpp:20&#x0A;"/>'
        elif outcome == "disabled":
            status, result = "notrun", "suppressed"
        body.append(f'    <testcase name="{name}" status="{status}" result="{result}" '
                    f'time="0.001" classname="{suite}">{inner}</testcase>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<testsuites name="AllTests">\n'
            '  <testsuite name="S">\n' + "\n".join(body) + "\n  </testsuite>\n</testsuites>\n")


WHOLE = "prog_tests"  # a program that runs all its cases in one process
PASSING = results(("Read.Empty", "passed"), ("Read.Full", "passed"))

# (what, {program: results file or None for none written}, ctest log lines, exit status,
#  lines the check must print)
CASES = [
    ("every case passed", {WHOLE: PASSING},
     [line(1, WHOLE, "Passed"), line(2, "alone_case", "Passed")],
     0, ["3 cases (2 in 1 programs run whole, 1 run alone): 3 passed, 0 failed, 0 did not run"]),
    ("a failed case inside a whole program", {WHOLE: results(("Read.Empty", "passed"),
                                                             ("Read.Full", "failed"))},
     [line(1, WHOLE, "***Failed")],
     1, ["1 failed", "these cases failed:", f"  {WHOLE}/Read.Full"]),
    ("a program that wrote no results", {WHOLE: None},
     [line(1, WHOLE, "***Exception: SegFault")],
     1, ["these programs failed:", f"  {WHOLE}: wrote no results (Exception: SegFault;"]),
    ("a program that passed by its status but wrote no results", {WHOLE: None},
     [line(1, WHOLE, "Passed")],
     1, [f"  {WHOLE}: wrote no results (Passed;"]),
    ("results cut short by a crash while they were written",
     {WHOLE: PASSING[: len(PASSING) // 2]},
     [line(1, WHOLE, "***Exception: SegFault")],
     1, [f"  {WHOLE}: wrote no results"]),
    ("a crash after the last case", {WHOLE: PASSING},
     [line(1, WHOLE, "***Exception: SegFault")],
     1, ["2 passed, 0 failed", f"  {WHOLE}: Exception: SegFault outside its cases"]),
    ("a leak found at exit", {WHOLE: PASSING},
     [line(1, WHOLE, "***Failed")],
     1, [f"  {WHOLE}: Failed outside its cases"]),
    ("a skipped case inside a whole program", {WHOLE: results(("Read.Empty", "passed"),
                                                              ("Read.Full", "skipped"))},
     [line(1, WHOLE, "Passed")],
     1, ["1 did not run", f"  {WHOLE}/Read.Full (skipped)"]),
    ("a disabled case inside a whole program", {WHOLE: results(("Read.Empty", "passed"),
                                                               ("Read.Full", "disabled"))},
     [line(1, WHOLE, "Passed")],
     1, [f"  {WHOLE}/Read.Full (skipped)"]),
    ("the 4 GiB case skipped inside a whole program",
     {WHOLE: results(("Read.Empty", "passed"), ("BigFile.FileOfFourGibibytesAndMore", "skipped"))},
     [line(1, WHOLE, "Passed")],
     0, ["1 passed, 0 failed, 1 did not run (the 4 GiB file case)"]),
    ("the 4 GiB case skipped, run alone", {},
     [line(1, "BigFile.FileOfFourGibibytesAndMore", "***Skipped")],
     0, ["0 passed, 0 failed, 1 did not run (the 4 GiB file case)"]),
    ("another case skipped, run alone", {},
     [line(1, "BigFile.FileOfFourGibibytesAndMoreOrLess", "***Skipped")],
     1, ["these cases did not run", "  BigFile.FileOfFourGibibytesAndMoreOrLess (Skipped)"]),
    ("a case run alone that failed, timed out, did not start or was disabled", {},
     [line(1, "a_case", "***Failed"), line(2, "b_case", "***Timeout"),
      line(3, "c_case", "***Not Run"), line(4, "d_case", "***Not Run (Disabled)"),
      line(5, "Suite/Param.Case/0  # GetParam() = 4", "Passed")],
     1, ["5 cases (0 in 0 programs run whole, 5 run alone): 1 passed, 2 failed, 2 did not run",
         "  a_case (Failed)", "  b_case (Timeout)", "  c_case (Not Run)",
         "  d_case (Not Run (Disabled))"]),
    ("a log with no line of ctest's report", {WHOLE: PASSING},
     ["Test project /build", "No tests were found!!!"],
     1, ["no test ran"]),
]


class CheckTestResults(unittest.TestCase):
    def test_table(self):
        for what, programs, log, status, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as build:
                with open(os.path.join(build, "gtest_programs.txt"), "w") as f:
                    f.write("".join(p + "\n" for p in programs))
                os.mkdir(os.path.join(build, "test-results"))
                for program, xml in programs.items():
                    if xml is not None:
                        with open(os.path.join(build, "test-results", program + ".xml"), "w") as f:
                            f.write(xml)
                log_path = os.path.join(build, "ctest.log")
                with open(log_path, "w") as f:
                    f.write("Test project /build\n" + "".join(text + "\n" for text in log))
                run = subprocess.run([sys.executable, CHECK, build, log_path],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                for text in expected:
                    self.assertIn(text, run.stdout)


if __name__ == "__main__":
    unittest.main()
