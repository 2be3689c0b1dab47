#!/usr/bin/env python3
"""A check-in and a check-out through ctypes, in the current directory.

The library is found as any other is; for the built one, set LD_LIBRARY_PATH to build/release/lib.
"""
import ctypes
import pathlib

NO_HANDLE = 0xFFFF
PUT_AUTOCREATE = 0x100

vesk = ctypes.CDLL("libveskapi.so.5")


def call(name, *arguments):
    """Runs an operation. The library exports each under its name in upper case."""
    operation = getattr(vesk, name.upper())
    operation.restype = ctypes.c_int16
    result = operation(*arguments)
    if result != 0:
        text = ctypes.create_string_buffer(64)
        vesk.VESKGETERRORMESSAGE(result, text, len(text))
        raise RuntimeError(f"{name}: {text.value.decode()} ({result})")


workfile = pathlib.Path("hello.txt")
workfile.write_text("Hello, history.\n")
call("VeskPutRevision", NO_HANDLE, None, None, bytes(workfile), None, b"The first words.",
     b"A greeting.", None, None, None, 0, PUT_AUTOCREATE)
call("VeskGetRevision", NO_HANDLE, None, bytes(workfile), b"1.1", None, None, None, None, None, 0)
print("Revision 1.1 says:", workfile.read_text(), end="")
