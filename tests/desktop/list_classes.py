#!/usr/bin/python3
"""Prints "file Class" for every test class holding tests in the given desktop test files (without
their extension), as CTest's entries are made from them; "file Class.test" for each test of a class
that asks for it (`separate_entries`: its tests start the program afresh anyway). Nothing is
started: the files only load."""

import importlib
import sys
import unittest

sys.dont_write_bytecode = True
for name in sys.argv[1:]:
    module = importlib.import_module(name)
    loader = unittest.TestLoader()
    for attribute in sorted(vars(module)):
        cls = getattr(module, attribute)
        if isinstance(cls, type) and issubclass(cls, unittest.TestCase) and cls.__module__ == name \
                and loader.getTestCaseNames(cls):
            if getattr(cls, "separate_entries", False):
                for test in loader.getTestCaseNames(cls):
                    print(name, f"{attribute}.{test}")
            else:
                print(name, attribute)
