"""Runs the unittest cases of the calling script's __main__ module and closes
with one line, "LABEL: N passed, N failed, N skipped", in which each test
counts once: a failed subtest, a failed check after the test or a class that
could not be set up fails it. Returns the exit status: 0 only when every test
passed and at least one ran.
"""

import unittest


class CountingResult(unittest.TextTestResult):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.passed, self.failed = set(), set()

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed.add(test.id())

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.failed.add(test.id())

    def addError(self, test, err):
        super().addError(test, err)
        self.failed.add(test.id())

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self.failed.add(test.id())


def run_cases(label):
    runner = unittest.main(exit=False, verbosity=2, testRunner=unittest.TextTestRunner(
        resultclass=CountingResult, verbosity=2))
    result = runner.result
    print("%s: %d passed, %d failed, %d skipped" % (
        label, len(result.passed - result.failed), len(result.failed), len(result.skipped)))
    return 0 if result.wasSuccessful() and result.passed - result.failed else 1
