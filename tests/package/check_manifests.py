#!/usr/bin/env python3
"""Reads the application manifests back from the built images with pefile and an XML
parser: the runtime (as built, and as the builder carries it in IDR_EXE/130) and the
builder.

    check_manifests.py RUNTIME.exe BUILDER.exe
"""
import sys
import xml.etree.ElementTree as ET

import pefile

ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
DPI2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SUPPORTED_OS = {
    "Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "10 and 11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}


def resource(pe, type_key, id_key):
    for entry in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None).entries:
        if entry.id == type_key or str(entry.name) == type_key:
            for item in entry.directory.entries:
                if item.id == id_key:
                    data = item.directory.entries[0].data.struct
                    return pe.get_data(data.OffsetToData, data.Size)
    return None


def problems(image, level):
    found = []
    pe = pefile.PE(data=image)
    manifest = resource(pe, 24, 1)  # RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID
    if manifest is None:
        return ["no manifest resource 24/1"]
    root = ET.fromstring(manifest)
    ids = {e.get("Id") for e in root.iter(COMPAT + "supportedOS")}
    for name, guid in SUPPORTED_OS.items():
        if guid not in ids:
            found.append("supportedOS for Windows %s missing" % name)
    controls = [a for a in root.iter(ASM1 + "assemblyIdentity")
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0" \
            or controls[0].get("publicKeyToken") != "6595b64144ccf1df" \
            or controls[0].get("processorArchitecture") != "x86":
        found.append("no Common Controls 6 dependency")
    dpi = [e.text.strip().lower() for e in root.iter(DPI2005 + "dpiAware")]
    if dpi != ["true"]:
        found.append("dpiAware is %r, not true" % dpi)
    levels = [e.get("level") for e in root.iter(ASM3 + "requestedExecutionLevel")]
    if levels != [level]:
        found.append("execution level %r, not %s" % (levels, level))
    return found


def main():
    runtime_path, builder_path = sys.argv[1], sys.argv[2]
    runtime = open(runtime_path, "rb").read()
    builder = open(builder_path, "rb").read()
    carried = resource(pefile.PE(data=builder), "IDR_EXE", 130)
    checks = [("runtime", runtime, "requireAdministrator"),
              ("runtime in the builder", carried, "requireAdministrator"),
              ("builder", builder, "asInvoker")]
    failures = 0
    for name, image, level in checks:
        found = ["not there"] if image is None else problems(image, level)
        print(("ok   %s" if not found else "FAIL %s: " + "; ".join(found)) % name)
        failures += bool(found)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
