#!/usr/bin/python3
"""The engine alone loading and saving books, as a tool's job would have it
do with nothing of ours around it.

    engine_load_save.py SOFFICE PROFILE OUTDIR BOOK...

Starts the engine headless on the profile folder (made on its first use),
loads each book hidden, stores it as "MS Excel 97" into OUTDIR under its own
name (a second book of the same name under "<n>-<name>") and closes it, then
ends the engine. Prints two figures in seconds: from the start to the end of
the engine's process, and the loads and saves alone.
"""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def _prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def main(soffice, profile, out, books):
    pipe = "kxbench%d" % os.getpid()
    started = time.monotonic()
    engine = subprocess.Popen(
        [soffice, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.abspath(profile)),
         "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except NoConnectException:
            if engine.poll() is not None:
                sys.exit("the engine ended before it answered")
            time.sleep(0.01)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    work = time.monotonic()
    written = set()
    for n, book in enumerate(books):
        name = os.path.basename(book)
        if name in written:
            name = "%d-%s" % (n, name)
        written.add(name)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(book)), "_blank", 0,
                                           (_prop("Hidden", True),))
        doc.storeToURL(uno.systemPathToFileUrl(os.path.join(os.path.abspath(out), name)),
                       (_prop("FilterName", "MS Excel 97"), _prop("Overwrite", True)))
        doc.close(True)
    worked = time.monotonic() - work
    try:
        desktop.terminate()
    except Exception:  # the bridge goes with the engine
        pass
    engine.wait()
    print("%.3f %.3f" % (time.monotonic() - started, worked))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
